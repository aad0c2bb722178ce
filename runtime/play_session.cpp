/*
 * Runs the game under a play file, a replayed recording or random input, and can record the
 * player's input, by hooking into the engine's frames. BeginDrivenSession settles the options,
 * wraps the platform and installs the hooks; EndDrivenSession turns the outcome into messages and
 * an exit code. The hooks get no context argument, so they reach their state through g_session.
 * FrameStarting counts the frame, then works in a fixed order: replayed events, slot load, play
 * file, soak. A failure or the end of the driven run sets closeAfterFrame, and FrameDrawn then
 * closes the window.
 */
#include "runtime/play_session.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/engine_hooks.h"
#include "engine/event_queue.h"
#include "engine/log.h"
#include "engine/random_seed.h"
#include "engine/startup.h"
#include "engine/window_proc.h"
#include "persist/save_file.h"
#include "platform/platform.h"
#include "runtime/driven_platform.h"
#include "runtime/engine_runtime.h"
#include "runtime/input_driver.h"
#include "runtime/input_record.h"
#include "runtime/monkey.h"
#include "runtime/play_runner.h"
#include "ui/menu_controller.h"

namespace {

struct TSession {
  TDriveOptions options;
  std::unique_ptr<CDrivenPlatform> platform;
  // Declared before runner, which holds a reference to it: members are destroyed in reverse order,
  // so the runner goes first.
  CInputDriver input;
  std::unique_ptr<CPlayRunner> runner;
  std::unique_ptr<CMonkey> monkey;
  TRecording recording;  // being written
  std::ofstream recordFile;
  TRecording replay;  // being fed back
  bool recordingOn = false, replaying = false;
  size_t replayNext = 0;
  bool loadPending = false;
  int64_t frame = 0;
  bool closed = false;
  bool closeAfterFrame = false;
  std::string failure;
  void (*previousFrameStarting)() = nullptr;
  void (*previousFrameDrawn)() = nullptr;
  void (*previousUiEvent)(const InputEvent& event) = nullptr;
  FatalHandler previousFatal = nullptr;
};

TSession* g_session = nullptr;

// Binary mode leaves carriage returns in the text for the parsers to deal with. An empty file
// counts as read and gives an empty text.
bool ReadText(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

// Closing through the window procedure is the normal exit path: the exit
// saving, then the quit message.
void CloseWindow() {
  // The flag is set before WindowProc is called, so a second call, even from inside that one, does
  // nothing.
  if (g_session->closed) return;
  g_session->closed = true;
  TWindowEvent close;
  close.kind = TWindowEvent::Destroy;
  WindowProc(close);
}

// A soak counts its frames from the one it starts on (after a loaded slot
// or a play file).
void StartMonkey(TSession& s) {
  s.monkey =
      std::make_unique<CMonkey>(s.options.monkeyFrames, uint32_t(s.options.seed), s.input, s.frame);
}

void FrameStarting() {
  TSession& s = *g_session;
  if (s.previousFrameStarting) s.previousFrameStarting();
  // The first frame is number 1. Counting goes on after the window is closed, though no more input
  // is fed.
  ++s.frame;
  s.platform->SetFrame(s.frame);
  if (s.closed) return;

  if (s.replaying) {
    const std::vector<TRecordedEvent>& events = s.replay.events;
    // Posts the events stamped with this frame, in file order. The cursor stops at the first event
    // with another number, so the list has to be sorted by frame: with stamps 5, 5, 9, frame 5
    // posts two and the third waits for frame 9.
    while (s.replayNext < events.size() && events[s.replayNext].frame == s.frame)
      EventQueue().Post(events[s.replayNext++].event);
    if (s.frame >= s.replay.endFrame) s.closeAfterFrame = true;
  }
  // The slot is loaded as soon as the menu shows a page; the play file and
  // the soak start after it.
  if (s.loadPending) {
    if (!MenuPageActive()) return;
    s.loadPending = false;
    const int slot = s.options.loadSlot;
    switch (Menu()->LoadSlot(slot)) {
      case MenuController::SlotLoaded:
        Log(LogInfo, "Loaded slot %i", slot);
        break;
      case MenuController::SlotFree:
        s.failure = "dorno7: --load " + std::to_string(slot) + ": slot " + std::to_string(slot) +
                    " holds no savegame (" + SaveSlotName(Menu()->Config().savePrefix, slot) +
                    ".sav is missing or unreadable)";
        s.closeAfterFrame = true;
        return;
      case MenuController::SlotDamaged:
        s.failure = "dorno7: --load " + std::to_string(slot) + ": slot " + std::to_string(slot) +
                    " cannot be loaded (the savegame is damaged)";
        s.closeAfterFrame = true;
        return;
    }
  }
  if (s.runner && !s.runner->Finished()) {
    s.runner->FrameStarting(s.frame);
    if (s.runner->Finished()) {
      s.failure = s.runner->Failure();
      // A soak after the play file carries on from where the file left the game.
      if (!s.failure.empty() || s.options.monkeyFrames <= 0) s.closeAfterFrame = true;
    }
    // A play file that ended on this frame falls through, so a soak can start on the same frame;
    // one still running holds the soak back.
    if (!s.runner->Finished()) return;
  }
  if (s.closeAfterFrame) return;
  if (s.options.monkeyFrames > 0 && !s.monkey) StartMonkey(s);
  if (s.monkey) {
    s.monkey->FrameStarting(s.frame);
    if (s.monkey->Finished()) {
      s.failure = s.monkey->Failure();
      s.closeAfterFrame = true;
    }
  }
}

void FrameDrawn() {
  TSession& s = *g_session;
  if (s.runner) s.runner->FrameDrawn();
  if (s.previousFrameDrawn) s.previousFrameDrawn();
  // Every driven run ends after a whole frame, where a player's close of the
  // window falls too, so a replay saves the state its recording saved.
  if (s.closeAfterFrame) CloseWindow();
}

// The stamp is the same counter that a replay compares against: an event seen during frame 120 is
// posted again at the start of frame 120.
void RecordEvent(const InputEvent& event) {
  TSession& s = *g_session;
  // Written and flushed at once, so a crash keeps every event before it.
  s.recordFile << FormatRecordedEvent({s.frame, event});
  s.recordFile.flush();
  if (s.previousUiEvent) s.previousUiEvent(event);
}

// A fatal error of a soak names the frame and the seed before it ends the run.
void MonkeyFatal(const char* message) {
  TSession& s = *g_session;
  fprintf(stderr, "monkey: frame %lld: fatal error: %s (seed %lld)\n",
          static_cast<long long>(s.frame), message, static_cast<long long>(s.options.seed));
  // The message is passed on to the handler that was installed before, so the fatal error is still
  // handled as it would be without a soak.
  if (s.previousFatal)
    s.previousFatal(message);
  else
    DefaultFatalHandler(message);
}

}  // namespace

IPlatform* BeginDrivenSession(IPlatform& real, const TDriveOptions& given,
                              const TFrameCapture& capture) {
  auto session = std::make_unique<TSession>();
  TSession& s = *session;
  s.options = given;
  TDriveOptions& o = s.options;

  if (!o.replayFile.empty()) {
    std::string text, error;
    int line = 0;
    if (!ReadText(o.replayFile, text)) {
      fprintf(stderr, "replay %s: cannot read the file\n", o.replayFile.c_str());
      return nullptr;
    }
    if (!ParseRecording(text, s.replay, line, error)) {
      fprintf(stderr, "replay %s:%i: %s\n", o.replayFile.c_str(), line, error.c_str());
      return nullptr;
    }
    s.replaying = true;
    // The recording fills in only what the options left negative: with a recorded seed of 7, no
    // given seed means 7, while a given seed of 3 stays 3. This must come before the defaults
    // below, which would otherwise take the place of the recorded values.
    if (o.seed < 0) o.seed = s.replay.seed;
    if (o.fixedStep < 0) o.fixedStep = s.replay.fixedStep;
    if (!s.replay.startScene.empty()) SetStartScene(s.replay.startScene);
    // Differing archives only give warnings; the replay still runs.
    for (const std::string& difference :
         CompareArchives(s.replay.archives, GameArchiveSizes(GameFolder(o.gameDir))))
      fprintf(stderr, "replay %s: warning: %s\n", o.replayFile.c_str(), difference.c_str());
  }
  if (!o.playFile.empty()) {
    std::string text, error;
    int line = 0;
    std::vector<TPlayCommand> commands;
    if (!ReadText(o.playFile, text)) {
      fprintf(stderr, "play %s:0: cannot read the file (expected a play file, found none)\n",
              o.playFile.c_str());
      return nullptr;
    }
    if (!ParsePlayScript(text, commands, line, error)) {
      fprintf(stderr, "play %s:%i: %s\n", o.playFile.c_str(), line, error.c_str());
      return nullptr;
    }
    s.runner = std::make_unique<CPlayRunner>(o.playFile, std::move(commands), s.input, capture,
                                             o.logEvents);
  }
  bool driven = s.runner || s.replaying || o.monkeyFrames > 0;
  bool recording = !o.recordFile.empty();
  // With nothing requested the engine gets the real platform and g_session stays null, which makes
  // EndDrivenSession hand back the exit code unchanged.
  if (!driven && !recording && o.fixedStep < 0 && o.seed < 0 && o.loadSlot < 0) return &real;

  // A recording player plays at real pace on the fixed clock, so the replay
  // sees the same frame times; driven runs go as fast as the machine allows.
  bool paced = !driven && o.fixedStep < 0;
  if (o.fixedStep < 0 && (driven || recording)) o.fixedStep = kDefaultFixedStep;
  if (o.seed < 0 && (driven || recording)) o.seed = kDefaultSeed;
  if (o.seed >= 0) SetFixedRandomSeed(uint32_t(o.seed));

  s.platform = std::make_unique<CDrivenPlatform>(real);
  if (o.fixedStep > 0) s.platform->SetFixedStep(o.fixedStep, paced);
  s.platform->SetBlockUserInput(driven);
  // The input driver needs a step above 0 even when the platform keeps its own clock, as when only
  // a slot is loaded.
  s.input.SetStep(o.fixedStep > 0 ? o.fixedStep : kDefaultFixedStep);

  if (o.monkeyFrames > 0) {
    fprintf(stdout, "monkey: seed %lld, %lld frames\n", static_cast<long long>(o.seed),
            static_cast<long long>(o.monkeyFrames));
    fflush(stdout);
  }
  s.loadPending = o.loadSlot >= 0;
  if (recording) {
    s.recordingOn = true;
    s.recording = TRecording();
    s.recording.seed = uint32_t(o.seed);
    s.recording.fixedStep = o.fixedStep;
    s.recording.startScene = StartScene();
    s.recording.archives = GameArchiveSizes(GameFolder(o.gameDir));
    s.recordFile.open(o.recordFile, std::ios::binary | std::ios::trunc);
    s.recordFile << FormatRecordingHeader(s.recording);
    s.recordFile.flush();
    // One test after the flush catches both a failed open and a failed write of the header.
    if (!s.recordFile) {
      fprintf(stderr, "record %s: cannot write the file\n", o.recordFile.c_str());
      return nullptr;
    }
  }

  // Installed after the last error return, so a failed start leaves the engine's hooks as they
  // were. The earlier hooks are kept because the new ones call them.
  TEngineHooks& hooks = EngineHooks();
  s.previousFrameStarting = hooks.frameStarting;
  s.previousFrameDrawn = hooks.frameDrawn;
  hooks.frameStarting = FrameStarting;
  hooks.frameDrawn = FrameDrawn;
  if (recording) {
    s.previousUiEvent = hooks.uiEvent;
    hooks.uiEvent = RecordEvent;
  }
  // The hooks use this pointer without a null test, so it has to be set before the engine runs a
  // frame, and before MonkeyFatal is installed.
  g_session = session.release();
  if (o.monkeyFrames > 0) g_session->previousFatal = SetFatalHandler(MonkeyFatal);
  return g_session->platform.get();
}

int EndDrivenSession(int gameExitCode) {
  if (!g_session) return gameExitCode;
  TSession& s = *g_session;
  int code = gameExitCode;
  if (s.recordingOn) {
    s.recordFile << FormatRecordingEnd(s.frame);
    s.recordFile.close();
    // Tested after close, which writes out what is still buffered, so a late write error is
    // noticed too.
    if (!s.recordFile) {
      fprintf(stderr, "record %s: cannot write the file\n", s.options.recordFile.c_str());
      code = 1;
    }
  }
  // Each step below fills failure only while it is empty, so the earliest cause is the one
  // reported. If the game closes during a play file that a soak should follow, the runner's
  // message wins over the one about the soak.
  if (s.runner && !s.runner->Finished() && s.failure.empty())
    s.failure = s.runner->EndedEarly(s.frame);
  if (s.options.monkeyFrames > 0 && !s.monkey && s.failure.empty())
    s.failure = "monkey: the game ended at frame " + std::to_string(s.frame) +
                " before the soak started (seed " + std::to_string(s.options.seed) + ")";
  if (s.monkey && s.failure.empty()) {
    if (s.monkey->Finished())
      fprintf(stdout, "%s\n", s.monkey->Summary().c_str());
    else
      s.failure = "monkey: the game ended at frame " + std::to_string(s.frame) + " (seed " +
                  std::to_string(s.options.seed) + ")";
  }
  if (!s.failure.empty()) {
    fprintf(stderr, "%s\n", s.failure.c_str());
    code = 1;
  }
  fflush(stdout);
  return code;
}
