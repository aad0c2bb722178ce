/*
 * Plays sounds through the voices of an audio device, in two ways. RIFF data is parsed and loaded
 * into a voice as soon as it is opened, and the calling thread drives that voice directly. Other
 * data is taken as Ogg Vorbis: opening only fills a slot, Play raises a request, and the next
 * decoder pass creates the voice, fills it ahead of the play cursor and tops it up until the end
 * or a stop request frees the slot. While the decoder thread runs, the main thread leaves a
 * stream's voice and decoder alone and talks to it through the slot's atomics.
 */
#include "audio/audio_output.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <thread>

#include "audio/wav_file.h"
#include "platform/audio_device.h"
#include "platform/crash_signals.h"

// Each 2000 of attenuation divides the amplitude by ten: -2000 gives 0.1 and -600 about 0.5.
// Positive values are cut to full gain, so nothing is amplified.
float AttenuationToGain(int attenuation) {
  if (attenuation >= 0) return 1.0f;
  return static_cast<float>(std::pow(10.0, attenuation / 2000.0));
}

namespace {

struct TWavSlot {
  std::unique_ptr<IAudioVoice> voice;
  double bytesPerMs = 0;
};

// The main thread writes data and the flags' initial values before it sets
// `active`; from then on the decoder thread owns everything below the atomics
// and clears `active` last when it frees the slot.
struct TStreamSlot {
  std::atomic<uint8_t> active{0};
  std::atomic<uint8_t> playRequest{0};
  std::atomic<uint8_t> stopRequest{0};
  std::atomic<uint8_t> loop{0};
  std::atomic<int> requestedAttenuation{0};
  std::atomic<int> positionMs{0};
  std::atomic<int64_t> ahead{-1};
  int generation = -1;  // main thread only: counted up at each open

  std::vector<uint8_t> data;
  std::unique_ptr<IAudioVoice> voice;
  OggVorbis_File decoder;
  bool decoderOpen = false;
  int appliedAttenuation = 0;
  // Includes the silence queued behind the end, which totalDecoded leaves out; RunStream needs
  // both to tell when the real sound is over.
  uint64_t written = 0;           // bytes handed to the voice
  uint64_t totalDecoded = 0;      // real (not silence) bytes decoded
  uint64_t decodedSinceOpen = 0;  // since the decoder was last opened
  int blockAlign = 4;
  double bytesPerMs = 176.4;
};

// Also serves as the rewind: a loop closes the decoder and opens it again on the same bytes, so
// data must stay until the stream is released.
bool OpenDecoder(TStreamSlot& s) {
  // The whole file is the decoder's initial data; without callbacks it never
  // reads, seeks or tells.
  ov_callbacks none = {nullptr, nullptr, nullptr, nullptr};
  if (ov_open_callbacks(nullptr, &s.decoder, reinterpret_cast<const char*>(s.data.data()),
                        static_cast<long>(s.data.size()), none) != 0)
    return false;
  s.decoderOpen = true;
  s.decodedSinceOpen = 0;
  return true;
}

void CloseDecoder(TStreamSlot& s) {
  if (s.decoderOpen) ov_clear(&s.decoder);
  s.decoderOpen = false;
}

}  // namespace

struct CAudioOutput::TImpl {
  std::unique_ptr<IAudioDevice> device;
  TWavSlot wav[kWavSlots];
  TStreamSlot streams[kStreamSlots];
  bool toppedUpThisPass = false;  // decoder thread only
  // The slot a stream handle addresses; none when the handle is stale.
  TStreamSlot* Stream(int handle) {
    // Handle 130 is slot 2, generation 1: (130 - 64) % 64 = 2 and (130 - 64) / 64 = 1. Once that
    // slot is opened again its generation is 2, and 130 yields nullptr.
    if (!IsStreamHandle(handle)) return nullptr;
    TStreamSlot& s = streams[StreamSlotOf(handle)];
    return (handle - kStreamBase) / kStreamSlots == s.generation ? &s : nullptr;
  }
  const TStreamSlot* Stream(int handle) const { return const_cast<TImpl*>(this)->Stream(handle); }
  // One buffer for all streams, overwritten by each fill, so a voice's Queue must be done with the
  // bytes when it returns.
  std::vector<uint8_t> staging = std::vector<uint8_t>(kAheadBytes);
  std::thread thread;
  std::atomic<bool> quit{false};

  void ReleaseStream(TStreamSlot& s) {
    CloseDecoder(s);
    if (s.voice) s.voice->Stop();
    s.voice.reset();
    std::vector<uint8_t>().swap(s.data);
    s.ahead.store(-1, std::memory_order_relaxed);
    s.active.store(0, std::memory_order_release);
  }

  // Decodes into the staging buffer from `offset` while more than a step of
  // room is left below `limit`; returns the end of what was produced.
  size_t Decode(TStreamSlot& s, size_t offset, size_t limit, bool startFill) {
    bool loop = s.loop.load(std::memory_order_relaxed) != 0;
    // A call may return up to kDecodeStep bytes, so it needs that much room. The first fill
    // accepts exactly 8192 bytes left, a top-up wants at least 8193.
    while (s.decoderOpen && limit - offset > size_t(kDecodeStep) - (startFill ? 1 : 0)) {
      int bitstream = 0;
      long n = ov_read(&s.decoder, reinterpret_cast<char*>(staging.data() + offset), kDecodeStep, 0,
                       2, 1, &bitstream);
      if (n < 0) {
        s.stopRequest.store(1, std::memory_order_relaxed);
        break;
      }
      if (n == 0) {
        // End of the stream: a looping stream starts over without a gap. A
        // stream that decodes to nothing would loop forever, so it ends.
        bool again = loop && s.decodedSinceOpen > 0;
        // Unless it is reopened, the closed decoder ends this loop and tells StartStream and
        // RunStream that the end has been decoded.
        CloseDecoder(s);
        if (again && !OpenDecoder(s)) s.stopRequest.store(1, std::memory_order_relaxed);
        continue;
      }
      offset += size_t(n);
      s.totalDecoded += uint64_t(n);
      s.decodedSinceOpen += uint64_t(n);
    }
    return offset;
  }

  void ApplyAttenuation(TStreamSlot& s) {
    int requested = s.requestedAttenuation.load(std::memory_order_relaxed);
    if (requested != s.appliedAttenuation) {
      s.appliedAttenuation = requested;
      s.voice->SetGain(AttenuationToGain(requested));
    }
  }

  // Runs in the first pass that sees the play request. Playback starts only after the first fill
  // is queued, so the voice has up to 500,000 bytes before its cursor moves. Once the voice
  // exists, a failure only raises stopRequest and the next pass releases the slot.
  void StartStream(TStreamSlot& s) {
    if (!OpenDecoder(s)) {
      ReleaseStream(s);
      return;
    }
    vorbis_info* info = ov_info(&s.decoder, -1);
    TAudioFormat format;
    format.channels = info ? info->channels : 0;
    format.sampleRate = info ? static_cast<int>(info->rate) : 0;
    format.bitsPerSample = 16;
    if (format.channels > 0 && format.sampleRate > 0) s.voice = device->CreateVoice(format, true);
    if (!s.voice) {
      ReleaseStream(s);
      return;
    }
    s.blockAlign = format.channels * 2;
    s.bytesPerMs = format.sampleRate * s.blockAlign / 1000.0;
    size_t filled = Decode(s, 0, kAheadBytes, true);
    if (!s.decoderOpen && !s.stopRequest.load(std::memory_order_relaxed)) {
      // Shorter than the first fill: silence behind it, the end is known.
      size_t end = kAheadBytes - kAheadBytes % s.blockAlign;
      // The end is cut to whole frames: with six channels a frame is 12 bytes and end is 499,992.
      memset(staging.data() + filled, 0, end - filled);
      filled = end;
    }
    if (s.stopRequest.load(std::memory_order_relaxed)) return;
    // A device that refuses the data ends the stream, as decoder errors do.
    if (!s.voice->Queue(staging.data(), filled)) {
      s.stopRequest.store(1, std::memory_order_relaxed);
      return;
    }
    s.written += filled;
    s.appliedAttenuation = s.requestedAttenuation.load(std::memory_order_relaxed);
    s.voice->SetGain(AttenuationToGain(s.appliedAttenuation));
    s.voice->Play(true);
    s.ahead.store(int64_t(s.written), std::memory_order_relaxed);
  }

  static constexpr size_t kQueuePiece = 65536;

  // Hands `bytes` of the staging buffer to the voice; a refusal ends the stream.
  bool QueueStaged(TStreamSlot& s, size_t bytes, int64_t& ahead) {
    if (bytes == 0 || s.stopRequest.load(std::memory_order_relaxed)) return false;
    if (!s.voice->Queue(staging.data(), bytes)) {
      s.stopRequest.store(1, std::memory_order_relaxed);
      return false;
    }
    s.written += bytes;
    ahead += int64_t(bytes);
    return true;
  }

  void RunStream(TStreamSlot& s) {
    uint64_t played = s.voice->PlayedBytes();
    s.positionMs.store(static_cast<int>(played / s.bytesPerMs), std::memory_order_relaxed);
    ApplyAttenuation(s);
    // Needs both the decoder at its end and the cursor past the last real byte. Comparing with
    // written instead would wait for the silence too, which is topped up again and again.
    if (!s.decoderOpen && played >= s.totalDecoded) {
      ReleaseStream(s);
      return;
    }
    // The counters are unsigned: a cursor past written would wrap to a huge lead, so it counts as
    // nothing ahead.
    int64_t ahead = played < s.written ? int64_t(s.written - played) : 0;
    int64_t room = kAheadBytes - ahead;
    room -= room % s.blockAlign;
    // With 180,000 bytes ahead, room is 320,000 and the stream is due. If another stream was
    // topped up in this pass it waits, unless fewer than 88,200 bytes are left.
    if (room >= kTopUpBytes && (!toppedUpThisPass || ahead < kUrgentBytes)) {
      toppedUpThisPass = true;
      if (!s.decoderOpen) {
        // The end is decoded: silence keeps the voice fed until it is reached.
        memset(staging.data(), 0, size_t(room));
        QueueStaged(s, size_t(room), ahead);
      } else {
        // One long run, handed over in pieces that stay in the cache.
        size_t left = size_t(room);
        // Decode may leave up to 8192 bytes of a piece unfilled, so left shrinks by what was
        // really produced. A piece that yields nothing means an error or the end, and stops the
        // run.
        while (s.decoderOpen && left > size_t(kDecodeStep) &&
               !s.stopRequest.load(std::memory_order_relaxed)) {
          const size_t produced = Decode(s, 0, std::min(left, kQueuePiece), false);
          if (produced == 0) break;
          if (!QueueStaged(s, produced, ahead)) break;
          left -= produced;
        }
      }
    }
    s.ahead.store(ahead, std::memory_order_relaxed);
  }

  void Pass() {
    toppedUpThisPass = false;
    for (TStreamSlot& s : streams) {
      // Pairs with the release store in OpenMemory: seeing active set makes the slot's data and
      // reset fields visible here.
      if (!s.active.load(std::memory_order_acquire)) continue;
      // Tested before the play request, so a stream that was opened and stopped without ever being
      // played is freed too.
      if (s.stopRequest.load(std::memory_order_acquire)) {
        ReleaseStream(s);
        continue;
      }
      if (!s.playRequest.load(std::memory_order_acquire)) continue;
      if (!s.voice)
        StartStream(s);
      else
        RunStream(s);
    }
  }

  void ThreadMain() {
    GiveThreadSignalStack();
    while (!quit.load(std::memory_order_relaxed)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kThreadSleepMs));
      if (quit.load(std::memory_order_relaxed)) break;
      Pass();
    }
  }

  // The order matters: the thread is joined before the slots it owns are touched, and the voices
  // go before the device that made them. A second run finds nothing left to release.
  void Shutdown() {
    if (thread.joinable()) {
      quit.store(true);
      thread.join();
    }
    for (TStreamSlot& s : streams) {
      if (s.active.load()) ReleaseStream(s);
    }
    for (TWavSlot& w : wav) w.voice.reset();
    device.reset();
  }
};

CAudioOutput::CAudioOutput() : impl_(std::make_unique<TImpl>()) {}

CAudioOutput::~CAudioOutput() { impl_->Shutdown(); }

void CAudioOutput::Init() { Init(OpenDefaultAudioDevice(), true); }

// Can be called again: the old thread, streams and voices go first. The quit flag must be cleared
// before the new thread starts, or that thread would leave at once.
void CAudioOutput::Init(std::unique_ptr<IAudioDevice> device, bool startThread) {
  impl_->Shutdown();
  impl_->quit.store(false);
  impl_->device = std::move(device);
  if (impl_->device && startThread) impl_->thread = std::thread([this] { impl_->ThreadMain(); });
}

bool CAudioOutput::HasDevice() const { return impl_->device != nullptr; }
IAudioDevice* CAudioOutput::Device() const { return impl_->device.get(); }

namespace {

bool ReadFileBytes(const std::string& path, int64_t offset, int64_t size,
                   std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  if (size < 0) {
    in.seekg(0, std::ios::end);
    // A failed tellg gives -1, which is below any offset Open lets through and so fails the next
    // test.
    int64_t end = static_cast<int64_t>(in.tellg());
    if (end < offset) return false;
    size = end - offset;
  }
  in.seekg(offset);
  if (!in) return false;
  out.resize(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(out.data()), size);
  if (in.gcount() != size) {
    std::vector<uint8_t>().swap(out);
    return false;
  }
  return true;
}

}  // namespace

int CAudioOutput::Open(const std::string& path, int64_t offset, int64_t size) {
  std::vector<uint8_t> data;
  if (offset < 0) return -1;
  if (!ReadFileBytes(path, offset, size, data) && !ReadFileBytes(path + ".ogg", offset, size, data))
    return -1;
  return OpenMemory(std::move(data));
}

// Takes the first free slot of the kind the data calls for, or returns -1 when there is none.
// Vorbis data is not checked here: a bad stream still gets a handle, and is freed by the pass that
// tries to start it.
int CAudioOutput::OpenMemory(std::vector<uint8_t> data) {
  bool riff = IsRiff(data.data(), data.size());
  if (!impl_->device) return riff ? 0 : kStreamBase;
  if (!riff) {
    for (int i = 0; i < kStreamSlots; ++i) {
      TStreamSlot& s = impl_->streams[i];
      if (s.active.load(std::memory_order_acquire)) continue;
      s.data = std::move(data);
      s.playRequest.store(0, std::memory_order_relaxed);
      s.stopRequest.store(0, std::memory_order_relaxed);
      s.loop.store(0, std::memory_order_relaxed);
      s.requestedAttenuation.store(0, std::memory_order_relaxed);
      s.positionMs.store(0, std::memory_order_relaxed);
      s.ahead.store(-1, std::memory_order_relaxed);
      s.appliedAttenuation = 0;
      s.written = s.totalDecoded = s.decodedSinceOpen = 0;
      // Slot 0 gets handle 64 at its first open and 128 at its second. The wrap keeps the largest
      // handle at 1,073,741,887, within a 32-bit int.
      s.generation = (s.generation + 1) % kGenerations;
      s.active.store(1, std::memory_order_release);
      return kStreamBase + i + kStreamSlots * s.generation;
    }
    return -1;
  }
  for (int i = 0; i < kWavSlots; ++i) {
    TWavSlot& w = impl_->wav[i];
    if (w.voice) continue;
    TWavInfo info;
    if (!ParseWav(data.data(), data.size(), info)) return -1;
    TAudioFormat format{info.channels, info.sampleRate, info.bitsPerSample};
    std::unique_ptr<IAudioVoice> voice = impl_->device->CreateVoice(format, false);
    if (!voice || !voice->SetData(data.data() + info.dataOffset, info.dataSize)) return -1;
    w.voice = std::move(voice);
    w.bytesPerMs = info.sampleRate * double(info.blockAlign) / 1000.0;
    return i;
  }
  return -1;
}

void CAudioOutput::Play(int handle, bool loop, int attenuation) {
  if (!impl_->device) return;
  if (handle >= 0 && handle < kWavSlots) {
    TWavSlot& w = impl_->wav[handle];
    if (!w.voice) return;
    w.voice->SetGain(AttenuationToGain(attenuation));
    w.voice->Play(loop);
  } else if (TStreamSlot* stream = impl_->Stream(handle)) {
    TStreamSlot& s = *stream;
    // A stream plays once per open: a second Play changes neither the loop flag nor the
    // attenuation, and a stopping stream cannot be revived.
    if (!s.active.load(std::memory_order_acquire) ||
        s.stopRequest.load(std::memory_order_relaxed) ||
        s.playRequest.load(std::memory_order_relaxed))
      return;
    s.loop.store(loop ? 1 : 0, std::memory_order_relaxed);
    s.requestedAttenuation.store(attenuation, std::memory_order_relaxed);
    // Raised last and with release order, so the pass that sees it also sees the loop flag and the
    // attenuation.
    s.playRequest.store(1, std::memory_order_release);
  }
}

// A stopped WAV keeps its voice and slot until Close and can be played again; a stopped stream is
// gone for good, its slot freed by the next pass.
void CAudioOutput::Stop(int handle) {
  if (!impl_->device) return;
  if (handle >= 0 && handle < kWavSlots) {
    if (impl_->wav[handle].voice) impl_->wav[handle].voice->Stop();
  } else if (TStreamSlot* s = impl_->Stream(handle)) {
    if (s->active.load(std::memory_order_acquire))
      s->stopRequest.store(1, std::memory_order_release);
  }
}

void CAudioOutput::Close(int handle) {
  if (!impl_->device) return;
  if (handle >= 0 && handle < kWavSlots) {
    TWavSlot& w = impl_->wav[handle];
    if (w.voice) w.voice->Stop();
    w.voice.reset();
  } else {
    Stop(handle);
  }
}

// A stream counts as playing from its Play until a pass frees the slot, thus also before its voice
// exists and for a moment after a Stop.
bool CAudioOutput::IsPlaying(int handle) const {
  if (!impl_->device) return false;
  if (handle >= 0 && handle < kWavSlots) {
    const TWavSlot& w = impl_->wav[handle];
    return w.voice && w.voice->IsPlaying();
  }
  if (const TStreamSlot* s = impl_->Stream(handle))
    return s->active.load(std::memory_order_acquire) &&
           s->playRequest.load(std::memory_order_relaxed);
  return false;
}

int CAudioOutput::Position(int handle) const {
  if (!IsPlaying(handle)) return -1;
  if (handle < kWavSlots) {
    const TWavSlot& w = impl_->wav[handle];
    return static_cast<int>(w.voice->PlayedBytes() / w.bytesPerMs);
  }
  return impl_->Stream(handle)->positionMs.load(std::memory_order_relaxed);
}

// A stream takes the new value over at its next pass; a value set before Play is overwritten by
// Play's own.
void CAudioOutput::SetAttenuation(int handle, int attenuation) {
  if (!impl_->device) return;
  if (handle >= 0 && handle < kWavSlots) {
    if (impl_->wav[handle].voice) impl_->wav[handle].voice->SetGain(AttenuationToGain(attenuation));
  } else if (TStreamSlot* s = impl_->Stream(handle)) {
    s->requestedAttenuation.exchange(attenuation);
  }
}

// For an Init without the thread: beside a running thread, two passes would work on the same slots
// and staging buffer.
void CAudioOutput::DecoderPass() {
  if (impl_->device) impl_->Pass();
}

int CAudioOutput::ActiveStreams() const {
  int n = 0;
  for (const TStreamSlot& s : impl_->streams) n += s.active.load(std::memory_order_acquire) ? 1 : 0;
  return n;
}

int64_t CAudioOutput::StreamAhead(int handle) const {
  const TStreamSlot* s = impl_->Stream(handle);
  return s ? s->ahead.load(std::memory_order_relaxed) : -1;
}

CAudioOutput& AudioOutput() {
  static CAudioOutput output;
  return output;
}

void StartAudioOutput() { AudioOutput().Init(); }
