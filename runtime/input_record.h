#pragma once
// Recordings of input: every event the frame tick delivers, with its frame
// number, and what a replay needs to start the same way (seed, fixed step,
// the game folder's archives and the start scene). A text format, one
// record per line:
//
//   dorno7-recording 1
//   seed 1
//   fixed-step 16
//   start-scene \Scenes\Demo\Demo.scn
//   archive resource.res 1234567
//   event 12 4 960 600 0        frame, type, param1, param2, param3
//   end 250                     the frame after which the window was closed
//
// The file is written as the game runs, so a run that crashes leaves every
// event up to the crash (and no end line).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/event_queue.h"

struct TRecordedEvent {
  int64_t frame = 0;
  InputEvent event;
};

struct TArchiveSize {
  std::string name;
  int64_t size = 0;
};

struct TRecording {
  uint32_t seed = 1;
  int fixedStep = 16;
  std::string startScene;
  std::vector<TArchiveSize> archives;
  std::vector<TRecordedEvent> events;
  int64_t endFrame = 0;
};

constexpr const char* kRecordingMagic = "dorno7-recording";
constexpr int kRecordingVersion = 1;

std::string FormatRecording(const TRecording& recording);
// The same in the pieces a recording run writes as it goes: the header
// lines, one event line, the end line.
std::string FormatRecordingHeader(const TRecording& recording);
std::string FormatRecordedEvent(const TRecordedEvent& event);
std::string FormatRecordingEnd(int64_t endFrame);
// False with the line number and a message on a malformed line; events must
// come in frame order. A recording cut short (a crash) has no end line: it
// ends at its last event's frame.
bool ParseRecording(const std::string& text, TRecording& out, int& errorLine, std::string& error);

// The archives of the game folder ("resource.res", "resource.gra",
// "patch%.3i.res", "patch%.3i.gra") with their sizes, in name order.
std::vector<TArchiveSize> GameArchiveSizes(const std::string& gameFolder);
// One line per difference: "archive NAME: SIZE bytes, recorded with SIZE".
std::vector<std::string> CompareArchives(const std::vector<TArchiveSize>& recorded,
                                         const std::vector<TArchiveSize>& present);
