/*
 * Builds a small game archive in memory and writes it to disk as resource.res. The background is
 * painted pixel by pixel with WideGameColour, so a test can call the same function to learn which
 * colour to expect at a point.
 */
#include "tests/engine_init/wide_game.h"

#include <cstring>
#include <vector>

#include "tools/tgpack/archive_writer.h"
#include "tools/tgpic/picture_encoder.h"

void WideGameColour(int x, int y, uint8_t rgb[3]) {
  bool frame = x < 40 || y < 40 || x >= 1240 || y >= 680;
  // Red changes between left and right, green between top and bottom, blue between the diagonals:
  // (100, 100) gives 200, 40, 60 and (1000, 100) gives 30, 40, 210.
  rgb[0] = frame ? 230 : x < 640 ? 200 : 30;
  rgb[1] = frame ? 230 : y < 360 ? 40 : 180;
  rgb[2] = frame ? 230 : (x < 640) == (y < 360) ? 60 : 210;
}

namespace {
// Contains zero bytes, so its length is taken with sizeof less the terminator; strlen would stop
// early.
const char kTextDb[] = "TGE text DB file\x01\0\0\0\0\0\0\0\x1C\0\0\0\0\0";
}  // namespace

bool WriteWideGame(const std::string& dir, std::string& error, bool artTable) {
  // Filling with 255 makes the picture opaque, as WideGameColour writes three of the four bytes.
  TRgbaImage bg{1280, 720, std::vector<uint8_t>(size_t(1280) * 720 * 4, 255)};
  for (int y = 0; y < bg.height; ++y)
    for (int x = 0; x < bg.width; ++x) WideGameColour(x, y, bg.At(x, y));
  TPictureEncodeOptions options;
  options.crop = false;
  // 1280, 720, no fonts, no sound groups.
  const uint8_t prj[16] = {0x00, 0x05, 0, 0, 0xD0, 0x02, 0, 0};
  const char* scene =
      "<scene>\nDimX=1280\nDimY=720\n</scene>\n"
      "<node>\nName=Bg\nAutomatic=1\n<Object2D>\nPicture=\\Pic\\Bg.pic\nType=Background\n"
      "</Object2D>\n</node>\n";
  // The settings' text language, one empty text.
  std::vector<uint8_t> texts(kTextDb, kTextDb + sizeof kTextDb - 1);
  std::vector<TArchiveEntry> entries = {
      {"\\Output\\TextDB.cze", 0, {{texts, true}}},
      {"\\Output\\Project.prj", 0, {{std::vector<uint8_t>(prj, prj + sizeof prj), true}}},
      {"\\Pic\\Bg.pic", 2, {{EncodePicture(bg, options), true}}},
      {"\\Scenes\\Wide.scn", 0, {{std::vector<uint8_t>(scene, scene + std::strlen(scene)), true}}},
  };
  return WriteFileBytes(dir + "/resource.res",
                        WriteArchive(artTable ? std::vector<TArchiveResolution>{{1280, 720}}
                                              : std::vector<TArchiveResolution>{},
                                     entries),
                        error);
}
