#pragma once
// Clips asked for on the command line: after the first frame, the Video
// node of that name in the scene on screen plays as the PlayVideo command
// plays it (its subtitles and its NextVideo chain); without such a node,
// the clip of that name in the game folder. Screenshots of the presented
// window can be asked for at clip times.

#include <cstdint>
#include <string>
#include <vector>

struct TVideoShot {
  int clipMs = 0;
  std::string path;
};

// `name` empty: none. `shots` are taken from the first clip, each when its
// time is first reached; `writePng` and `readFrame` come from the platform.
void SetStartVideo(const std::string& name, std::vector<TVideoShot> shots,
                   bool (*readFrame)(std::vector<uint8_t>&, int&, int&),
                   bool (*writePng)(const std::string&, const std::vector<uint8_t>&, int, int));
// Called after each drawn frame; starts the clip after the first one.
void StartVideoAfterFirstFrame();
