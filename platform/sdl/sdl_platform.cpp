/*
 * Implements the platform interface on SDL2 and adds helpers for locale, folders, text conversion
 * and screenshots. CreateSdlPlatform starts only SDL's events and timer; video and controllers
 * start on first need in InitVideo and are shut down by KillGLWindow, so a later call can start
 * them again. Input flows from SDL through TranslateEvent to PollEvent, and one SDL event may
 * yield several window events, which wait in a queue that PollEvent empties first. Mouse, stick
 * and programmed pointer moves share one stored position, which is where controller clicks land.
 */
#include "platform/sdl/sdl_platform.h"

#include <GL/gl.h>
#include <SDL.h>
#include <png.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>

#include "platform/memory_tuning.h"
#include "platform/sdl/sdl_gamepad.h"

namespace {

// A variable set to an empty string counts as unset, so callers fall through to their next choice.
const char* Env(const char* name) {
  const char* value = getenv(name);
  return value && value[0] ? value : nullptr;
}

// HOME wins over the password database, which is asked only when HOME is unset or empty. The
// result is empty when neither names a folder.
std::string HomeFolder() {
  if (const char* home = Env("HOME")) return home;
  if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0]) return pw->pw_dir;
  return "";
}

// stat follows symbolic links, so a link to a directory counts as one.
bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Without a display SDL would quietly fall back to its invisible offscreen
// driver; a game nobody can see is a failure, not a start.
bool DisplayAvailable() {
  // One of the three is enough. Naming a driver explicitly counts too, which is how the offscreen
  // driver can still be chosen on purpose.
  return Env("SDL_VIDEODRIVER") || Env("DISPLAY") || Env("WAYLAND_DISPLAY");
}

// Works on key codes, which follow the keyboard layout, not on physical key positions. Both Enter
// keys become KeyEnter, while plus and minus are told apart only on the keypad.
int TranslateKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
      return KeyEscape;
    case SDLK_F5:
      return KeyF5;
    case SDLK_F6:
      return KeyF6;
    case SDLK_LEFT:
      return KeyLeft;
    case SDLK_UP:
      return KeyUp;
    case SDLK_RIGHT:
      return KeyRight;
    case SDLK_DOWN:
      return KeyDown;
    case SDLK_SPACE:
      return KeySpace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyEnter;
    case SDLK_DELETE:
      return KeyDelete;
    case SDLK_BACKSPACE:
      return KeyBackspace;
    case SDLK_HOME:
      return KeyHome;
    case SDLK_END:
      return KeyEnd;
    case SDLK_INSERT:
      return KeyInsert;
    case SDLK_v:
      return KeyV;
    case SDLK_KP_PLUS:
      return KeyPadPlus;
    case SDLK_KP_MINUS:
      return KeyPadMinus;
    case SDLK_TAB:
      return KeyTab;
    default:
      return KeyOther;
  }
}

// Each KMOD mask covers the left and the right key, so the engine's bits do not say which side was
// held.
int TranslateMods(Uint16 mods) {
  int result = 0;
  if (mods & KMOD_SHIFT) result |= ModShift;
  if (mods & KMOD_CTRL) result |= ModCtrl;
  if (mods & KMOD_ALT) result |= ModAlt;
  return result;
}

// Owns the window, the GL context and the open controllers. The flags record what has been
// started, so that KillGLWindow can be called from a half-finished creation and undoes only what
// was done.
class CSdlPlatform : public IPlatform {
 public:
  ~CSdlPlatform() override {
    if (window_ || context_) KillGLWindow();
    // Controllers have to be closed before SDL_Quit. The gamepad member's own destructor runs
    // after it and then finds an empty list.
    gamepad_.CloseAll();
    SDL_Quit();
  }

  int CreateGLWindow(const char* title, int& width, int& height, int colourBits) override;
  int CreateGLContext() override;
  int CreateGLContextQuiet() override;
  void KillGLWindow() override;
  bool HasWindow() const override { return window_ != nullptr; }
  bool HasContext() const override { return context_ != nullptr; }
  bool MakeContextCurrent(bool current) override {
    return window_ && SDL_GL_MakeCurrent(window_, current ? context_ : nullptr) == 0;
  }
  bool DeleteContext() override {
    if (!context_) return false;
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    return true;
  }
  void SwapBuffers() override {
    if (!window_) return;
    // An offscreen surface's swap flushes nothing: without this the driver
    // queues every frame's work, and memory grows with each frame drawn.
    glFlush();
    SDL_GL_SwapWindow(window_);
  }
  // Only stores the flag; an existing window keeps its mode until CreateGLWindow is called again.
  void SetFullScreen(bool fullScreen) override { fullScreen_ = fullScreen; }
  bool IsFullScreen() const override { return fullScreen_; }
  void GetWorkArea(int& width, int& height) override;
  void GetFrameSize(int& width, int& height) override;
  void MinimizeWindow() override {
    if (window_) SDL_MinimizeWindow(window_);
  }
  void GetClientRect(int& x, int& y, int& width, int& height) override;
  void SetClientRect(int x, int y, int width, int height) override;

  bool PollEvent(TWindowEvent& event) override;
  void PostGraphNotify() override;

  uint32_t GetTickCount() override { return SDL_GetTicks(); }
  // A negative time would become a huge unsigned delay, so it is turned into 0.
  void Sleep(int milliseconds) override { SDL_Delay(milliseconds > 0 ? Uint32(milliseconds) : 0); }

  bool GetCursorPos(int& x, int& y) override;
  void SetCursorPos(int x, int y) override;
  std::string GetClipboardText() override;

  void ShowMessageBox(const char* title, const char* text, TMessageBoxKind kind) override;
  void DebugOutput(const char* text) override {
    size_t n = strlen(text);
    fputs(text, stderr);
    // The test for an empty text comes first, as text[n - 1] would otherwise read before the
    // string.
    if (n == 0 || text[n - 1] != '\n') fputc('\n', stderr);
  }

  std::string UserDataFolder() override {
    // The temporary string from HomeFolder lives until the whole call is done, so its c_str()
    // stays valid inside it.
    return UserDataFolderFrom(Env("XDG_DATA_HOME"), HomeFolder().c_str());
  }
  std::string DocumentsFolder() override;
  std::string CurrentDirectory() override {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
  }
  bool CreateDirectory(const std::string& path) override {
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
  }
  std::string UserLanguage() override {
    return LanguageFromLocale(getenv("LC_ALL"), getenv("LC_MESSAGES"), getenv("LANG"));
  }
  [[noreturn]] void ExitProcess(int code) override {
    // _exit runs no destructors or exit handlers and writes out no stdio buffers, so these are
    // flushed here first.
    fflush(nullptr);
    SDL_Quit();
    _exit(code);
  }

 private:
  bool InitVideo();
  void Fail(const char* message);
  void SdlError(const char* what) { fprintf(stderr, "SDL: %s: %s\n", what, SDL_GetError()); }
  bool TranslateEvent(const SDL_Event& sdl, TWindowEvent& event);
  void ScalePointer(int& x, int& y);

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool fullScreen_ = false;
  bool videoStarted_ = false;
  bool destroyReported_ = false;
  bool glLoaded_ = false;
  int colourBits_ = 32;
  Uint32 graphEvent_ = 0;
  // Filled also by SetCursorPos, whose move waits here for the next PollEvent.
  std::deque<TWindowEvent> pending_;  // the characters of one text-input event,
                                      // a controller button's events
  CSdlGamepad gamepad_;
  // The pointer in client pixels as the last motion or warp left it; the
  // left stick moves it in fractions of a pixel.
  float pointerX_ = 0, pointerY_ = 0;
  // In client pixels; -1 means that no warp is outstanding.
  int warpX_ = -1, warpY_ = -1;  // a warp whose motion event is not reported again
  void WarpPointer();
};

// Starts video on first need and returns at once when it is already running. Window creation, the
// work area query and message boxes all come through here, so its order of steps holds for
// whichever comes first.
bool CSdlPlatform::InitVideo() {
  if (videoStarted_) return true;
  if (!DisplayAvailable()) {
    // Static, so the hint is printed once per process. A failed CreateGLWindow alone gets here
    // twice, the second time through its message box.
    static bool told = false;
    if (told) return false;
    told = true;
    fputs(
        "SDL: no display (DISPLAY and WAYLAND_DISPLAY are unset; SDL_VIDEODRIVER=offscreen "
        "runs without one)\n",
        stderr);
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    SdlError("video");
    return false;
  }
  videoStarted_ = true;
  // The event number is registered once and kept when video is shut down and started again. While
  // it is 0, PostGraphNotify does nothing.
  if (!graphEvent_) graphEvent_ = SDL_RegisterEvents(1);
  // The offscreen driver has no focus to follow: controller events come
  // regardless, as tests need.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && strcmp(driver, "offscreen") == 0)
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // Without controllers the game plays on: the mouse and keys still work.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) SdlError("game controllers");
  return true;
}

// Tears everything down before showing the message, so the box never has a broken window as its
// parent. Callers print SDL's error text first, because the calls made here may replace it. The
// box may start video again through InitVideo.
void CSdlPlatform::Fail(const char* message) {
  KillGLWindow();
  ShowMessageBox("ERROR", message, MessageBoxWarning);
}

// Builds in order: video, GL library, attributes, hidden window, context, and only then shows the
// window. Each failure shows its message and returns 0. In full screen the caller's width and
// height are overwritten with the desktop's size.
int CSdlPlatform::CreateGLWindow(const char* title, int& width, int& height, int colourBits) {
  colourBits_ = colourBits;
  // A new window must be able to report its own closing, even if the previous one was closed by
  // the user.
  destroyReported_ = false;
  if (!InitVideo()) {
    ShowMessageBox("ERROR", "Failed To Register The Window Class.", MessageBoxWarning);
    return 0;
  }
  if (SDL_GL_LoadLibrary(nullptr) != 0) {
    SdlError("GL library");
    Fail("Can't Create A GL Device Context.");
    return 0;
  }
  // Remembered so that KillGLWindow gives back exactly this one load of the library.
  glLoaded_ = true;
  // 24 and 32 bits ask for 8 bits a channel, lower depths for 5. Only 32 bits also ask for alpha,
  // so 24 means 8-8-8-0.
  int channel = colourBits_ >= 32 ? 8 : colourBits_ >= 24 ? 8 : 5;
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, channel);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, colourBits_ >= 32 ? 8 : 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  // 16 stencil bits are asked for; 8 is what drivers offer, and the closest.
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, 0);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  if (fullScreen_) {
    SDL_DisplayMode mode;
    // If the desktop mode can't be read, the size the caller asked for stays.
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
      width = mode.w;
      height = mode.h;
    }
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
  } else {
    flags |= SDL_WINDOW_RESIZABLE;
  }
  window_ = SDL_CreateWindow(title, 0, 0, width, height, flags);
  if (!window_) {
    SdlError("window");
    Fail("Window Creation Error.");
    return 0;
  }
  // CreateGLContext has already shown its message and torn the window down, so there is nothing
  // left to undo here.
  if (!CreateGLContext()) return 0;
  // The loop paces itself with its own sleep.
  SDL_GL_SetSwapInterval(0);

  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  SDL_ShowCursor(fullScreen_ ? SDL_DISABLE : SDL_ENABLE);
  // SDL sends text-input events only while text input is on; the Char events are made from them.
  SDL_StartTextInput();
  return 1;
}

// A failure here costs the window too, since Fail calls KillGLWindow. CreateGLContextQuiet is the
// variant that leaves the window standing.
int CSdlPlatform::CreateGLContext() {
  if (!window_) {
    Fail("Can't Create A GL Rendering Context.");
    return 0;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    SdlError("GL context");
    Fail("Can't Create A GL Rendering Context.");
    return 0;
  }
  // The context is already stored in context_, so on failure KillGLWindow finds and deletes it.
  if (SDL_GL_MakeCurrent(window_, context_) != 0) {
    SdlError("GL make current");
    Fail("Can't Activate The GL Rendering Context.");
    return 0;
  }
  return 1;
}

int CSdlPlatform::CreateGLContextQuiet() {
  // An existing context is refused, as storing a second one would lose the only handle to the
  // first.
  if (!window_ || context_) return 0;
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    SdlError("GL context");
    return 0;
  }
  if (SDL_GL_MakeCurrent(window_, context_) != 0) {
    SdlError("GL make current");
    // Undone by hand because Fail would close the window. With context_ back at null, HasContext
    // answers false and a later attempt is possible.
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    return 0;
  }
  return 1;
}

// Undoes the creation in reverse: context, window, GL library, then controllers and video. Each
// step checks and resets its own handle or flag, so the method works after a partial creation and
// does nothing harmful when called twice.
void CSdlPlatform::KillGLWindow() {
  if (fullScreen_ && videoStarted_) SDL_ShowCursor(SDL_ENABLE);
  if (context_) {
    if (window_ && SDL_GL_MakeCurrent(window_, nullptr) != 0)
      ShowMessageBox("SHUTDOWN ERROR", "Release Of DC And RC Failed.", MessageBoxInformation);
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
  }
  if (window_) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (glLoaded_) {
    SDL_GL_UnloadLibrary();
    glLoaded_ = false;
  }
  if (videoStarted_) {
    // The controllers must be closed while their subsystem is still running. InitVideo brings it
    // back, and SDL then reports the connected devices anew.
    gamepad_.CloseAll();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
  }
}

void CSdlPlatform::GetWorkArea(int& width, int& height) {
  // These values stand when there is no display or SDL can't tell the usable area.
  width = 1920;
  height = 1200;
  if (!InitVideo()) return;
  int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
  SDL_Rect area;
  // SDL returns a negative index when it can't place the window; the first display is used then.
  if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &area) == 0) {
    width = area.w;
    height = area.h;
  }
}

// Known only once a window manager has framed the window; before that (and
// without a window manager) the frame counts as none.
void CSdlPlatform::GetFrameSize(int& width, int& height) {
  width = height = 0;
  int top, left, bottom, right;
  if (window_ && !fullScreen_ &&
      SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) {
    width = left + right;
    height = top + bottom;
  }
}

void CSdlPlatform::GetClientRect(int& x, int& y, int& width, int& height) {
  x = y = width = height = 0;
  if (!window_) return;
  // Position and size are in SDL's window units, the same that SetClientRect takes.
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &width, &height);
}

void CSdlPlatform::SetClientRect(int x, int y, int width, int height) {
  if (!window_) return;
  SDL_SetWindowPosition(window_, x, y);
  SDL_SetWindowSize(window_, width, height);
}

// Pointer coordinates in drawable pixels, which differ from window units on
// scaled displays.
void CSdlPlatform::ScalePointer(int& x, int& y) {
  int w, h, pw, ph;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_GL_GetDrawableSize(window_, &pw, &ph);
  // The test for zero keeps the divisions valid. With a window 800 units wide and a drawable of
  // 1600 pixels, x = 100 becomes 100 * 1600 / 800 = 200.
  if (w > 0 && h > 0 && (w != pw || h != ph)) {
    x = x * pw / w;
    y = y * ph / h;
  }
}

// True means `event` is filled and goes to the engine. False means there is nothing to return
// directly, but text and controller events may have put entries into pending_, which the caller
// has to look at next.
bool CSdlPlatform::TranslateEvent(const SDL_Event& sdl, TWindowEvent& event) {
  event = TWindowEvent();
  switch (sdl.type) {
    case SDL_QUIT:
      event.kind = TWindowEvent::Destroy;
      break;
    case SDL_WINDOWEVENT:
      switch (sdl.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          event.kind = TWindowEvent::Destroy;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          event.kind = TWindowEvent::Size;
          // Given in drawable pixels, the same unit that ScalePointer converts pointer positions
          // to.
          SDL_GL_GetDrawableSize(window_, &event.x, &event.y);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          event.kind = TWindowEvent::Minimized;
          break;
        case SDL_WINDOWEVENT_RESTORED:
          event.kind = TWindowEvent::Restored;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          event.kind = TWindowEvent::Activate;
          event.x = 1;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          event.kind = TWindowEvent::Activate;
          event.x = 0;
          break;
        case SDL_WINDOWEVENT_LEAVE:
          event.kind = TWindowEvent::Leave;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          event.kind = TWindowEvent::Paint;
          break;
        default:
          return false;
      }
      break;
    case SDL_MOUSEMOTION:
      event.kind = TWindowEvent::MouseMove;
      event.x = sdl.motion.x;
      event.y = sdl.motion.y;
      ScalePointer(event.x, event.y);
      // The early return also leaves pointerX_ and pointerY_ alone. Overwriting them with whole
      // pixels would drop the fractions the stick has built up.
      if (event.x == warpX_ && event.y == warpY_) {
        warpX_ = warpY_ = -1;  // reported already when the warp was made
        return false;
      }
      pointerX_ = float(event.x);
      pointerY_ = float(event.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (sdl.button.button == SDL_BUTTON_LEFT)
        event.button = 0;
      else if (sdl.button.button == SDL_BUTTON_RIGHT)
        event.button = 1;
      else if (sdl.button.button == SDL_BUTTON_MIDDLE)
        event.button = 2;
      else
        return false;
      event.kind =
          sdl.type == SDL_MOUSEBUTTONDOWN ? TWindowEvent::ButtonDown : TWindowEvent::ButtonUp;
      event.x = sdl.button.x;
      event.y = sdl.button.y;
      ScalePointer(event.x, event.y);
      break;
    case SDL_MOUSEWHEEL: {
      // 120 per notch, positive away from the user.
      float notches = sdl.wheel.preciseY;
      // With natural scrolling SDL reports the direction as flipped; the sign is turned back so
      // that it means the same on each system.
      if (sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      event.kind = TWindowEvent::Wheel;
      // The cast cuts toward zero, so half a unit is added away from zero to round. A quarter
      // notch gives 30.5 and thus 30, and the same backwards gives -30.
      event.x = int(notches * 120.0f + (notches < 0 ? -0.5f : 0.5f));
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      event.kind = sdl.type == SDL_KEYDOWN ? TWindowEvent::KeyDown : TWindowEvent::KeyUp;
      event.key = TranslateKey(sdl.key.keysym.sym);
      event.mods = TranslateMods(sdl.key.keysym.mod);
      break;
    case SDL_TEXTINPUT: {
      std::string text = Utf8ToLatin1(sdl.text.text, sizeof sdl.text.text);
      // Unsigned, so that characters above 127 arrive as positive codes: an e with acute accent is
      // 233, not -23.
      for (unsigned char c : text) {
        TWindowEvent ch;
        ch.kind = TWindowEvent::Char;
        ch.x = c;
        pending_.push_back(ch);
      }
      return false;
    }
    default:
      // The gamepad gets the position in whole pixels and queues its events in pending_, so a
      // handled one returns false here.
      if (gamepad_.Translate(sdl, int(pointerX_), int(pointerY_), pending_)) return false;
      // The number is handed out at run time and so can't be a case label.
      if (graphEvent_ && sdl.type == graphEvent_) {
        event.kind = TWindowEvent::GraphNotify;
        break;
      }
      return false;
  }
  if (event.kind == TWindowEvent::Destroy) {
    // Closing the window and the quit that follows it are one destroy.
    if (destroyReported_) return false;
    destroyReported_ = true;
    // The window is only hidden here; it is destroyed when KillGLWindow is called.
    if (window_) SDL_HideWindow(window_);
  }
  return true;
}

// Serves queued events first, then SDL's, and samples the stick only when SDL has nothing waiting.
// Events that translate to nothing are skipped inside the loop, so false means that there is
// nothing left to report at the moment.
bool CSdlPlatform::PollEvent(TWindowEvent& event) {
  for (;;) {
    if (!pending_.empty()) {
      event = pending_.front();
      pending_.pop_front();
      return true;
    }
    // Comes after the queue, so events already waiting there are still delivered when video is
    // off.
    if (!videoStarted_) return false;
    SDL_Event sdl;
    if (!SDL_PollEvent(&sdl)) {
      // Once per pass of the main loop: the stick's move since the last.
      int width = 0, height = 0;
      if (window_) SDL_GL_GetDrawableSize(window_, &width, &height);
      if (!window_ || !gamepad_.StickStep(SDL_GetTicks(), width, height, pointerX_, pointerY_))
        return false;
      // Moves the visible pointer along with the stick. The motion event this causes is recognised
      // by warpX_ and warpY_, as the move is returned right here.
      WarpPointer();
      event = TWindowEvent();
      event.kind = TWindowEvent::MouseMove;
      event.x = int(pointerX_);
      event.y = int(pointerY_);
      return true;
    }
    // On false the loop starts over and looks at pending_ again, which delivers the characters of
    // a text event straight away and in order.
    if (TranslateEvent(sdl, event)) return true;
  }
}

// Puts the system pointer at the stored position and notes the target, so that TranslateEvent can
// drop the matching motion event.
void CSdlPlatform::WarpPointer() {
  if (!window_) return;
  warpX_ = int(pointerX_);
  warpY_ = int(pointerY_);
  int w, h, pw, ph;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_GL_GetDrawableSize(window_, &pw, &ph);
  int x = warpX_, y = warpY_;
  // The inverse of ScalePointer, since SDL warps in window units: pixel 200 of 1600 in a window
  // 800 units wide becomes 200 * 800 / 1600 = 100.
  if (pw > 0 && ph > 0 && (w != pw || h != ph)) {
    x = x * w / pw;
    y = y * h / ph;
  }
  SDL_WarpMouseInWindow(window_, x, y);
}

void CSdlPlatform::SetCursorPos(int x, int y) {
  pointerX_ = float(x);
  pointerY_ = float(y);
  WarpPointer();
  // Reported as a move at once, wherever the window system reports warps.
  TWindowEvent move;
  move.kind = TWindowEvent::MouseMove;
  move.x = x;
  move.y = y;
  pending_.push_back(move);
}

// SDL_PushEvent may be called from other threads, so the notice travels through SDL's queue and
// not through pending_, which has no lock.
void CSdlPlatform::PostGraphNotify() {
  if (!graphEvent_) return;
  SDL_Event sdl;
  SDL_zero(sdl);
  sdl.type = graphEvent_;
  SDL_PushEvent(&sdl);
}

bool CSdlPlatform::GetCursorPos(int& x, int& y) {
  x = y = 0;
  if (!window_) return false;
  int globalX, globalY, windowX, windowY;
  // Asks for the desktop position, so the answer is also right while the pointer is outside the
  // window; it can then be negative or beyond the client size.
  SDL_GetGlobalMouseState(&globalX, &globalY);
  SDL_GetWindowPosition(window_, &windowX, &windowY);
  x = globalX - windowX;
  y = globalY - windowY;
  ScalePointer(x, y);
  return true;
}

std::string CSdlPlatform::GetClipboardText() {
  if (!videoStarted_ || !SDL_HasClipboardText()) return "";
  char* text = SDL_GetClipboardText();
  if (!text) return "";
  std::string result = Utf8ToLatin1(text, strlen(text));
  // SDL hands over ownership of the text, and it must be freed with SDL's own function.
  SDL_free(text);
  // Cut after the conversion, where each character is one byte, so the limit can't split a
  // character.
  if (result.size() > 1023) result.resize(1023);
  return result;
}

void CSdlPlatform::ShowMessageBox(const char* title, const char* text, TMessageBoxKind kind) {
  // Always on stderr too: the box may be behind a full-screen window, and a
  // terminal keeps the text.
  fprintf(stderr, "%s: %s\n", title, text);
  fflush(stderr);
  if (!InitVideo()) return;
  const char* driver = SDL_GetCurrentVideoDriver();
  // These drivers show nothing on a screen, so the text on stderr has to do.
  if (!driver || !strcmp(driver, "offscreen") || !strcmp(driver, "dummy")) return;
  Uint32 flags = kind == MessageBoxError     ? SDL_MESSAGEBOX_ERROR
                 : kind == MessageBoxWarning ? SDL_MESSAGEBOX_WARNING
                                             : SDL_MESSAGEBOX_INFORMATION;
  // A full-screen window could cover the box, so it is minimised first.
  if (fullScreen_ && window_) SDL_MinimizeWindow(window_);
  SDL_ShowSimpleMessageBox(flags, title, text, window_);
}

// Tries the environment variable, then the desktop's user-dirs.dirs, then a Documents folder in
// the home folder. The variable's value is returned as it stands, while the other two count only
// if the directory exists.
std::string CSdlPlatform::DocumentsFolder() {
  if (const char* documents = Env("XDG_DOCUMENTS_DIR")) return documents;
  std::string home = HomeFolder();
  if (home.empty()) return "";
  // The folder the desktop named in user-dirs.dirs, e.g.
  // XDG_DOCUMENTS_DIR="$HOME/Dokumente".
  const char* config = Env("XDG_CONFIG_HOME");
  // If the file can't be opened, the loop below reads no line and the search goes on with the
  // Documents folder.
  std::ifstream dirs((config ? std::string(config) : home + "/.config") + "/user-dirs.dirs");
  std::string line;
  while (std::getline(dirs, line)) {
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    // The key must start the line, so lines commented out with # are passed over.
    if (line.compare(0, key.size(), key) != 0) continue;
    std::string value = line.substr(key.size());
    if (!value.empty() && value.back() == '"') value.pop_back();
    // With the home folder /home/me, the line's value $HOME/Dokumente becomes /home/me followed by
    // what comes after the five characters of $HOME, that is /home/me/Dokumente.
    if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
    if (!value.empty() && value[0] == '/' && IsDirectory(value)) return value;
  }
  if (IsDirectory(home + "/Documents")) return home + "/Documents";
  return "";
}

}  // namespace

// The allocator is tuned before SDL starts, so the thresholds already apply to SDL's own blocks.
// The caller owns the returned object, whose destructor calls SDL_Quit.
std::unique_ptr<IPlatform> CreateSdlPlatform() {
  TuneAllocatorForLongRuns();
  // SDL's own handlers turn SIGINT and SIGTERM into a quit, which closes the
  // game like its window's close button.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
  // The signal hint above has to be set before this call, because SDL looks at it while starting
  // its events.
  SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER);
  return std::make_unique<CSdlPlatform>();
}

// Takes the first non-empty value in the order LC_ALL, LC_MESSAGES, LANG and ignores the rest:
// LC_ALL=C with LANG=de_DE gives ENG. Slovak shares the Czech texts, and unknown languages get
// English.
std::string LanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  const char* locale = nullptr;
  for (const char* value : {lcAll, lcMessages, lang}) {
    if (value && value[0]) {
      locale = value;
      break;
    }
  }
  if (!locale) return "ENG";
  std::string primary;
  // Keeps only the language part in lower case, so de_AT.UTF-8 and DE both end as de.
  for (const char* p = locale; *p && *p != '_' && *p != '.' && *p != '@' && *p != '-'; ++p)
    primary += char(tolower((unsigned char)*p));
  if (primary == "cs" || primary == "sk") return "CZE";
  if (primary == "de") return "GER";
  return "ENG";
}

std::string UserDataFolderFrom(const char* xdgDataHome, const char* home) {
  // Relative values of XDG_DATA_HOME are invalid and ignored.
  if (xdgDataHome && xdgDataHome[0] == '/') return xdgDataHome;
  // For the home folder /home/me this gives /home/me/.local/share.
  if (home && home[0]) return std::string(home) + "/.local/share";
  return "";
}

// Latin-1 codes equal the first 256 Unicode code points, so a decoded value below 256 is already
// the output byte. Other characters, such as the euro sign, are left out without a substitute.
// Reading ends at a zero byte or after maxBytes, whichever comes first.
std::string Utf8ToLatin1(const char* utf8, size_t maxBytes) {
  std::string out;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
  const unsigned char* end = p + maxBytes;
  while (p < end && *p) {
    unsigned code;
    int extra;
    if (*p < 0x80) {
      code = *p;
      extra = 0;
    } else if ((*p & 0xE0) == 0xC0) {
      code = *p & 0x1F;
      extra = 1;
    } else if ((*p & 0xF0) == 0xE0) {
      code = *p & 0x0F;
      extra = 2;
    } else if ((*p & 0xF8) == 0xF0) {
      code = *p & 0x07;
      extra = 3;
    } else {
      ++p;  // a stray continuation byte
      continue;
    }
    ++p;
    bool valid = true;
    for (int i = 0; i < extra; ++i, ++p) {
      // The offending byte is not consumed. The broken sequence is dropped and the outer loop
      // takes this byte as the start of the next character.
      if (p >= end || (*p & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      // Each continuation byte adds six bits: C3 A9 starts with 3, and 3 * 64 + 0x29 gives 0xE9,
      // or 233.
      code = (code << 6) | (*p & 0x3F);
    }
    if (valid && code < 256) out += char(code);
  }
  return out;
}

// Needs a GL context current on the calling thread. Call it after drawing and before SwapBuffers,
// since the back buffer's content is undefined after a swap. On failure rgba is left as it was,
// though width and height may have changed.
bool ReadBackBuffer(std::vector<uint8_t>& rgba, int& width, int& height) {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  if (!window) return false;
  SDL_GL_GetDrawableSize(window, &width, &height);
  if (width <= 0 || height <= 0) return false;
  std::vector<uint8_t> bottomUp(size_t(width) * height * 4);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  if (glGetError() != GL_NO_ERROR) return false;
  rgba.resize(bottomUp.size());
  size_t row = size_t(width) * 4;
  // GL delivers the bottom row first, while images start at the top: with a height of 3, row 0 is
  // copied from row 2.
  for (int y = 0; y < height; ++y)
    memcpy(&rgba[size_t(y) * row], &bottomUp[size_t(height - 1 - y) * row], row);
  return true;
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
  // libpng reads width * height * 4 bytes without knowing the vector's size, so a buffer that is
  // too short is refused here.
  if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * height * 4) return false;
  png_image image;
  // libpng's simplified interface wants the structure zeroed, with the version set, before its
  // first use.
  memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGBA;
  // The positive row stride means that the top row comes first, the order ReadBackBuffer produces.
  return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), width * 4, nullptr) != 0;
}
