// The block codec against the IJG library itself: the same quantised
// coefficients and tables, written into a baseline 4:2:0 JPEG with
// libjpeg-turbo and decoded with JDCT_ISLOW and no fancy upsampling, must
// give the same RGB bytes as our decoder.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

// clang-format off
#include <jpeglib.h>
// clang-format on

#include "render/picture_codec.h"
#include "render/picture_tables.h"
#include "tools/tgpic/picture_encoder.h"

namespace {

// Coefficients of one picture: per 16 x 16 block, 4 luma and 2 chroma
// 8 x 8 blocks in natural order.
struct TCoefPicture {
  int width, height;  // multiples of 16
  std::vector<std::array<int16_t, 64>> blocks;  // block-major, 6 per block
  // Blocks are stored row by row with six entries each. In a picture 48 wide, At(1, 1, 4) is entry
  // (1 * 3 + 1) * 6 + 4 = 28. The caller must have sized the vector for every block.
  std::array<int16_t, 64>& At(int bx, int by, int k) { return blocks[(size_t(by) * (width / 16) + bx) * 6 + k]; }
};

// Builds a picture file by hand around given coefficients. Going through EncodePicture would
// transform and quantise pixels first, and the two decoders could no longer be given the same
// numbers.
std::vector<uint8_t> OurStream(TCoefPicture& pic, int compression, bool packed) {
  std::vector<uint8_t> s;
  for (int by = 0; by < pic.height / 16; ++by)
    for (int bx = 0; bx < pic.width / 16; ++bx) {
      s.push_back(0x80);
      // Entries 0 to 3 are luma and 4 and 5 chroma; WriteJpeg relies on the same order.
      for (int k = 0; k < 6; ++k) EncodeCoefficients(pic.At(bx, by, k).data(), s);
    }
  s.push_back(0xF0);
  std::vector<uint8_t> data = s;
  if (packed) {
    uLongf size = compressBound(static_cast<uLong>(s.size()));
    data.resize(size);
    compress(data.data(), &size, s.data(), static_cast<uLong>(s.size()));
    // compressBound gives only an upper limit. The vector is cut to the real length because that
    // length goes into the header.
    data.resize(size);
  }
  std::vector<uint8_t> out(36 + data.size(), 0);
  out[8] = uint8_t(pic.width), out[9] = uint8_t(pic.width >> 8);
  out[10] = uint8_t(pic.height), out[11] = uint8_t(pic.height >> 8);
  // A packed size of 0 tells the decoder that the stream follows without compression.
  uint32_t unpacked = uint32_t(s.size()), packedSize = packed ? uint32_t(data.size()) : 0;
  for (int i = 0; i < 4; ++i) {
    out[24 + i] = uint8_t(unpacked >> (8 * i));
    out[28 + i] = uint8_t(packedSize >> (8 * i));
  }
  out[34] = uint8_t(compression);
  std::copy(data.begin(), data.end(), out.begin() + 36);
  return out;
}

struct TJpegError {
  // Has to stay the first member: ThrowOnError gets a pointer to mgr and casts it back to the
  // whole structure.
  jpeg_error_mgr mgr;
  char message[JMSG_LENGTH_MAX] = {};
};

// The library's own handler ends the process, and a handler must not return. Throwing turns a JPEG
// error into a failure of the one test.
void ThrowOnError(j_common_ptr cinfo) {
  TJpegError* err = reinterpret_cast<TJpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  throw std::runtime_error(err->message);
}

std::vector<uint8_t> WriteJpeg(TCoefPicture& pic, int quality) {
  jpeg_compress_struct c;
  TJpegError err;
  // The error manager is set before the structure is created, because creating it can already
  // report an error.
  c.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = ThrowOnError;
  jpeg_create_compress(&c);
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buf, &size);
  c.image_width = static_cast<JDIMENSION>(pic.width);
  c.image_height = static_cast<JDIMENSION>(pic.height);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_colorspace(&c, JCS_YCbCr);
  // Set after jpeg_set_defaults and jpeg_set_colorspace, as both fill in sampling factors of their
  // own. 2 x 2 luma against 1 x 1 chroma gives the four luma blocks and two chroma blocks of each
  // 16 x 16 block.
  c.comp_info[0].h_samp_factor = 2, c.comp_info[0].v_samp_factor = 2;
  for (int ci = 1; ci < 3; ++ci) c.comp_info[ci].h_samp_factor = 1, c.comp_info[ci].v_samp_factor = 1;
  const TQuantTables& q = QuantTables(quality);
  for (int t = 0; t < 2; ++t) {
    if (!c.quant_tbl_ptrs[t]) c.quant_tbl_ptrs[t] = jpeg_alloc_quant_table(reinterpret_cast<j_common_ptr>(&c));
    for (int i = 0; i < 64; ++i) c.quant_tbl_ptrs[t]->quantval[i] = t == 0 ? q.luma[i] : q.chroma[i];
  }
  c.comp_info[0].quant_tbl_no = 0;
  c.comp_info[1].quant_tbl_no = 1;
  c.comp_info[2].quant_tbl_no = 1;
  c.optimize_coding = TRUE;  // custom Huffman tables fit any coefficient range

  jvirt_barray_ptr arrays[3];
  // Sizes in 8 x 8 blocks: a 48 x 32 picture has 6 x 4 luma blocks and 3 x 2 blocks in each chroma
  // plane.
  const int wb[3] = {pic.width / 8, pic.width / 16, pic.width / 16};
  const int hb[3] = {pic.height / 8, pic.height / 16, pic.height / 16};
  // All arrays must be requested before the single realize call, and none can be accessed earlier.
  for (int ci = 0; ci < 3; ++ci)
    arrays[ci] = (*c.mem->request_virt_barray)(reinterpret_cast<j_common_ptr>(&c), JPOOL_IMAGE, TRUE,
                                               static_cast<JDIMENSION>(wb[ci]), static_cast<JDIMENSION>(hb[ci]),
                                               static_cast<JDIMENSION>(ci == 0 ? 2 : 1));
  (*c.mem->realize_virt_arrays)(reinterpret_cast<j_common_ptr>(&c));
  for (int ci = 0; ci < 3; ++ci)
    for (int row = 0; row < hb[ci]; ++row) {
      JBLOCKARRAY rows = (*c.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&c), arrays[ci],
                                                      static_cast<JDIMENSION>(row), 1, TRUE);
      for (int col = 0; col < wb[ci]; ++col) {
        // Turns a plane position into a block and an entry. Luma column 3, row 2 lies in block 1,1
        // as entry 0 * 2 + 1 = 1. Chroma planes 1 and 2 are entries 4 and 5.
        const std::array<int16_t, 64>& src =
            ci == 0 ? pic.At(col / 2, row / 2, (row % 2) * 2 + col % 2) : pic.At(col, row, 3 + ci);
        for (int i = 0; i < 64; ++i) rows[0][col][i] = src[i];
      }
    }
  // Takes the place of jpeg_start_compress and writes the coefficients as they are, with no
  // transform or rounding on the way.
  jpeg_write_coefficients(&c, arrays);
  jpeg_finish_compress(&c);
  std::vector<uint8_t> out(buf, buf + size);
  jpeg_destroy_compress(&c);
  // jpeg_mem_dest allocated this buffer with malloc and leaves it to the caller, so it is freed
  // once its bytes are copied.
  free(buf);
  return out;
}

std::vector<uint8_t> ReadJpegRgb(const std::vector<uint8_t>& jpeg, int& w, int& h) {
  jpeg_decompress_struct d;
  TJpegError err;
  d.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = ThrowOnError;
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&d, TRUE);
  // These choices belong between reading the header, which sets defaults, and starting to
  // decompress, which fixes them.
  d.dct_method = JDCT_ISLOW;
  d.do_fancy_upsampling = FALSE;
  d.out_color_space = JCS_RGB;
  jpeg_start_decompress(&d);
  w = static_cast<int>(d.output_width);
  h = static_cast<int>(d.output_height);
  std::vector<uint8_t> rgb(size_t(w) * h * 3);
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = rgb.data() + size_t(d.output_scanline) * w * 3;
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return rgb;
}

// Fills a picture's coefficients by block style.
void Fill(TCoefPicture& pic, std::mt19937& rng, int style) {
  std::uniform_int_distribution<int> any(-1023, 1023), small(-40, 40), pick(0, 9);
  for (auto& b : pic.blocks) {
    b.fill(0);
    // A negative style picks one per block. Picks 6 to 9 all reach the default case, so about four
    // blocks in ten are natural-looking.
    int s = style >= 0 ? style : pick(rng);
    switch (s) {
      case 0:  // DC only (the shortcut in both passes)
        b[0] = static_cast<int16_t>(any(rng));
        break;
      case 1:  // extremes everywhere
        for (auto& v : b) v = static_cast<int16_t>(pick(rng) < 5 ? -1023 : 1023);
        break;
      case 2:  // only the first row: columns take the shortcut, rows do not
        for (int i = 0; i < 8; ++i) b[i] = static_cast<int16_t>(small(rng));
        break;
      case 3:  // only the first column: rows take the shortcut
        for (int i = 0; i < 8; ++i) b[i * 8] = static_cast<int16_t>(small(rng));
        break;
      case 4:  // uniformly random over the whole range
        for (auto& v : b) v = static_cast<int16_t>(any(rng));
        break;
      case 5:  // all zero
        break;
      default: {  // natural-looking: decaying magnitudes
        b[0] = static_cast<int16_t>(any(rng) / 8);
        for (int i = 1; i < 64; ++i) {
          // The limit shrinks along the zig-zag order: 60 for i = 1, 30 for i = 4 and 3 for i =
          // 63.
          int range = std::max(1, 60 / (1 + i / 4));
          if (pick(rng) < 4) b[kZigZagToNatural[i]] = static_cast<int16_t>(std::uniform_int_distribution<int>(-range, range)(rng));
        }
        break;
      }
    }
  }
}

class BlockCodecExactness : public ::testing::Test {
 protected:
  // Runs once before the suite's first test, so the variable is in place before the suite makes
  // its first call to the library.
  static void SetUpTestSuite() {
    // The reference is the library's C code; its SIMD paths dequantise in
    // 16 bits and wrap on extreme coefficients.
    setenv("JSIMD_FORCENONE", "1", 1);
  }

  // Returns the number of differing bytes.
  static size_t Compare(TCoefPicture& pic, int quality, bool packed) {
    // Quality 10 becomes compression 3 and quality 90 becomes 11. WriteJpeg takes its tables for
    // the same quality, so both sides dequantise alike.
    std::vector<uint8_t> ours = OurStream(pic, quality / 10 + 2, packed);
    std::vector<uint8_t> rgba(size_t(pic.width) * pic.height * 4, 0);
    EXPECT_TRUE(DecodePicture(ours.data(), ours.size(), rgba.data(), size_t(pic.width) * 4, rgba.size()));
    int w = 0, h = 0;
    std::vector<uint8_t> ref = ReadJpegRgb(WriteJpeg(pic, quality), w, h);
    EXPECT_EQ(w, pic.width);
    EXPECT_EQ(h, pic.height);
    size_t diffs = 0;
    for (size_t i = 0; i < size_t(w) * h; ++i) {
      for (int c = 0; c < 3; ++c) diffs += rgba[i * 4 + c] != ref[i * 3 + c];
      // The JPEG has no alpha to compare with; these blocks must decode as fully opaque.
      diffs += rgba[i * 4 + 3] != 255;
    }
    return diffs;
  }
};

TEST_F(BlockCodecExactness, EveryBlockStyleAtEveryQuality) {
  std::mt19937 rng(1234);
  for (int style = 0; style <= 6; ++style)
    for (int quality = 10; quality <= 90; quality += 10) {
      SCOPED_TRACE(testing::Message() << "style " << style << " quality " << quality);
      TCoefPicture pic{48, 32, {}};
      // 48 x 32 pixels are 3 x 2 blocks of six entries each.
      pic.blocks.resize(size_t(3 * 2 * 6));
      Fill(pic, rng, style);
      // Qualities 20, 40, 60 and 80 go in packed and the odd tens unpacked, so both storage forms
      // are covered.
      EXPECT_EQ(Compare(pic, quality, quality % 20 == 0), 0u);
    }
}

TEST_F(BlockCodecExactness, MixedRandomPictures) {
  std::mt19937 rng(99);
  size_t bytes = 0;
  for (int round = 0; round < 12; ++round) {
    // Twelve rounds cover qualities 10 to 90 once and then 10, 20 and 30 again.
    int quality = 10 * (1 + round % 9);
    TCoefPicture pic{128, 96, {}};
    pic.blocks.resize(size_t(8 * 6 * 6));
    Fill(pic, rng, -1);
    EXPECT_EQ(Compare(pic, quality, true), 0u) << "round " << round;
    bytes += size_t(pic.width) * pic.height * 3;
  }
  RecordProperty("rgb_bytes_compared", static_cast<int>(bytes));
}

}  // namespace

namespace {

// Blocks whose coefficients all lie in the top-left 4 x 4 corner (zig-zag 0
// to 9) take their own transform; against the library with AVX2 allowed
// and with it off (the SSE2 transform).
TEST_F(BlockCodecExactness, CornerOnlyBlocksWithEitherTransform) {
  // The switch is global, so the destructor turns AVX2 back on for later tests, also when this one
  // ends early.
  struct TRestore {
    ~TRestore() { SetBlockCodecAvx2(true); }
  } restore;
  for (bool avx2 : {true, false}) {
    SetBlockCodecAvx2(avx2);
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> dc(-1023, 1023), ac(-300, 300), extent(2, 10);
    for (int quality = 10; quality <= 90; quality += 20) {
      SCOPED_TRACE(testing::Message() << "avx2 allowed " << avx2 << " quality " << quality);
      TCoefPicture pic{64, 48, {}};
      pic.blocks.resize(size_t(4 * 3 * 6));
      for (auto& b : pic.blocks) {
        b.fill(0);
        int n = extent(rng);
        // n is at most 10, which keeps i within 0 to 9. Dividing by 1 + i lets the values fall
        // off: up to 150 at i = 1 and up to 30 at i = 9.
        for (int i = 0; i < n; ++i) b[size_t(kZigZagToNatural[i])] = static_cast<int16_t>(i == 0 ? dc(rng) : ac(rng) / (1 + i));
      }
      EXPECT_EQ(Compare(pic, quality, true), 0u);
    }
  }
}

}  // namespace
