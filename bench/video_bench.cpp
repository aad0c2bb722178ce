// Playing a 1920x1080 WMV2 clip (2 s at 25 frames a second, moving
// patterns, made by the project's encoder in the same run): the player's
// pipeline (the clip decoder's thread decoding and converting to RGBA, each
// picture uploaded into the player's texture) against a plain loop of
// libavcodec decoding and sws_scale to RGBA of the same clip, nothing else.
// Goal: the player at most 1.1 x the plain loop, the median over rounds
// that run the two in turn (counter "interleaved_x").

#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/video_codec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {
constexpr int kW = 1920, kH = 1080, kFrames = 50;

struct TSetup {
  std::string clip;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  GLuint texture = 0;
  bool ok = false;
};

TSetup& Setup() {
  static TSetup& s = *new TSetup;
  static bool made = false;
  if (made) return s;
  made = true;
  s.clip = "/tmp/tg-bench-video-" + std::to_string(getpid()) + ".wmv";
  TClipEncodeSpec spec;
  spec.width = kW;
  spec.height = kH;
  spec.fps = 25;
  spec.kbps = 8000;
  for (int f = 0; f < kFrames; ++f) {
    TClipEncodeSpec::TPicture picture;
    picture.rgba.resize(size_t(kW) * kH * 4);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        uint8_t* p = &picture.rgba[(size_t(y) * kW + x) * 4];
        p[0] = uint8_t((x + f * 12) & 255);
        p[1] = uint8_t(((x / 64 + y / 64 + f) & 1) * 160 + 40);
        p[2] = uint8_t((y * 2 + f * 7) & 255);
        p[3] = 255;
      }
    spec.pictures.push_back(std::move(picture));
  }
  std::string error;
  if (!EncodeClip(spec, s.clip, error)) {
    fprintf(stderr, "encode: %s\n", error.c_str());
    return s;
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return s;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  s.window = SDL_CreateWindow("bench", 0, 0, 640, 360, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!s.window || !(s.context = SDL_GL_CreateContext(s.window))) return s;
  glGenTextures(1, &s.texture);
  glBindTexture(GL_TEXTURE_2D, s.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2048, 2048, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  s.ok = true;
  return s;
}

// Decode and convert every frame with libavcodec and swscale, one thread.
int PlainDecode(const std::string& path, std::vector<uint8_t>& rgba) {
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return -1;
  avformat_find_stream_info(format, nullptr);
  int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const AVCodec* decoder = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
  AVCodecContext* codec = avcodec_alloc_context3(decoder);
  avcodec_parameters_to_context(codec, format->streams[index]->codecpar);
  avcodec_open2(codec, decoder, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  SwsContext* sws = nullptr;
  int frames = 0;
  auto drain = [&] {
    while (avcodec_receive_frame(codec, frame) == 0) {
      sws = sws_getCachedContext(sws, frame->width, frame->height, AVPixelFormat(frame->format),
                                 frame->width, frame->height, AV_PIX_FMT_RGBA, SWS_BILINEAR,
                                 nullptr, nullptr, nullptr);
      rgba.resize(size_t(frame->width) * frame->height * 4);
      uint8_t* planes[1] = {rgba.data()};
      int pitches[1] = {frame->width * 4};
      sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, pitches);
      ++frames;
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == index && avcodec_send_packet(codec, packet) >= 0) drain();
    av_packet_unref(packet);
  }
  avcodec_send_packet(codec, nullptr);
  drain();
  sws_freeContext(sws);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&codec);
  avformat_close_input(&format);
  return frames;
}

// The player's pipeline once through the clip; returns the pictures shown.
int PlayerDecodeConvertUpload(TSetup& s) {
  std::string error;
  std::unique_ptr<IClipDecoder> decoder = OpenClipDecoder(s.clip, error);
  if (!decoder) return -1;
  int frames = 0;
  TVideoPicture picture;
  int64_t time = 0;
  glBindTexture(GL_TEXTURE_2D, s.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (;;) {
    if (decoder->NextPicture(picture)) {
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE,
                      picture.rgba.data());
      ++frames;
    } else if (decoder->Finished() && !decoder->PeekPictureTime(time)) {
      break;
    } else {
      decoder->WaitForData(100);
    }
  }
  glFinish();
  return frames;
}

double Seconds(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Rounds of one plain run then one player run, so that a busy machine slows
// both alike; each round gives a ratio and the counter is their median.
void BM_PlayerAgainstPlainInterleaved(benchmark::State& state) {
  TSetup& s = Setup();
  if (!s.ok) return state.SkipWithError("no clip or no GL context");
  std::vector<uint8_t> rgba;
  int plainFrames = 0, playerFrames = 0;
  std::vector<double> ratios, plain, player;
  for (auto _ : state) {
    for (int round = 0; round < 9; ++round) {
      const double a = Seconds([&] { plainFrames = PlainDecode(s.clip, rgba); });
      benchmark::DoNotOptimize(rgba.data());
      const double b = Seconds([&] { playerFrames = PlayerDecodeConvertUpload(s); });
      plain.push_back(a);
      player.push_back(b);
      ratios.push_back(b / a);
    }
  }
  if (plainFrames != kFrames || playerFrames != kFrames)
    return state.SkipWithError("a decode lost pictures");
  std::vector<double> sorted = ratios;
  std::sort(sorted.begin(), sorted.end());
  state.counters["frames"] = playerFrames;
  state.counters["plain_ms"] = 1000 * Median(plain);
  state.counters["player_ms"] = 1000 * Median(player);
  state.counters["interleaved_x"] = Median(ratios);
  state.counters["lowest_x"] = sorted.front();
  state.counters["highest_x"] = sorted.back();
}
}  // namespace

BENCHMARK(BM_PlayerAgainstPlainInterleaved)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_MAIN();
