/*
 * Opens an animation by reading its fixed headers and inflating the index, then fetches frames on
 * demand through the stored read_ callback. The inflated index_ begins with one 32-bit offset per
 * frame, followed by one 32-bit event word per frame. Open must succeed before the other calls
 * give data: an empty index_ marks a reader that is not open, and the lookups then return 0, null
 * or false.
 */
#include "render/picture_animation.h"

#include <cstring>

#include "render/picture_codec.h"

namespace {

// Assembled low byte first, whatever the host's byte order or the pointer's alignment: 01 02 00 00
// gives 513.
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

// A failed Open can leave header_ filled in, so FrameCount() alone does not show that the reader
// is usable.
bool CAnimationFile::Open(ReadFn read, uint64_t fileSize) {
  read_ = std::move(read);
  size_ = fileSize;
  index_.clear();
  header_ = TAnimationFileHeader();
  uint8_t head[kAnimationHeaderSize + kPictureHeaderSize];
  if (fileSize < sizeof(head) || !read_(0, head, sizeof(head))) return false;
  ReadAnimationHeader(head, kAnimationHeaderSize, header_);
  ReadPictureHeader(head + kAnimationHeaderSize, kPictureHeaderSize, first_);
  if (header_.frameCount <= 0 || header_.indexSize <= 0) return false;
  uint64_t indexOffset = static_cast<uint32_t>(header_.indexOffset);
  if (indexOffset < kAnimationHeaderSize || indexOffset >= fileSize) return false;
  // Each frame needs 8 bytes, 4 for its offset and 4 for its event word, so 10 frames need an
  // index of at least 80.
  if (static_cast<uint64_t>(header_.frameCount) * 8 > static_cast<uint64_t>(header_.indexSize)) return false;
  // The packed index is taken to run to the end of the file.
  size_t packedSize = static_cast<size_t>(fileSize - indexOffset);
  // Deflate cannot expand beyond about 1032:1: refuse before reading.
  if (static_cast<uint64_t>(header_.indexSize) > static_cast<uint64_t>(packedSize) * 1040 + 4096) return false;
  std::vector<uint8_t> packed(packedSize);
  if (!read_(indexOffset, packed.data(), packedSize)) return false;
  if (!InflateExact(packed.data(), packedSize, static_cast<size_t>(header_.indexSize), index_)) {
    index_.clear();
    return false;
  }
  return true;
}

bool CAnimationFile::OpenMemory(const uint8_t* data, size_t size) {
  return Open(
      [data, size](uint64_t offset, void* dst, size_t n) {
        // Comparing with size - offset avoids overflow in offset + n. With size 100 and offset 90,
        // a request for 20 bytes fails.
        if (offset > size || n > size - offset) return false;
        std::memcpy(dst, data + offset, n);
        return true;
      },
      size);
}

uint32_t CAnimationFile::FrameOffset(int frame) const {
  if (frame < 0 || frame >= header_.frameCount || index_.empty()) return 0;
  return Get32(index_.data() + static_cast<size_t>(frame) * 4);
}

uint32_t CAnimationFile::FrameEvent(int frame) const {
  if (frame < 0 || frame >= header_.frameCount || index_.empty()) return 0;
  // Event words follow the whole offset table: with 10 frames, the word of frame 3 is at byte (10
  // + 3) * 4 = 52.
  return Get32(index_.data() + (static_cast<size_t>(header_.frameCount) + frame) * 4);
}

const char* CAnimationFile::EventSound(uint32_t word) const {
  size_t offset = FrameEventNameOffset(word);
  if (offset >= index_.size()) return nullptr;
  // The terminator must lie inside the block, or the name is refused. The returned pointer is into
  // index_ and lasts only until the next Open.
  const void* nul = std::memchr(index_.data() + offset, 0, index_.size() - offset);
  return nul ? reinterpret_cast<const char*>(index_.data() + offset) : nullptr;
}

bool CAnimationFile::ReadFrame(int frame, std::vector<uint8_t>& picture) const {
  picture.clear();
  if (frame < 0 || frame >= header_.frameCount || index_.empty()) return false;
  uint64_t offset = FrameOffset(frame);
  if (offset > size_ || size_ - offset < kPictureHeaderSize) return false;
  uint8_t head[kPictureHeaderSize];
  if (!read_(offset, head, sizeof(head))) return false;
  TPictureHeader h;
  ReadPictureHeader(head, sizeof(head), h);
  uint64_t dataSize = PictureDataSize(h);
  uint64_t room = size_ - offset - kPictureHeaderSize;
  // A frame cut short by the end of the file is still returned, with the bytes that exist: 1000
  // declared and 600 left gives 600.
  if (dataSize > room) dataSize = room;
  picture.resize(kPictureHeaderSize + static_cast<size_t>(dataSize));
  std::memcpy(picture.data(), head, sizeof(head));
  if (dataSize > 0 && !read_(offset + kPictureHeaderSize, picture.data() + kPictureHeaderSize, dataSize)) {
    picture.clear();
    return false;
  }
  return true;
}
