#pragma once
// The 3D demo's character: a jointed figure of boxes as a skinned body, its
// face and talking face, a fake shadow and its animations (walk, walk start
// and ends, stay, breathe, a waving gesture).

#include <cstdint>
#include <string>
#include <vector>

struct TDemoFile {
  std::string name;  // archive name
  int type;          // archive file type
  std::vector<uint8_t> bytes;
};

// The files under the archive folder `folder` (ending in a backslash).
std::vector<TDemoFile> DemoFigureFiles(const std::string& folder);
