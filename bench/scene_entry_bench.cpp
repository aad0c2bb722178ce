// Entering each location scene of the episode as a player does (the scene
// change of the game: scene file parse, start script, picture decode and
// upload, the first frame drawn and read back) against a minimal GL program
// of its own in the same window: it reads, inflates and decodes the same
// pictures with the same codecs, uploads each as a fresh texture, draws them
// blended in one frame and reads the frame back.
//
// Between entries the game runs untimed until it is idle (scripts done or
// waiting, the interface interactive), clicking wherever a script waits for
// a click, so that no intro card or fade of one scene stays over the next.
// Before each entry the cache lets go of every picture no scene holds, so
// that each entry decodes its pictures as a first visit does.
//
// Counters: <Scene>_ms (entry), <Scene>_full_ms (the minimal program),
// <Scene>_vs_full_x (their wall-time ratio, medians over the rounds) and
// worst_vs_full_x; <Scene>_vs_full_cpu_x the same in processor time. Goal:
// at most 1.1 x for every scene.
// Usage: SDL_VIDEODRIVER=offscreen bench_scene_entry [--game=DIR]
//        [--rounds=N] [benchmark options]
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/engine_hooks.h"
#include "engine/engine_tick.h"
#include "engine/event_queue.h"
#include "engine/init_engine.h"
#include "engine/main_loop.h"
#include "episode/registrations.h"
#include "persist/save_file.h"
#include "platform/sdl/sdl_platform.h"
#include "render/picture_animation.h"
#include "render/picture_codec.h"
#include "render/picture_header.h"
#include "resources/resource_cache.h"
#include "resources/resource_manager.h"
#include "runtime/engine_runtime.h"
#include "runtime/play_queries.h"
#include "script/script_registry.h"
#include "ui/adv_interface.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string g_game = "build/game";
int g_rounds = 5;
constexpr int kWidth = 960, kHeight = 600;
const char* const kScenes[] = {"Byt",   "PredBytem", "VersackoPark", "Prehlidka",
                               "Satna", "Kancelar",  "Doma"};

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Processor time of the whole process (llvmpipe's threads included).
double CpuMs(std::clock_t a, std::clock_t b) { return 1000.0 * double(b - a) / CLOCKS_PER_SEC; }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The picture files whose decoded pictures the cache holds.
std::set<int> LoadedPictures() {
  std::set<int> ids;
  for (const CResourceItem* item : ResourceCache().Items())
    if (const CResourceBase* owner = item->Owner()) {
      const CResourceFile* f = ResourceManager().File(owner->FileId());
      if (f && (f->type == 1 || f->type == 2)) ids.insert(owner->FileId());
    }
  return ids;
}

// Lets go of the decoded pictures of files nobody holds (the pictures of the
// scenes left), as an eviction would.
void LetGoOfUnheldPictures() {
  for (;;) {
    CResourceItem* drop = nullptr;
    for (const CResourceItem* item : ResourceCache().Items()) {
      const CResourceBase* owner = item->Owner();
      const CResourceFile* f = owner ? ResourceManager().File(owner->FileId()) : nullptr;
      if (f && f->refCount == 0 && !item->locked) {
        drop = const_cast<CResourceItem*>(item);
        break;
      }
    }
    if (!drop) break;
    ResourceCache().Destroy(drop);
  }
  ResourceCache().FlushReleaseQueue();
}

// Ticks the game until it is idle, clicking for scripts that wait for one.
void Settle() {
  for (int frame = 0; frame < 3000; ++frame) {
    DrawAndPresentFrame();
    if (ScriptWaitsForClick()) {
      InputEvent press{EventLeftPressed, 960, 600, 0}, release{EventLeftReleased, 960, 600, 0};
      AdvInterface()->HandleEvent(press);
      DrawAndPresentFrame();
      AdvInterface()->HandleEvent(release);
      continue;
    }
    if (frame > 10 && BusyScripts().empty() && BusyDelayedCalls().empty() &&
        UnsettledInterface().empty() && BusyHero().empty()) {
      glFinish();
      return;
    }
  }
  fprintf(stderr, "bench_scene_entry: the game did not settle in %s: %s%s%s%s\n",
          CurrentSceneName().c_str(), BusyScripts().c_str(), BusyDelayedCalls().c_str(),
          UnsettledInterface().c_str(), BusyHero().c_str());
}

struct TDecoded {
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
};

bool DecodeStored(const uint8_t* picture, size_t size, TDecoded& out) {
  TPictureHeader header;
  if (!ReadPictureHeader(picture, size, header) || header.pixelWidth <= 0 ||
      header.pixelHeight <= 0)
    return false;
  out.width = header.pixelWidth;
  out.height = header.pixelHeight;
  const size_t pitch = size_t(out.width) * 4;
  out.pixels.assign(pitch * size_t(out.height), 0);
  return DecodePicture(picture, size, out.pixels.data(), pitch, out.pixels.size());
}

// The minimal program: read, inflate, decode (animations their first frame,
// the one drawn on entry), upload each picture as a fresh texture, draw them
// all blended over the window scaled from the logical 1920 x 1200 screen,
// read the frame back. Returns its milliseconds.
double FullBaseline(const std::vector<int>& ids, std::vector<uint8_t>& readBack) {
  std::vector<GLuint> names;
  std::vector<std::pair<int, int>> sizes;
  const Clock::time_point t0 = Clock::now();
  for (int id : ids) {
    int size = 0;
    std::unique_ptr<uint8_t[]> bytes = ResourceManager().ReadRaw(id, &size);
    if (!bytes || size <= 0) continue;
    TDecoded picture;
    bool ok = false;
    if (ResourceManager().File(id)->type == 2) {
      ok = DecodeStored(bytes.get(), size_t(size), picture);
    } else {
      CAnimationFile animation;
      std::vector<uint8_t> frame;
      ok = animation.OpenMemory(bytes.get(), size_t(size)) && animation.ReadFrame(0, frame) &&
           DecodeStored(frame.data(), frame.size(), picture);
    }
    if (!ok) continue;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture.width, picture.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, picture.pixels.data());
    names.push_back(name);
    sizes.push_back({picture.width, picture.height});
  }
  glViewport(0, 0, kWidth, kHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 1920, 1200, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  for (size_t i = 0; i < names.size(); ++i) {
    glBindTexture(GL_TEXTURE_2D, names[i]);
    const float w = float(sizes[i].first), h = float(sizes[i].second);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex2f(0, 0);
    glTexCoord2f(1, 0), glVertex2f(w, 0);
    glTexCoord2f(1, 1), glVertex2f(w, h);
    glTexCoord2f(0, 1), glVertex2f(0, h);
    glEnd();
  }
  readBack.resize(size_t(kWidth) * kHeight * 4);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, readBack.data());
  const double ms = Ms(t0, Clock::now());
  glBindTexture(GL_TEXTURE_2D, 0);
  if (!names.empty()) glDeleteTextures(GLsizei(names.size()), names.data());
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  return ms;
}

void BM_SceneEntry(benchmark::State& state) {
  std::unique_ptr<IPlatform> platform = CreateSdlPlatform();
  SetPlatform(platform.get());
  char userTemplate[] = "/tmp/bench_scene_entry_XXXXXX";
  const char* user = mkdtemp(userTemplate);
  InstallEngineRuntime();
  // The automatic savegames of the scene entries go to the temporary folder.
  SetSaveFolder(user ? user : "/tmp");
  TInitEngine init;
  init.gameDir = g_game.c_str();
  init.userDir = user ? user : "/tmp";
  init.language = "ENG";
  init.width = kWidth;
  init.height = kHeight;
  if (platform->CreateGLWindow("Dorno 7 Extra", init.width, init.height, 32) != 1)
    return state.SkipWithError("no GL window");
  InitEngine(init);
  if (!AdvInterface()) return state.SkipWithError("the game folder holds no episode");
  // A new game begins in Doma; its first visit's card is clicked through.
  CScriptScene* start = FindScriptScene("Doma");
  if (!start) return state.SkipWithError("no scene Doma");
  AdvInterface()->EnterScene(start, nullptr, nullptr);
  Settle();

  std::map<std::string, std::vector<double>> entry, full, ratio, cpuRatio;
  std::map<std::string, size_t> files;
  std::vector<uint8_t> pixels, baselinePixels;
  for (auto _ : state)
    for (int round = 0; round < g_rounds; ++round)
      for (const char* name : kScenes) {
        CScriptScene* scene = FindScriptScene(name);
        if (!scene) continue;
        LetGoOfUnheldPictures();
        const std::set<int> before = LoadedPictures();
        const Clock::time_point t0 = Clock::now();
        const std::clock_t cpu0 = std::clock();
        AdvInterface()->EnterScene(scene, nullptr, nullptr);
        const Clock::time_point t1 = Clock::now();
        if (EngineHooks().frameStarting) EngineHooks().frameStarting();
        TickEngine();
        const Clock::time_point t2 = Clock::now();
        int w = 0, h = 0;
        ReadBackBuffer(pixels, w, h);  // waits for the frame to be drawn
        const double ms = Ms(t0, Clock::now());
        const double cpuMs = CpuMs(cpu0, std::clock());
        if (EngineHooks().frameDrawn) EngineHooks().frameDrawn();
        platform->SwapBuffers();
        if (getenv("TG_BENCH_STEPS"))
          fprintf(stderr, "%s: enter %.1f tick %.1f read %.1f\n", name, Ms(t0, t1), Ms(t1, t2),
                  Ms(t2, Clock::now()));
        std::vector<int> added;
        for (int id : LoadedPictures())
          if (!before.count(id)) added.push_back(id);
        const std::clock_t cpu1 = std::clock();
        const double baseline = FullBaseline(added, baselinePixels);
        const double baselineCpu = CpuMs(cpu1, std::clock());
        cpuRatio[name].push_back(baselineCpu > 0 ? cpuMs / baselineCpu : 0);
        entry[name].push_back(ms);
        full[name].push_back(baseline);
        ratio[name].push_back(baseline > 0 ? ms / baseline : 0);
        files[name] = added.size();
        Settle();
      }
  double worst = 0;
  for (const char* name : kScenes) {
    if (!entry.count(name)) continue;
    const double r = Median(ratio[name]);
    worst = std::max(worst, r);
    state.counters[std::string(name) + "_ms"] = Median(entry[name]);
    state.counters[std::string(name) + "_full_ms"] = Median(full[name]);
    state.counters[std::string(name) + "_vs_full_x"] = r;
    state.counters[std::string(name) + "_vs_full_cpu_x"] = Median(cpuRatio[name]);
    state.counters[std::string(name) + "_pictures"] = double(files[name]);
    printf("%-14s entry %7.1f ms  full %7.1f ms  %5.2f x (cpu %5.2f x)  %zu pictures\n", name,
           Median(entry[name]), Median(full[name]), r, Median(cpuRatio[name]), files[name]);
  }
  state.counters["worst_vs_full_x"] = worst;
  platform->KillGLWindow();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && !strncmp(argv[i], "--game=", 7))
      g_game = argv[i] + 7;
    else if (i > 0 && !strncmp(argv[i], "--rounds=", 9))
      g_rounds = std::max(1, atoi(argv[i] + 9));
    else if (i > 0 && argv[i][0] != '-')
      g_game = argv[i];  // the older positional GAMEDIR
    else
      rest.push_back(argv[i]);
  }
  int count = int(rest.size());
  benchmark::Initialize(&count, rest.data());
  benchmark::RegisterBenchmark("BM_SceneEntry", BM_SceneEntry)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
