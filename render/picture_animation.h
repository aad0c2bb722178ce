#pragma once
// Reader of animation files: the file header, the zlib-packed index with the
// frame offsets, frame event words and sound names, and the frames, read one
// at a time through a random-access reader (the archive file, or memory).

#include <cstdint>
#include <functional>
#include <vector>

#include "render/picture_header.h"

class CAnimationFile {
 public:
  // Reads `size` bytes at `offset` from the start of the file's data.
  using ReadFn = std::function<bool(uint64_t offset, void* dst, size_t size)>;

  // Reads the header, frame 0's picture header and the index. False when
  // they are unreadable or inconsistent (the frame table must fit the index).
  bool Open(ReadFn read, uint64_t fileSize);
  // Over bytes in memory, which must outlive the reader.
  bool OpenMemory(const uint8_t* data, size_t size);

  const TAnimationFileHeader& Header() const { return header_; }
  const TPictureHeader& FirstFrame() const { return first_; }
  int FrameCount() const { return header_.frameCount; }
  bool WholeFrames() const { return header_.frameMode == kAnimationWholeFrames; }

  // Event word of a frame; 0 outside the frame range.
  uint32_t FrameEvent(int frame) const;
  // The NUL-terminated name an event word points at, or nullptr when it
  // points outside the index block.
  const char* EventSound(uint32_t word) const;
  const std::vector<uint8_t>& Index() const { return index_; }
  uint32_t FrameOffset(int frame) const;

  // Header and data of one frame, cut at the end of the file; false when
  // the frame or its header lies outside the file.
  bool ReadFrame(int frame, std::vector<uint8_t>& picture) const;

 private:
  ReadFn read_;
  uint64_t size_ = 0;
  TAnimationFileHeader header_;
  TPictureHeader first_;
  std::vector<uint8_t> index_;
};
