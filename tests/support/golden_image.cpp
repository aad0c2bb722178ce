/*
 * Loads and saves pictures through libpng and counts the pixels in which two of them differ.
 * Pixels are held as four bytes, RGBA, while files are written with three, so alpha takes no part
 * in saving or comparing.
 */
#include "tests/support/golden_image.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool ReadPng(const std::string& path, TImage& img) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Must be set before PNG_IMAGE_SIZE, which works out the buffer size from the format.
  image.format = PNG_FORMAT_RGBA;
  img.width = int(image.width);
  img.height = int(image.height);
  img.rgba.resize(PNG_IMAGE_SIZE(image));
  bool ok = png_image_finish_read(&image, nullptr, img.rgba.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

bool WritePng(const std::string& path, const TImage& img) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports a write error by jumping back to this point, where the file and its structures
  // are released.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, img.width, img.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  std::vector<uint8_t> row(size_t(img.width) * 3);
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) std::memcpy(&row[size_t(x) * 3], img.At(x, y), 3);
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  fclose(f);
  return true;
}

int Mismatches(const TImage& a, const TImage& b, int tolerance) {
  // One more than the pixel count: 2 by 2 against another size gives 5, which no real comparison
  // can reach.
  if (a.width != b.width || a.height != b.height) return a.width * a.height + 1;
  int bad = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      for (int c = 0; c < 3; ++c)
        if (std::abs(int(a.At(x, y)[c]) - int(b.At(x, y)[c])) > tolerance) {
          // A pixel counts once, however many of its channels differ.
          ++bad;
          break;
        }
  return bad;
}
