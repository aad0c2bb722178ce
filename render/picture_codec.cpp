/*
 * Chooses the run-length or block decoder from a picture's compression value, after splitting
 * header from data where the caller has only raw bytes, and supplies the size and inflate helpers.
 */
#include "render/picture_codec.h"

#include "engine/log.h"
#include "resources/inflate.h"

size_t PictureDataSize(const TPictureHeader& h) {
  if (h.packedSize > 0) return static_cast<size_t>(h.packedSize);
  return h.unpackedSize > 0 ? static_cast<size_t>(h.unpackedSize) : 0;
}

bool InflateExact(const uint8_t* data, size_t size, size_t expected, std::vector<uint8_t>& out) {
  // Deflate cannot expand beyond about 1032:1; larger claims are bad data.
  if (expected > size * 1040 + 4096) return false;
  out.resize(expected);
  // When inflating fails, out keeps its new size, so a caller must go by the result, as
  // CAnimationFile::Open does by clearing its index.
  return InflateZlibExact(data, size, out.data(), expected);
}

bool DecodePicture(const TPictureHeader& header, const uint8_t* data, size_t dataSize,
                   uint8_t* dest, size_t pitch, size_t destSize) {
  if (header.compression == GfxCompressionRle)
    return DecodeRlePicture(header, data, dataSize, dest, pitch, destSize);
  if (header.compression >= GfxCompressionBlockFirst &&
      header.compression <= GfxCompressionBlockLast)
    return DecodeBlockPicture(header, data, dataSize, dest, pitch, destSize);
  Log(LogFatal, "Unsuported GfxCompression type");
  return false;
}

bool DecodePicture(const uint8_t* picture, size_t size, uint8_t* dest, size_t pitch,
                   size_t destSize) {
  TPictureHeader header;
  if (!ReadPictureHeader(picture, size, header)) return false;
  return DecodePicture(header, picture + kPictureHeaderSize, size - kPictureHeaderSize, dest, pitch,
                       destSize);
}
