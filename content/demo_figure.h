#pragma once
// The 3D demo's character: a jointed figure of boxes as a skinned body, its
// face and talking face, a fake shadow and its animations (walk, walk start
// and ends, stay, breathe, a waving gesture).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TDemoFile {
  std::string name;  // archive name
  int type;          // archive file type
  std::vector<uint8_t> bytes;
};

// The files under the archive folder `folder` (ending in a backslash). The
// body and its clips are written as glTF in `work` and converted by
// `tgmodel` (called with the tool's arguments).
std::vector<TDemoFile> DemoFigureFiles(const std::string& folder, const std::string& work,
                                       const std::function<void(const std::string&)>& tgmodel);
