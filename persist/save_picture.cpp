/*
 * Stores one small picture per savegame slot as a PNG beside the save. Writing and reading get the
 * path from the same function, so both sides always meet on one file. The reader hands out only
 * complete pictures of the fixed size; otherwise its output stays empty.
 */
#include "persist/save_picture.h"

#include <png.h>

#include <cstring>
#include <filesystem>

#include "persist/save_file.h"

std::string SavePicturePath(const char* baseName) {
  return (SaveFolder().empty() ? std::string(".") : SaveFolder()) + "/" + baseName + ".png";
}

bool WriteSavePicture(const char* baseName, const TRgbaPicture& picture) {
  const std::string path = SavePicturePath(baseName);
  // A buffer too short for its size counts as empty too: 144 x 90 needs 51840 bytes.
  if (picture.Empty() || picture.rgba.size() < size_t(picture.width) * picture.height * 4) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return true;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(picture.width);
  image.height = png_uint_32(picture.height);
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path.c_str(), 0, picture.rgba.data(), picture.width * 4,
                                 nullptr) != 0;
}

bool ReadSavePicture(const char* baseName, TRgbaPicture& out) {
  out = TRgbaPicture();
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, SavePicturePath(baseName).c_str())) return false;
  if (image.width != kSavePictureWidth || image.height != kSavePictureHeight) {
    png_image_free(&image);
    return false;
  }
  // Set before PNG_IMAGE_SIZE, which works from it; libpng then converts to four bytes per pixel.
  image.format = PNG_FORMAT_RGBA;
  // Decoded into a local first, so damaged pixel data never reaches `out`.
  TRgbaPicture picture;
  picture.width = kSavePictureWidth;
  picture.height = kSavePictureHeight;
  picture.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  out = std::move(picture);
  return true;
}
