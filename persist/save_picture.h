#pragma once
// The picture beside a savegame: "%s/%s.png" from the save folder and the
// slot's base name, an RGBA PNG of kSavePictureWidth x kSavePictureHeight.
// The savegame file itself does not know of it.

#include <string>

#include "render/frame_picture.h"

constexpr int kSavePictureWidth = 144;
constexpr int kSavePictureHeight = 90;

std::string SavePicturePath(const char* baseName);
// Writes the picture, or removes an older one when `picture` is empty (a
// savegame never shows another one's picture). False when writing failed.
bool WriteSavePicture(const char* baseName, const TRgbaPicture& picture);
// False, with `out` empty, when the file is missing, not a PNG or not of
// the savegame pictures' size.
bool ReadSavePicture(const char* baseName, TRgbaPicture& out);
