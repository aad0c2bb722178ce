#pragma once
// The one door between the engine and the operating system. The engine calls
// only this interface; platform/sdl implements it on SDL2, platform/test with
// a controlled clock and injected window events for tests.

#include <cstdint>
#include <string>

// A window-system event, already reduced to what the window procedure reacts
// to. Coordinates are client pixels.
struct TWindowEvent {
  enum Kind {
    None,
    Destroy,    // the window was closed
    Minimized,  // moved while minimised
    Restored,
    Size,        // x, y = new client size
    Activate,    // x = 1 activated and foreground, 0 deactivated
    MouseMove,   // x, y; nonClient for the caption area
    ButtonDown,  // button 0 left, 1 right, 2 middle
    ButtonUp,
    Wheel,    // x = signed distance, 120 a notch
    KeyDown,  // key = TKey, mods = TKeyMod bits
    KeyUp,
    Char,  // x = character code (8-bit)
    Leave,
    Paint,
    GraphNotify,  // the video player's notification
  };
  Kind kind = None;
  int x = 0;
  int y = 0;
  int button = 0;
  int key = 0;
  int mods = 0;
  bool nonClient = false;
};

// Keys the engine distinguishes; everything else arrives as KeyOther.
enum TKey {
  KeyOther = 0,
  KeyEscape,
  KeyF5,
  KeyF6,
  KeyLeft,
  KeyUp,
  KeyRight,
  KeyDown,
  KeySpace,
  KeyEnter,
  KeyDelete,
  KeyBackspace,
  KeyHome,
  KeyEnd,
  KeyInsert,
  KeyV,
  KeyPadPlus,
  KeyPadMinus,
  KeyTab,
};
enum TKeyMod { ModShift = 1, ModCtrl = 2, ModAlt = 4 };

enum TMessageBoxKind { MessageBoxError, MessageBoxWarning, MessageBoxInformation };

class IPlatform {
 public:
  virtual ~IPlatform() = default;

  // Window and GL context. Results and message texts follow the engine's
  // window-and-context layer: 1 on success, 0 after a message box.
  // `width` and `height` are the client size asked for; in full screen they
  // become the screen's size.
  virtual int CreateGLWindow(const char* title, int& width, int& height, int colourBits) = 0;
  virtual int CreateGLContext() = 0;
  // The same for a second user of the window (the video player): 0 on
  // failure, without a message box and without closing the window.
  virtual int CreateGLContextQuiet() = 0;
  virtual void KillGLWindow() = 0;
  virtual bool HasWindow() const = 0;
  virtual bool HasContext() const = 0;
  virtual bool MakeContextCurrent(bool current) = 0;  // false on failure
  virtual bool DeleteContext() = 0;                   // false on failure
  virtual void SwapBuffers() = 0;
  // The full-screen flag CreateGLWindow follows.
  virtual void SetFullScreen(bool fullScreen) = 0;
  virtual bool IsFullScreen() const = 0;
  virtual void GetWorkArea(int& width, int& height) = 0;
  // Outer minus client size of a windowed-style window.
  virtual void GetFrameSize(int& width, int& height) = 0;
  virtual void MinimizeWindow() = 0;
  // The client area: screen position of its top-left corner and its size.
  virtual void GetClientRect(int& x, int& y, int& width, int& height) = 0;
  virtual void SetClientRect(int x, int y, int width, int height) = 0;

  // Takes the next window event; false when none is waiting.
  virtual bool PollEvent(TWindowEvent& event) = 0;
  // Queues a GraphNotify event; callable from any thread (the video player's).
  virtual void PostGraphNotify() = 0;

  // Clock and pacing.
  virtual uint32_t GetTickCount() = 0;
  virtual void Sleep(int milliseconds) = 0;

  // Input helpers.
  virtual bool GetCursorPos(int& x, int& y) = 0;  // client coordinates
  // Moves the system pointer to client coordinates (a keyboard or gamepad
  // selection put it on its target); where the window system reports the
  // move, it arrives as a MouseMove event. Nothing where there is none.
  virtual void SetCursorPos(int x, int y) {
    (void)x;
    (void)y;
  }
  virtual std::string GetClipboardText() = 0;  // 8-bit, at most 1023 bytes

  // Message box, or stderr when there is no display.
  virtual void ShowMessageBox(const char* title, const char* text, TMessageBoxKind kind) = 0;
  // The debug output (stderr here): one line, a line feed added when missing.
  virtual void DebugOutput(const char* text) = 0;

  // Folders and the user's language.
  virtual std::string UserDataFolder() = 0;   // "" when unknown; no trailing separator
  virtual std::string DocumentsFolder() = 0;  // "" when unknown
  virtual std::string CurrentDirectory() = 0;
  virtual bool CreateDirectory(const std::string& path) = 0;  // true also when it exists
  virtual std::string UserLanguage() = 0;                     // "CZE", "GER" or "ENG"

  // Ends the process at once.
  [[noreturn]] virtual void ExitProcess(int code) = 0;
};

// The platform the engine runs on. Set once at start by the main or a test.
IPlatform& Platform();
void SetPlatform(IPlatform* platform);
bool HasPlatform();
