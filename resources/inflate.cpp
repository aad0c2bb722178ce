#include "resources/inflate.h"

#include <libdeflate.h>

#include <memory>

namespace {

struct TFreeDecompressor {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// A decompressor holds no stream state between calls, only tables: one per
// thread is reused.
libdeflate_decompressor* Decompressor() {
  thread_local std::unique_ptr<libdeflate_decompressor, TFreeDecompressor> decompressor(
      libdeflate_alloc_decompressor());
  return decompressor.get();
}

}  // namespace

bool InflateZlibExact(const uint8_t* source, size_t sourceSize, uint8_t* destination,
                      size_t expected) {
  libdeflate_decompressor* d = Decompressor();
  if (!d) return false;
  // With the actual size asked for, a stream that would give more than
  // `expected` bytes reports too little space instead of being cut.
  size_t actual = 0;
  return libdeflate_zlib_decompress(d, source, sourceSize, destination, expected, &actual) ==
             LIBDEFLATE_SUCCESS &&
         actual == expected;
}
