#pragma once
// The two picture codecs: the run-length codec for sprites (GfxCompression 1)
// and the block-transform codec for photographic pictures (3 to 11). Pure
// decoders: bytes in, RGBA rows out, every read and write bounded.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/picture_header.h"

// Decodes the stored picture `picture` (header and data, `size` bytes) into
// RGBA rows `pitch` bytes apart starting at `dest`; nothing at or beyond
// dest + destSize is touched. An unsupported compression is the fatal error
// "Unsuported GfxCompression type". Returns false when the header or the
// packed stream is unusable; nothing is drawn then, except that a long
// block-codec stream (inflated while it is decoded) that breaks part-way
// keeps the blocks decoded before the break.
bool DecodePicture(const uint8_t* picture, size_t size, uint8_t* dest, size_t pitch,
                   size_t destSize);
bool DecodePicture(const TPictureHeader& header, const uint8_t* data, size_t dataSize,
                   uint8_t* dest, size_t pitch, size_t destSize);

// The codecs themselves, on the data that follows the header.
bool DecodeRlePicture(const TPictureHeader& header, const uint8_t* data, size_t dataSize,
                      uint8_t* dest, size_t pitch, size_t destSize);
bool DecodeBlockPicture(const TPictureHeader& header, const uint8_t* data, size_t dataSize,
                        uint8_t* dest, size_t pitch, size_t destSize);

// The size of the data that follows a header in a stored picture: the
// packed bytes, or the unpacked stream.
size_t PictureDataSize(const TPictureHeader& header);

// Inflates `size` zlib bytes into exactly `expected` bytes; false otherwise.
// Sizes no zlib stream of that length can reach are refused unallocated.
// Whether long block-codec streams are inflated (with zlib, in pieces) on a
// second thread while the blocks are decoded: less wall time where a second
// core is free, but more CPU time in all. Off (the default), the stream is
// inflated first in one pass, which costs the least CPU time.
void SetBlockInflateAhead(bool on);
bool BlockInflateAhead();

// Whether a long block-codec picture inflated first is decoded on two
// threads (rows split between this thread and the codec's helper; on by
// default). Off, one thread decodes every row: what one core does.
void SetBlockSplitRows(bool on);
bool BlockSplitRows();

bool InflateExact(const uint8_t* data, size_t size, size_t expected, std::vector<uint8_t>& out);

// The slow-but-accurate integer inverse DCT of the IJG library: 64
// coefficients in natural order, dequantised with `quant`, into an 8 x 8
// block of samples `stride` bytes apart.
void InverseDctIslow(const int16_t* coef, const uint16_t* quant, uint8_t* out, size_t stride);

// The block codec uses its AVX2 transform where the processor has it; tests
// and benchmarks may turn that off to run the SSE2 one (same results).
void SetBlockCodecAvx2(bool allowed);
