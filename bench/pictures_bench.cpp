// The picture codecs on full-screen pictures. Block codec: our decoder against
// libjpeg-turbo decoding a JPEG of the very same quantised coefficients
// (JDCT_ISLOW, no fancy upsampling, RGBA out) from memory. Run-length codec:
// output bytes per second against memcpy of the same size, and the packed
// decode against the way it was done before (zlib, bounds per pixel).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

// clang-format off
#include <jpeglib.h>
// clang-format on

#include "bench/bench_ratio.h"
#include "platform/test/test_platform.h"
#include "render/picture_codec.h"
#include "render/picture_tables.h"
#include "tools/tgpic/picture_encoder.h"

namespace {

// Both sides are multiples of 16, so the picture splits into 120 x 75 whole 16 x 16 blocks and no
// code here has to pad an edge.
constexpr int kW = 1920, kH = 1200, kQuality = 80;

// Builds a photo-like test picture from smooth gradients, sine texture and noise. The seed is
// fixed, so repeated runs measure the same pixels. The alpha branch draws no random numbers, so
// the colours are the same with and without alpha.
TRgbaImage Natural(bool withAlpha) {
  std::mt19937 rng(11);
  std::normal_distribution<double> noise(0, 2.0);
  TRgbaImage img{kW, kH, std::vector<uint8_t>(size_t(kW) * kH * 4, 255)};
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      double fx = double(x) / kW, fy = double(y) / kH;
      double t = 10 * std::sin(x * 0.31) * std::sin(y * 0.23) + 6 * std::sin(x * 0.05 + y * 0.07);
      uint8_t* p = img.At(x, y);
      p[0] = uint8_t(std::clamp(80 + 120 * fx + t + noise(rng), 0.0, 255.0));
      p[1] = uint8_t(std::clamp(110 + 70 * std::sin(fx * 6 + fy * 4) + t + noise(rng), 0.0, 255.0));
      p[2] = uint8_t(std::clamp(170 - 100 * fy + t + noise(rng), 0.0, 255.0));
      if (withAlpha) {
        // Alpha is 255 up to d = 0.4625, since (1.1 - 0.4625) * 400 = 255, and falls to 0 at d =
        // 1.1, which is reached at the middle of each side (0.5 * 2.2).
        double d = std::hypot(fx - 0.5, fy - 0.5) * 2.2;
        p[3] = uint8_t(
            std::clamp((1.1 - d) * 400, 0.0, 255.0));  // opaque middle, soft edge, clear corners
      }
    }
  return img;
}

// Quantised coefficients of the picture: 6 blocks per 16 x 16 block.
std::vector<std::array<int16_t, 64>> Coefficients(const TRgbaImage& img) {
  uint16_t luma[64], chroma[64];
  EncodeQuantTables(kQuality, luma, chroma);
  std::vector<std::array<int16_t, 64>> out;
  double y[256], cb[256], cr[256], s[64], c[64];
  for (int by = 0; by < kH / 16; ++by)
    for (int bx = 0; bx < kW / 16; ++bx) {
      for (int i = 0; i < 256; ++i) {
        const uint8_t* p = img.At(bx * 16 + i % 16, by * 16 + i / 16);
        // Full-range YCbCr as JPEG files use it, with chroma centred on 128.
        y[i] = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
        cb[i] = -0.168736 * p[0] - 0.331264 * p[1] + 0.5 * p[2] + 128;
        cr[i] = 0.5 * p[0] - 0.418688 * p[1] - 0.081312 * p[2] + 128;
      }
      // Transforms the samples now in s and appends the rounded quotients. Callers must fill s
      // first, and the order of the calls fixes the layout that OurPicture and Jpeg rely on: four
      // luma blocks, then cb, then cr.
      auto emit = [&](const uint16_t* q) {
        ForwardDct(s, c);
        std::array<int16_t, 64> b;
        for (int i = 0; i < 64; ++i) b[i] = int16_t(std::lround(c[i] / q[i]));
        out.push_back(b);
      };
      for (int k = 0; k < 4; ++k) {
        for (int i = 0; i < 64; ++i)
          s[i] = y[((k >> 1) * 8 + i / 8) * 16 + (k & 1) * 8 + i % 8] - 128;
        emit(luma);
      }
      for (const double* plane : {cb, cr}) {
        for (int i = 0; i < 64; ++i) {
          int cx = (i % 8) * 2, cy = (i / 8) * 2;
          // Halves the chroma in both directions by averaging 2 x 2 samples. For i = 9, cx and cy
          // are both 2, so entries 34, 35, 50 and 51 are averaged.
          s[i] = (plane[cy * 16 + cx] + plane[cy * 16 + cx + 1] + plane[cy * 16 + 16 + cx] +
                  plane[cy * 16 + 17 + cx]) /
                     4 -
                 128;
        }
        emit(chroma);
      }
    }
  return out;
}

// Wraps the coefficients in our picture format: the coded blocks are deflated with zlib and placed
// behind a 36-byte header. The six blocks of each group must be in the order Coefficients emits
// them.
std::vector<uint8_t> OurPicture(const std::vector<std::array<int16_t, 64>>& coef) {
  std::vector<uint8_t> s;
  for (size_t b = 0; b < coef.size(); b += 6) {
    s.push_back(0x80);
    for (int k = 0; k < 6; ++k) EncodeCoefficients(coef[b + k].data(), s);
  }
  s.push_back(0xF0);
  // compress2 takes the buffer's capacity in size and leaves the packed length there, so
  // everything below uses size and not z.size().
  uLongf size = compressBound(uLong(s.size()));
  std::vector<uint8_t> z(size);
  compress2(z.data(), &size, s.data(), uLong(s.size()), 9);
  std::vector<uint8_t> out(36, 0);
  // Writes n bytes of v, lowest byte first: the width 1920 (0x780) becomes 0x80, 0x07. Header
  // bytes that no call sets stay zero.
  auto put = [&](int at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out[size_t(at + i)] = uint8_t(v >> (8 * i));
  };
  put(8, kW, 2), put(10, kH, 2), put(24, uint32_t(s.size()), 4), put(28, uint32_t(size), 4);
  put(34, kQuality / 10 + 2, 2);
  out.insert(out.end(), z.begin(), z.begin() + long(size));
  return out;
}

// libjpeg does not expect error_exit to return, and its default handler ends the process. This one
// turns the library's message into an exception.
void ThrowOnError(j_common_ptr cinfo) {
  char msg[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, msg);
  throw std::runtime_error(msg);
}

// Stores the given coefficients as a JPEG without a transform or a new quantisation, so the JPEG
// decoder starts from the same numbers as ours and the comparison covers decoding alone.
std::vector<uint8_t> Jpeg(const std::vector<std::array<int16_t, 64>>& coef) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  err.error_exit = ThrowOnError;
  jpeg_create_compress(&c);
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  // With a null buffer libjpeg allocates one and may replace it as the output grows. buf and size
  // are final only after jpeg_finish_compress, and the buffer is then ours to free.
  jpeg_mem_dest(&c, &buf, &size);
  c.image_width = kW, c.image_height = kH, c.input_components = 3, c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_colorspace(&c, JCS_YCbCr);
  // Luma has twice the chroma resolution both ways, matching the four luma blocks per cb and cr
  // block.
  c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 2;
  const TQuantTables& q = QuantTables(kQuality);
  for (int t = 0; t < 2; ++t) {
    if (!c.quant_tbl_ptrs[t])
      c.quant_tbl_ptrs[t] = jpeg_alloc_quant_table(reinterpret_cast<j_common_ptr>(&c));
    // The file carries these tables, and the decoder multiplies the coefficients by them. Index i
    // must mean the same position here as in the coefficient blocks, as both are copied straight
    // across.
    for (int i = 0; i < 64; ++i) c.quant_tbl_ptrs[t]->quantval[i] = t ? q.chroma[i] : q.luma[i];
  }
  c.comp_info[1].quant_tbl_no = c.comp_info[2].quant_tbl_no = 1;
  c.optimize_coding = TRUE;
  jvirt_barray_ptr arrays[3];
  const int wb[3] = {kW / 8, kW / 16, kW / 16}, hb[3] = {kH / 8, kH / 16, kH / 16};
  // A request only registers the array; the memory exists after realize_virt_arrays, so all three
  // are requested before that call and accessed after it. Sizes are in blocks: 240 x 150 for luma,
  // 120 x 75 for each chroma plane.
  for (int ci = 0; ci < 3; ++ci)
    arrays[ci] = (*c.mem->request_virt_barray)(reinterpret_cast<j_common_ptr>(&c), JPOOL_IMAGE,
                                               TRUE, JDIMENSION(wb[ci]), JDIMENSION(hb[ci]),
                                               JDIMENSION(ci ? 1 : 2));
  (*c.mem->realize_virt_arrays)(reinterpret_cast<j_common_ptr>(&c));
  for (int ci = 0; ci < 3; ++ci)
    for (int row = 0; row < hb[ci]; ++row) {
      JBLOCKARRAY rows = (*c.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&c),
                                                      arrays[ci], JDIMENSION(row), 1, TRUE);
      for (int col = 0; col < wb[ci]; ++col) {
        // Maps a plane position back to the grouped order. Luma row 3, column 5 lies in group 1 *
        // 120 + 2 = 122 as its block 3, giving 122 * 6 + 3 = 735. For chroma, 3 + ci gives 4 for
        // cb and 5 for cr.
        size_t block = ci == 0
                           ? (size_t(row / 2) * (kW / 16) + col / 2) * 6 + (row % 2) * 2 + col % 2
                           : (size_t(row) * (kW / 16) + col) * 6 + 3 + ci;
        for (int i = 0; i < 64; ++i) rows[0][col][i] = coef[block][size_t(i)];
      }
    }
  jpeg_write_coefficients(&c, arrays);
  jpeg_finish_compress(&c);
  std::vector<uint8_t> out(buf, buf + size);
  jpeg_destroy_compress(&c);
  free(buf);
  return out;
}

// Decodes into rgba, which the caller must already have sized to kW * kH * 4 bytes, as rows are
// written through raw pointers.
void DecodeJpeg(const std::vector<uint8_t>& jpeg, std::vector<uint8_t>& rgba) {
  jpeg_decompress_struct d;
  jpeg_error_mgr err;
  d.err = jpeg_std_error(&err);
  err.error_exit = ThrowOnError;
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&d, TRUE);
  d.dct_method = JDCT_ISLOW;
  d.do_fancy_upsampling = FALSE;
  d.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&d);
  while (d.output_scanline < d.output_height) {
    JSAMPROW rows[16];
    for (int i = 0; i < 16; ++i)
      rows[i] = rgba.data() + size_t(d.output_scanline + unsigned(i)) * kW * 4;
    // The request is capped at the rows left, and libjpeg may deliver fewer than asked, so the
    // loop advances by output_scanline and not by 16.
    jpeg_read_scanlines(&d, rows, std::min(16u, d.output_height - d.output_scanline));
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
}

// Holds one picture in both formats, made from a single set of coefficients. The count of
// differing output bytes is only printed, so it has to be read along with the timings.
struct TBlockData {
  std::vector<uint8_t> ours, jpeg;
  TBlockData() {
    InstallTestPlatform();
    auto coef = Coefficients(Natural(false));
    ours = OurPicture(coef);
    jpeg = Jpeg(coef);
    // Both decodes must agree before their times mean anything.
    std::vector<uint8_t> a(size_t(kW) * kH * 4), b(a.size());
    DecodePicture(ours.data(), ours.size(), a.data(), size_t(kW) * 4, a.size());
    DecodeJpeg(jpeg, b);
    size_t diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff += a[i] != b[i];
    std::fprintf(stderr, "block q%d: ours %zu bytes, JPEG %zu bytes, differing output bytes: %zu\n",
                 kQuality, ours.size(), jpeg.size(), diff);
  }
};
// Built on the first call and then shared. The benchmarks call this before their timed loops,
// which keeps encoding out of the figures.
TBlockData& BlockData() {
  static TBlockData data;
  return data;
}

void BM_BlockDecodeOurs(benchmark::State& state) {
  TBlockData& d = BlockData();
  std::vector<uint8_t> out(size_t(kW) * kH * 4);
  for (auto _ : state) {
    DecodePicture(d.ours.data(), d.ours.size(), out.data(), size_t(kW) * 4, out.size());
    benchmark::DoNotOptimize(out.data());
  }
  // Throughput counts the RGBA output, 9,216,000 bytes per decode, not the packed input, so it can
  // be set beside the memcpy figure.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_BlockDecodeOurs)->Unit(benchmark::kMillisecond);

// The zlib stage alone: how much of our decode is inflating the stream.
void BM_BlockInflateOnly(benchmark::State& state) {
  TBlockData& d = BlockData();
  TPictureHeader h;
  ReadPictureHeader(d.ours.data(), d.ours.size(), h);
  std::vector<uint8_t> out;
  for (auto _ : state) {
    // The packed stream starts right after the 36-byte header.
    InflateExact(d.ours.data() + 36, size_t(h.packedSize), size_t(h.unpackedSize), out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_BlockInflateOnly)->Unit(benchmark::kMillisecond);

void BM_BlockDecodeLibjpegTurbo(benchmark::State& state) {
  TBlockData& d = BlockData();
  std::vector<uint8_t> out(size_t(kW) * kH * 4);
  for (auto _ : state) {
    DecodeJpeg(d.jpeg, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_BlockDecodeLibjpegTurbo)->Unit(benchmark::kMillisecond);

// Encodes each variant once, on first use, and keeps it in its own static slot, so the returned
// reference stays valid. Cropping is off so that the sprite keeps the full screen size the
// callers' buffers and pitch assume.
std::vector<uint8_t>& RleSprite(bool packed) {
  static std::vector<uint8_t> pics[2];
  std::vector<uint8_t>& pic = pics[packed];
  if (pic.empty()) {
    InstallTestPlatform();
    TPictureEncodeOptions o;
    o.crop = false;
    o.pack = packed;
    pic = EncodePicture(Natural(true), o);
    std::fprintf(stderr, "run-length sprite, %s: %zu bytes\n", packed ? "packed" : "unpacked",
                 pic.size());
  }
  return pic;
}

// arg 1: the stream zlib-packed as stored; 0: the codec alone.
void BM_RleDecode(benchmark::State& state) {
  std::vector<uint8_t>& pic = RleSprite(state.range(0) != 0);
  std::vector<uint8_t> out(size_t(kW) * kH * 4);
  for (auto _ : state) {
    DecodePicture(pic.data(), pic.size(), out.data(), size_t(kW) * 4, out.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_RleDecode)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Ratios in one run, candidates timed in turn (see bench_ratio.h): our
// decode against libjpeg-turbo in wall and whole-process CPU time: as the
// game decodes (inflated first, rows split over two threads), on one thread
// alone (what one core does), and with the stream inflated on a second
// thread while one thread decodes (the older switch).
void BM_BlockRatios(benchmark::State& state) {
  TBlockData& d = BlockData();
  std::vector<uint8_t> out(size_t(kW) * kH * 4);
  // The switches outlive this benchmark, so their values are saved here and put back after the
  // timing; otherwise later decodes would run with the last candidate's setting.
  const bool ahead = BlockInflateAhead(), split = BlockSplitRows();
  auto ours = [&](bool inflateAhead, bool splitRows) {
    // The two flags are captured by copy because they are parameters of the outer lambda and are
    // gone when the candidate runs. Each candidate sets both switches itself, as the candidates
    // take turns within a round.
    return [&, inflateAhead, splitRows] {
      SetBlockInflateAhead(inflateAhead);
      SetBlockSplitRows(splitRows);
      DecodePicture(d.ours.data(), d.ours.size(), out.data(), size_t(kW) * 4, out.size());
      benchmark::DoNotOptimize(out.data());
    };
  };
  std::vector<TRatioTimes> t;
  for (auto _ : state)
    t = TimeSideBySide({[&] { DecodeJpeg(d.jpeg, out); }, ours(false, true), ours(false, false),
                        ours(true, false)},
                       15, 8);
  SetBlockInflateAhead(ahead);
  SetBlockSplitRows(split);
  // Indices follow the candidate list: 0 is libjpeg-turbo, 1 split rows, 2 one thread, 3 inflating
  // ahead. A ratio below 1 means ours is faster: 6 ms against 8 ms gives 0.75. The CPU ratios add
  // up the time of all threads.
  state.counters["jpeg_ms"] = t[0].wallMs;
  state.counters["two_core_wall_x"] = t[1].wallMs / t[0].wallMs;
  state.counters["two_core_cpu_x"] = t[1].cpuMs / t[0].cpuMs;
  state.counters["one_core_x"] = t[2].cpuMs / t[0].cpuMs;
  state.counters["one_thread_wall_x"] = t[2].wallMs / t[0].wallMs;
  state.counters["ahead_wall_x"] = t[3].wallMs / t[0].wallMs;
  state.counters["ahead_cpu_x"] = t[3].cpuMs / t[0].cpuMs;
}
BENCHMARK(BM_BlockRatios)->Iterations(1)->Unit(benchmark::kMillisecond);

// The packed sprite decode as it was before: inflate with zlib, then the
// codec checking the row and picture end on every pixel of a run.
bool OldRleDecode(const uint8_t* picture, size_t size, uint8_t* dest, size_t pitch,
                  size_t destSize) {
  TPictureHeader h;
  if (!ReadPictureHeader(picture, size, h)) return false;
  // Kept between calls so that repeated decodes reuse the memory; this also means that two threads
  // must not run the function at once.
  static std::vector<uint8_t> stream;
  stream.resize(size_t(h.unpackedSize));
  uLongf length = uLongf(h.unpackedSize);
  if (uncompress(stream.data(), &length, picture + 36, uLong(h.packedSize)) != Z_OK) return false;
  const size_t pictureEnd = std::min(pitch * size_t(h.pixelHeight), destSize);
  size_t cursor = 0, rowEnd = pitch, in = 0;
  auto put = [&](uint8_t r, uint8_t g, uint8_t b) {
    // Alpha travels in the low bits of the colour bytes, in steps of 8. Low bits 2 in r, 1 in b
    // and 0 in g give 128 + 16 = 144. With all of them set the sum is 248, which is raised to 255
    // for full opacity.
    int a = (r & 3) * 64 + (b & 3) * 16 + (g & 1) * 8;
    uint8_t* p = dest + cursor;
    p[0] = r, p[1] = g, p[2] = b, p[3] = uint8_t(a == 248 ? 255 : a);
  };
  while (in < stream.size()) {
    uint8_t x = stream[in++];
    // The top two bits choose the operation and the low five hold the count. Bit 0x20 adds a
    // second count byte: 0x61 followed by 44 is operation 1 with n = 256 + 44 = 300.
    size_t n = x & 0x1F;
    if (x & 0x20) n = n * 256 + stream[in++];
    switch (x >> 6) {
      case 0:
        // Skipped pixels keep what dest already held. A skip that reaches the end of the row ends
        // the whole decode, still as a success; moving to another row is left to the last
        // operation.
        cursor += n * 4;
        if (cursor >= rowEnd || cursor >= pictureEnd) return true;
        break;
      case 1:
        for (size_t i = 0; i < n; ++i) {
          // Literal pixels, three stream bytes each. The checks are repeated for each pixel, which
          // is the cost this older version is kept to show.
          if (stream.size() - in < 3 || cursor + 4 > rowEnd || cursor + 4 > pictureEnd) return true;
          put(stream[in], stream[in + 1], stream[in + 2]);
          in += 3, cursor += 4;
        }
        break;
      case 2: {
        uint8_t r = stream[in], g = stream[in + 1], b = stream[in + 2];
        in += 3;
        for (size_t i = 0; i < n; ++i) {
          if (cursor + 4 > rowEnd || cursor + 4 > pictureEnd) return true;
          put(r, g, b);
          cursor += 4;
        }
        break;
      }
      default:
        if (n == 0) return true;
        // n = 1 goes to the start of the next row, and larger counts skip whole rows. With a pitch
        // of 7680, n = 3 from row 0 gives 7680 + 2 * 7680 = 23040, the start of row 3.
        cursor = rowEnd + (n - 1) * pitch;
        if (cursor >= pictureEnd) return true;
        rowEnd = cursor + pitch;
    }
  }
  return true;
}

// Times the older decode against the current one on the packed sprite. Each runs once untimed
// first, into zero-filled buffers, so that the outputs can be compared byte for byte.
void BM_RleRatio(benchmark::State& state) {
  std::vector<uint8_t>& pic = RleSprite(true);
  std::vector<uint8_t> a(size_t(kW) * kH * 4), b(a.size());
  OldRleDecode(pic.data(), pic.size(), a.data(), size_t(kW) * 4, a.size());
  DecodePicture(pic.data(), pic.size(), b.data(), size_t(kW) * 4, b.size());
  if (a != b) state.SkipWithError("the two decodes differ");
  std::vector<TRatioTimes> t;
  for (auto _ : state)
    t = TimeSideBySide(
        {[&] { OldRleDecode(pic.data(), pic.size(), a.data(), size_t(kW) * 4, a.size()); },
         [&] { DecodePicture(pic.data(), pic.size(), b.data(), size_t(kW) * 4, b.size()); }},
        11, 3);
  state.counters["before_ms"] = t[0].wallMs;
  state.counters["now_ms"] = t[1].wallMs;
  state.counters["now_x"] = t[1].wallMs / t[0].wallMs;
}
BENCHMARK(BM_RleRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MemcpySameSize(benchmark::State& state) {
  std::vector<uint8_t> in(size_t(kW) * kH * 4, 1), out(in.size());
  for (auto _ : state) {
    std::memcpy(out.data(), in.data(), in.size());
    benchmark::DoNotOptimize(out.data());
    // Makes the compiler treat the copied bytes as read, so that it cannot drop the copy as
    // unused.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_MemcpySameSize)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
