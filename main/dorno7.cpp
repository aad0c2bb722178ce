// "Dorno 7 Extra": the game's main over the engine on the SDL2 platform.
// Options are for developers and tests; see the README's table.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "crash/crash_report.h"
#include "engine/engine_hooks.h"
#include "engine/event_queue.h"
#include "engine/log.h"
#include "engine/process.h"
#include "engine/startup.h"
#include "engine/window_proc.h"
#include "episode/episode_start.h"
#include "net/email_send.h"
#include "platform/process_run.h"
#include "platform/sdl/sdl_platform.h"
#include "runtime/engine_runtime.h"
#include "runtime/play_session.h"
#include "runtime/start_video.h"

namespace {

// The scene entered at start in a game folder without the episode.
constexpr const char* kDemoScene = "\\Scenes\\Demo\\Demo.scn";

// Filled once by ParseOptions and then read by main and FrameDrawn. Defaults mean "not given": an
// empty string, a null pointer, or zero frames.
struct TOptions {
  TStartOptions start;
  int frames = 0;  // 0: until the window is closed
  std::string screenshot;
  bool logEvents = false;
  std::string fatal;
  std::string scene;  // empty: the episode's menu
  TDriveOptions drive;
  std::string crashTest;  // crash reporting and the e-mail sign-up
  // These four pointers are taken straight from argv, so they stay valid for the whole run without
  // a copy; null means the option was absent.
  const char* crashUrl = nullptr;
  const char* emailUrl = nullptr;
  const char* emailKey = nullptr;
  const char* submitEmail = nullptr;
  std::string playVideo;
  std::vector<TVideoShot> videoShots;
};

// Global because FrameDrawn is installed as a hook without arguments and has no other way to reach
// the options.
TOptions g_options;
int g_framesDrawn = 0;
// The pixels of the latest frame, overwritten at each FrameDrawn call when a screenshot is wanted.
// main writes them to disk only after the game has ended.
std::vector<uint8_t> g_lastFrame;
int g_lastFrameWidth = 0, g_lastFrameHeight = 0;

// Logs every input event the frame tick hands out.
class CEventLogger : public CProcess {
 public:
  void HandleEvent(const InputEvent& e) override {
    Log(LogInfo, "Event %i %i %i %i", e.type, e.param1, e.param2, e.param3);
  }
  void Tick() override {}
};

// Runs through the engine's frameDrawn hook. The picture is read back before the frame limit is
// tested, so with --frames 3 the third call stores frame 3 and then asks the window to close, and
// the screenshot shows frame 3.
void FrameDrawn() {
  if (!g_options.screenshot.empty())
    ReadBackBuffer(g_lastFrame, g_lastFrameWidth, g_lastFrameHeight);
  ++g_framesDrawn;
  if (g_framesDrawn == 1) StartVideoAfterFirstFrame();
  // Tests for equality, so frames drawn while the game is shutting down do not send the close
  // event again.
  if (g_options.frames > 0 && g_framesDrawn == g_options.frames) {
    TWindowEvent close;
    close.kind = TWindowEvent::Destroy;
    WindowProc(close);
  }
}

void Usage(FILE* out) {
  fputs(
      "usage: dorno7 [GAMEDIR] [--windowed | --fullscreen] [--user-dir DIR] [--frames N]\n"
      "              [--screenshot PATH] [--scene FILE] [--log-events] [--fatal TEXT]\n"
      "              [--fixed-step MS] [--seed N] [--play FILE] [--record FILE]\n"
      "              [--replay FILE] [--monkey FRAMES] [--load SLOT]\n"
      "              [--crash-test segv|abort] [--crash-url URL] [--email-url URL]\n"
      "              [--email-key FILE.pem] [--submit-email ADDRESS] [--play-video NAME]\n"
      "              [--video-shot MS:PATH]...\n",
      out);
}

// A whole decimal number in [low, high], else a message naming the option.
bool ParseCount(const char* option, const char* text, long long low, long long high,
                long long& out) {
  char* end = nullptr;
  // strtoll reports overflow through errno but does not clear it on success, so an old ERANGE
  // would otherwise refuse a good number.
  errno = 0;
  long long n = strtoll(text, &end, 10);
  // An empty text needs its own test, because there end also points at a terminating zero. "12x"
  // fails as end stops at the x. On failure out keeps its old value.
  if (*text == 0 || *end != 0 || errno == ERANGE || n < low || n > high) {
    fprintf(stderr, "dorno7: %s needs a number from %lld to %lld, not '%s'\n", option, low, high,
            text);
    return false;
  }
  out = n;
  return true;
}

// Reads the arguments from left to right. A repeated option overwrites the earlier value, except
// --video-shot, which adds to a list. On false, main prints the usage and exits with 2.
bool ParseOptions(int argc, char** argv, TOptions& options) {
  bool haveGameDir = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Captures i by reference and moves it on, so the loop does not read the value as an option.
    // The value is taken whatever it looks like: "--scene --windowed" names a scene "--windowed".
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        fprintf(stderr, "dorno7: %s needs a value\n", name);
        return nullptr;
      }
      return argv[++i];
    };
    if (arg == "--windowed") {
      options.start.windowMode = 0;
    } else if (arg == "--fullscreen") {
      options.start.windowMode = 1;
    } else if (arg == "--user-dir") {
      const char* v = value("--user-dir");
      if (!v) return false;
      options.start.userDir = v;
    } else if (arg == "--frames") {
      const char* v = value("--frames");
      if (!v) return false;
      char* end = nullptr;
      long n = strtol(v, &end, 10);
      // Overflow needs no errno test here: strtol clamps to the limits of long, and even a 32-bit
      // maximum of 2147483647 is above the limit of 1000000000.
      if (*v == 0 || *end != 0 || n < 1 || n > 1000000000) {
        fprintf(stderr, "dorno7: --frames needs a positive count, not '%s'\n", v);
        return false;
      }
      options.frames = int(n);
    } else if (arg == "--screenshot") {
      const char* v = value("--screenshot");
      if (!v) return false;
      options.screenshot = v;
    } else if (arg == "--scene") {
      const char* v = value("--scene");
      if (!v) return false;
      options.scene = v;
    } else if (arg == "--log-events") {
      options.logEvents = true;
    } else if (arg == "--fatal") {
      const char* v = value("--fatal");
      if (!v) return false;
      options.fatal = v;
    } else if (arg == "--load") {
      const char* v = value("--load");
      long long n = 0;
      if (!v || !ParseCount("--load", v, 0, 7, n)) return false;
      options.drive.loadSlot = int(n);
    } else if (arg == "--fixed-step" || arg == "--seed" || arg == "--monkey") {
      const char* v = value(arg.c_str());
      long long n = 0;
      if (!v) return false;
      if (arg == "--fixed-step") {
        if (!ParseCount("--fixed-step", v, 1, 1000, n)) return false;
        options.drive.fixedStep = int(n);
      } else if (arg == "--seed") {
        // The upper limit is 2^32 - 1, so a seed fits in 32 unsigned bits.
        if (!ParseCount("--seed", v, 0, 4294967295LL, n)) return false;
        options.drive.seed = n;
      } else {
        if (!ParseCount("--monkey", v, 1, 1000000000, n)) return false;
        options.drive.monkeyFrames = n;
      }
    } else if (arg == "--play" || arg == "--record" || arg == "--replay") {
      const char* v = value(arg.c_str());
      if (!v) return false;
      (arg == "--play"     ? options.drive.playFile
       : arg == "--record" ? options.drive.recordFile
                           : options.drive.replayFile) = v;
    } else if (arg == "--crash-test") {
      const char* v = value("--crash-test");
      if (!v) return false;
      if (!IsCrashTestKind(v)) {
        fprintf(stderr, "dorno7: --crash-test takes segv or abort, not '%s'\n", v);
        return false;
      }
      options.crashTest = v;
    } else if (arg == "--crash-url") {
      if (!(options.crashUrl = value("--crash-url"))) return false;
    } else if (arg == "--email-url") {
      if (!(options.emailUrl = value("--email-url"))) return false;
    } else if (arg == "--email-key") {
      if (!(options.emailKey = value("--email-key"))) return false;
    } else if (arg == "--submit-email") {
      if (!(options.submitEmail = value("--submit-email"))) return false;
    } else if (arg == "--play-video") {
      const char* v = value("--play-video");
      if (!v) return false;
      options.playVideo = v;
    } else if (arg == "--video-shot") {
      const char* v = value("--video-shot");
      if (!v) return false;
      // Splits at the first colon only, so the path may hold more of them: "1500:C:/a.png" gives
      // 1500 and "C:/a.png".
      const char* colon = strchr(v, ':');
      long long ms = 0;
      std::string time = colon ? std::string(v, colon) : std::string();
      if (!colon || !colon[1] || !ParseCount("--video-shot", time.c_str(), 0, 1 << 30, ms))
        return colon ? false : (fprintf(stderr, "dorno7: --video-shot needs MS:PATH\n"), false);
      // ParseCount has limited ms to 1 << 30, so the cast to int loses nothing.
      options.videoShots.push_back({int(ms), colon + 1});
    } else if (arg == "--help" || arg == "-h") {
      Usage(stdout);
      // Leaves at once, before a platform exists; arguments after --help are not looked at.
      exit(0);
    } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
      fprintf(stderr, "dorno7: unknown option %s\n", arg.c_str());
      return false;
    } else if (!haveGameDir) {
      // Whatever does not begin with two dashes ends up here, so "-x" is taken as a folder name.
      options.start.gameDir = arg;
      haveGameDir = true;
    } else {
      fprintf(stderr, "dorno7: more than one game folder: %s\n", arg.c_str());
      return false;
    }
  }
  // Slot 0 is a real slot, so a negative loadSlot stands for no --load. This waits until after the
  // loop because the two options may come in either order.
  if (options.drive.loadSlot >= 0 && !options.scene.empty()) {
    fprintf(stderr, "dorno7: --load excludes --scene\n");
    return false;
  }
  // A soak may follow a play file; a replay feeds the recorded input alone.
  if (!options.drive.replayFile.empty() &&
      (!options.drive.playFile.empty() || options.drive.monkeyFrames > 0)) {
    fprintf(stderr, "dorno7: --replay excludes --play and --monkey\n");
    return false;
  }
  // The driven session gets its own copies. gameDir may still be empty here, and main then sets
  // both copies again.
  options.drive.logEvents = options.logEvents;
  options.drive.gameDir = options.start.gameDir;
  return true;
}

bool ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
  return ReadBackBuffer(rgba, width, height);
}

}  // namespace

// Exit codes: 2 for bad options or an unreadable key file, 1 when the driven session cannot begin
// or the screenshot fails, otherwise what the e-mail command or the ended session returns.
int main(int argc, char** argv) {
  if (!ParseOptions(argc, argv, g_options)) {
    Usage(stderr);
    return 2;
  }
  NameEpisodeStart(g_options.start);
  std::unique_ptr<IPlatform> platform = CreateSdlPlatform();
  // Only a plain pointer is handed over; the unique_ptr keeps ownership until the reset near the
  // end.
  SetPlatform(platform.get());

  // The text goes through "%s" so that a percent sign in it is not read as a format.
  if (!g_options.fatal.empty()) Log(LogFatal, "%s", g_options.fatal.c_str());

  SetCrashTest(g_options.crashTest);
  if (g_options.crashUrl) SetCrashUploadUrlOverride(g_options.crashUrl);
  if (g_options.emailUrl) SetEmailUrlOverride(g_options.emailUrl);
  if (g_options.emailKey && !LoadEmailKeyOverride(g_options.emailKey)) {
    fprintf(stderr, "dorno7: cannot read %s\n", g_options.emailKey);
    return 2;
  }
  // Ends the run without starting the game. It must stay below the overrides above, or --email-url
  // and --email-key would come too late for it.
  if (g_options.submitEmail) return SubmitEmailCommand(g_options.start, g_options.submitEmail);

  // Started from a desktop menu there is no game folder argument: the
  // installed data lies at a fixed place relative to the executable.
  if (g_options.start.gameDir.empty()) {
    std::string exe = ExecutableFolder();
    std::vector<std::string> installed;
    // Without a known executable folder the list stays empty, and FindGameFolder is called all the
    // same.
    if (!exe.empty())
      installed.push_back(
          std::filesystem::path(exe + "/" TG_GAME_DATA_FROM_EXE).lexically_normal());
    // Both copies are set, since ParseOptions copied gameDir into the drive options while it was
    // still empty.
    g_options.start.gameDir = g_options.drive.gameDir = FindGameFolder(installed);
  }

  InstallEngineRuntime();
  SetStartScene(g_options.scene);
  SetDefaultScene(kDemoScene);

  SetStartVideo(g_options.playVideo, g_options.videoShots, ReadFrame, WritePng);

  CEventLogger logger;
  if (g_options.logEvents) RegisterProcess(&logger);
  EngineHooks().frameDrawn = FrameDrawn;

  // The session may hand back another platform than the one passed in, so the result is installed
  // before RunGame. platform must stay alive behind it.
  IPlatform* driven = BeginDrivenSession(*platform, g_options.drive, {ReadFrame, WritePng});
  if (!driven) return 1;
  SetPlatform(driven);

  // RunGame finishes first; its exit code is passed through EndDrivenSession, which has the last
  // word on the code.
  int code = EndDrivenSession(RunGame(g_options.start));
  // Done while the platform still exists, as it is destroyed only at the end of main.
  UnloadScenesAtExit();

  // A failed run writes no screenshot and keeps its own code; a missing or unwritable picture
  // turns success into 1.
  if (code == 0 && !g_options.screenshot.empty()) {
    if (g_lastFrame.empty()) {
      fprintf(stderr, "dorno7: no frame was drawn, no screenshot written\n");
      code = 1;
    } else if (!WritePng(g_options.screenshot, g_lastFrame, g_lastFrameWidth, g_lastFrameHeight)) {
      fprintf(stderr, "dorno7: cannot write %s\n", g_options.screenshot.c_str());
      code = 1;
    }
  }
  // logger lives on main's stack, so it must be taken off the process list before main returns.
  if (g_options.logEvents) UnregisterProcess(&logger);
  SetLogFile("");
  platform.reset();
  return code;
}
