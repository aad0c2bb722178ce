// File-table look-ups and loading a large packed file against plain zlib.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "platform/test/test_platform.h"
#include "resources/resource_manager.h"
#include "tools/tgpack/archive_writer.h"

namespace {

// Times finding files by name, loading one 16 MB packed file, and zlib alone on that file's packed
// bytes. The benchmarks share one fixture, built by the first that asks for it: it writes two
// archives to a temporary folder, opens them through CResourceManager, and keeps the names, the
// big file's id and its packed bytes. The folder is removed at normal exit.
constexpr int kNames = 20000;
constexpr size_t kBigSize = 16 * 1024 * 1024;

std::string Folder() {
  static std::string folder = [] {
    std::random_device rd;
    auto path =
        std::filesystem::temp_directory_path() / ("bench_resources-" + std::to_string(rd()));
    std::filesystem::create_directories(path);
    return path.string();
  }();
  return folder;
}

// The number i is part of the name, so names stay unique though the folders repeat every 97: i =
// 100 gives \Scenes\Scene003\Object00100.pic.
std::string NameOf(int i) {
  char name[64];
  snprintf(name, sizeof name, "\\Scenes\\Scene%03d\\Object%05d.pic", i % 97, i);
  return name;
}

// Picture-like bytes: smooth gradients with a little noise.
std::vector<uint8_t> BigData() {
  std::vector<uint8_t> data(kBigSize);
  uint32_t seed = 12345;
  for (size_t i = 0; i < data.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    // The gradient climbs one step per 16 bytes and restarts every 4096; noise of 0 to 7 is added
    // and the sum wraps, so 255 + 7 is stored as 6.
    data[i] = static_cast<uint8_t>((i % 4096) / 16 + ((seed >> 16) & 7));
  }
  return data;
}

struct TFixture {
  TFixture() {
    InstallTestPlatform();
    // Two archives of 10,000 names each: one index of 20,000 such names
    // would pass the format's 1,000,000-byte limit.
    std::vector<TArchiveEntry> entries[2];
    for (int i = 0; i < kNames; ++i)
      entries[i % 2].push_back({NameOf(i), 0, {{{static_cast<uint8_t>(i)}, false}}});
    entries[1].push_back({"\\Big.bin", 0, {{BigData(), true}}});
    std::string error;
    WriteFileBytes(Folder() + "/resource.res", WriteArchive({}, entries[0]), error);
    WriteFileBytes(Folder() + "/resource.gra", WriteArchive({}, entries[1]), error);
    rm.Open(Folder(), nullptr, 0, 800, 600);
    for (int i = 0; i < kNames; ++i) names.push_back(NameOf(i));
    big = rm.FindFile("\\Big.bin");
    const CResourceFile* file = rm.File(big);
    // Catches failed writes as well: the 20000 names and the big file must all be listed.
    if (rm.FileCount() != kNames + 1 || !file) {
      fprintf(stderr, "archives not read\n");
      exit(1);
    }
    packed.resize(file->packedSize);
    // Read as they lie in the archive, so that the zlib runs need no file access.
    rm.Archive(file->archive)->ReadAt(file->offset, packed.data(), packed.size());
  }
  // Folder()'s string was completed inside the constructor, so it is destroyed after the fixture
  // and still holds the path here.
  ~TFixture() { std::filesystem::remove_all(Folder()); }
  CResourceManager rm;
  std::vector<std::string> names;
  int big = -1;
  std::vector<uint8_t> packed;
};

TFixture& Fixture() {
  static TFixture fixture;
  return fixture;
}

void BM_FindFile(benchmark::State& state) {
  TFixture& f = Fixture();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.rm.FindFile(f.names[i].c_str()));
    // 7919 shares no factor with 20000, so each name comes up once before any repeats, in
    // scattered order: 0, 7919, 15838, 3757.
    i = i + 7919 < f.names.size() ? i + 7919 : i + 7919 - f.names.size();
  }
}
BENCHMARK(BM_FindFile)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_AttachDetach16MB(benchmark::State& state) {
  TFixture& f = Fixture();
  for (auto _ : state) {
    int size = 0;
    benchmark::DoNotOptimize(f.rm.Attach(f.big, &size));
    f.rm.Detach(f.big);
  }
  // Counts unpacked bytes, as the zlib benchmark does, so the two rates compare directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBigSize);
  state.counters["packed_bytes"] = static_cast<double>(f.packed.size());
}
BENCHMARK(BM_AttachDetach16MB)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The same inflate straight from memory into a freshly allocated buffer, as
// the loader must allocate one too.
void BM_ZlibUncompress16MB(benchmark::State& state) {
  TFixture& f = Fixture();
  for (auto _ : state) {
    // Plain new leaves the bytes unset; make_unique would add the cost of zeroing 16 MB.
    std::unique_ptr<uint8_t[]> out(new uint8_t[kBigSize + 1]);
    // Capacity going in, length coming out, so it is set again each time. The spare byte lets an
    // output one byte too long show up as a wrong size.
    uLongf size = kBigSize + 1;
    int rc = uncompress(out.get(), &size, f.packed.data(), static_cast<uLong>(f.packed.size()));
    if (rc != Z_OK || size != kBigSize) state.SkipWithError("uncompress failed");
    benchmark::DoNotOptimize(out.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBigSize);
}
BENCHMARK(BM_ZlibUncompress16MB)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// Attach (archive to bytes) against zlib's uncompress of the same packed
// bytes already in memory, timed in turn in one run.
void BM_AttachRatio(benchmark::State& state) {
  TFixture& f = Fixture();
  std::vector<TRatioTimes> t;
  for (auto _ : state)
    t = TimeSideBySide({[&] {
                          std::unique_ptr<uint8_t[]> out(new uint8_t[kBigSize + 1]);
                          uLongf size = kBigSize + 1;
                          uncompress(out.get(), &size, f.packed.data(), uLong(f.packed.size()));
                          benchmark::DoNotOptimize(out.get());
                        },
                        [&] {
                          int size = 0;
                          benchmark::DoNotOptimize(f.rm.Attach(f.big, &size));
                          f.rm.Detach(f.big);
                        }},
                       11, 2);
  state.counters["uncompress_ms"] = t[0].wallMs;
  state.counters["attach_ms"] = t[1].wallMs;
  // Above 1 the loader is slower: 12 ms against 10 ms gives 1.2.
  state.counters["attach_x"] = t[1].wallMs / t[0].wallMs;
}
BENCHMARK(BM_AttachRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
