// The clip decoder on FFmpeg: libavformat reads the file, libavcodec decodes
// the first video and the first audio stream, swscale turns pictures into
// RGBA and swresample sound into 16-bit interleaved PCM. A thread of its own
// decodes ahead into two small queues.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/crash_signals.h"
#include "platform/video_codec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

// Largest width or height Open accepts. At this limit one RGBA picture takes 64 MiB, and several
// of them wait in the queue.
constexpr int kMaxSide = 4096;
// Pictures to decode ahead. The bound is tested before each packet is read, not before each
// picture is queued, so a packet that yields several pictures can exceed it.
constexpr size_t kPictureQueue = 8;
// Sound is taken as fast as it comes; the bound only keeps a reader that
// takes pictures alone from filling memory.
constexpr int64_t kSoundQueueMs = 4000;

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Two threads share this object: the caller takes pictures and sound, while thread_ runs Run and
// fills the queues. mutex_ guards the queues, spare_, soundQueuedMs_ and the failure fields. The
// stream facts behind the getters are set by Open before the thread starts and stay unchanged
// afterwards, so they are read without the lock. From then on the FFmpeg contexts are used by the
// decoder thread alone, until the destructor has joined it.
class CFfmpegClipDecoder : public IClipDecoder {
 public:
  ~CFfmpegClipDecoder() override {
    {
      // Set under the mutex, so the decoder thread cannot test the flag, miss the notification and
      // then go to sleep in WaitForRoom for good.
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    // Joined before anything is freed, because the thread works with all of these contexts. It is
    // not joinable when Open failed, and the releases below accept the null pointers that a partly
    // opened decoder leaves.
    if (thread_.joinable()) thread_.join();
    sws_freeContext(sws_);
    av_frame_free(&rgba_);
    swr_free(&swr_);
    avcodec_free_context(&video_);
    avcodec_free_context(&audio_);
    avformat_close_input(&format_);
  }

  bool Open(const std::string& path, std::string& error);

  bool HasVideo() const override { return video_ != nullptr; }
  bool HasAudio() const override { return audio_ != nullptr; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  int SampleRate() const override { return sampleRate_; }
  int Channels() const override { return channels_; }
  int64_t DurationMs() const override { return durationMs_; }

  bool PeekPictureTime(int64_t& timeMs) override {
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty queue may just mean that decoding is behind; the clip has ended only when
    // Finished() holds as well.
    if (pictures_.empty()) return false;
    timeMs = pictures_.front().timeMs;
    return true;
  }

  bool NextPicture(TVideoPicture& picture) override {
    std::unique_lock<std::mutex> lock(mutex_);
    if (pictures_.empty()) return false;
    // The picture handed in is overwritten: its pixels go back to the
    // decoder thread, which fills them again instead of faulting in 8 MB of
    // fresh pages for every picture.
    std::vector<uint8_t> old = std::move(picture.rgba);
    picture = std::move(pictures_.front());
    pictures_.pop_front();
    // A picture handed in fresh has no buffer worth keeping, hence the capacity test. Beyond
    // kSparePictures the old pixels are simply freed.
    if (old.capacity() > 0 && spare_.size() < kSparePictures) spare_.push_back(std::move(old));
    lock.unlock();
    // Wakes the decoder thread if it waits for room. The lock is already released, so the thread
    // does not wake only to block on it.
    changed_.notify_all();
    return true;
  }

  bool NextSound(TVideoSound& sound) override {
    std::unique_lock<std::mutex> lock(mutex_);
    if (sounds_.empty()) return false;
    sound = std::move(sounds_.front());
    sounds_.pop_front();
    // Takes off exactly what TakeSound added: both use SoundMs on the same samples, so rounding
    // cancels out and an empty queue counts 0 ms.
    soundQueuedMs_ -= SoundMs(sound);
    lock.unlock();
    changed_.notify_all();
    return true;
  }

  void WaitForData(int timeoutMs) override {
    std::unique_lock<std::mutex> lock(mutex_);
    // finished_ is part of the condition so that a caller waiting at the end of the clip returns
    // at once instead of sitting out the timeout. Nothing tells the caller why the wait ended; it
    // has to look at the queues.
    changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                      [&] { return !pictures_.empty() || !sounds_.empty() || finished_; });
  }

  // True once the decoder thread has stopped producing, whether at the end or after an error.
  // Queued pictures and sound may still be waiting to be taken.
  bool Finished() const override { return finished_.load(); }
  bool Failed(std::string* message) const override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (message) *message = failure_;
    return failed_;
  }

 private:
  static AVCodecContext* OpenStream(AVStream* stream, std::string& error);
  int64_t ToMs(int64_t pts, const AVStream* stream) const;
  int64_t SoundMs(const TVideoSound& sound) const {
    // samples holds one value per channel: 88200 values in stereo at 44100 Hz are 44100 frames, so
    // 1000 ms. Without sound both factors are 0, and the test avoids dividing by them.
    return channels_ && sampleRate_ ? int64_t(sound.samples.size()) / channels_ * 1000 / sampleRate_
                                    : 0;
  }
  void Run();
  // Sends one packet (null: flush) and takes every frame it gives. False
  // after a decode error.
  bool Decode(AVCodecContext* codec, const AVPacket* packet, AVFrame* frame);
  bool TakePicture(const AVFrame* frame);
  bool TakeSound(const AVFrame* frame);
  // Blocks while both queues are full enough; false when asked to stop.
  bool WaitForRoom();
  void Fail(const std::string& message) {
    std::lock_guard<std::mutex> lock(mutex_);
    failed_ = true;
    failure_ = message;
  }

  AVFormatContext* format_ = nullptr;
  AVCodecContext* video_ = nullptr;
  AVCodecContext* audio_ = nullptr;
  int videoIndex_ = -1, audioIndex_ = -1;
  SwsContext* sws_ = nullptr;
  AVFrame* rgba_ = nullptr;  // the converter's output, rows padded
  // Pixel buffers of pictures the caller has done with, for the next ones.
  static constexpr size_t kSparePictures = 2;
  std::vector<std::vector<uint8_t>> spare_;
  SwrContext* swr_ = nullptr;
  int width_ = 0, height_ = 0, sampleRate_ = 0, channels_ = 0;
  int64_t durationMs_ = 0;
  // Where the last converted sound ended, the start time for a sound frame that carries no
  // timestamp. Used by the decoder thread alone.
  int64_t nextSoundMs_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<TVideoPicture> pictures_;
  std::deque<TVideoSound> sounds_;
  int64_t soundQueuedMs_ = 0;
  // stop_ and finished_ are atomic because they are also read without the mutex. They are still
  // written under it, for the sake of threads waiting on changed_.
  std::atomic<bool> stop_{false};
  std::atomic<bool> finished_{false};
  bool failed_ = false;
  std::string failure_;
  std::thread thread_;
};

// Clips are Windows Media files: the ASF container with the codecs it
// carries. Nothing else the library knows is opened, and only local files
// are read (no playlists, no network).
constexpr const char* kClipFormat = "asf";
constexpr const char* kClipProtocols = "file";
constexpr const char* kClipDecoders = "wmv1,wmv2,wmv3,vc1,wmav1,wmav2,wmapro,wmalossless,wmavoice";
// The same codecs as in kClipDecoders, by id instead of by name. A codec has to be in both lists:
// ClipCodec tests the id, and the library tests the decoder's name against its whitelist.
constexpr AVCodecID kClipCodecs[] = {
    AV_CODEC_ID_WMV1,   AV_CODEC_ID_WMV2,        AV_CODEC_ID_WMV3,
    AV_CODEC_ID_VC1,    AV_CODEC_ID_WMAV1,       AV_CODEC_ID_WMAV2,
    AV_CODEC_ID_WMAPRO, AV_CODEC_ID_WMALOSSLESS, AV_CODEC_ID_WMAVOICE};

bool ClipCodec(AVCodecID id) {
  return std::find(std::begin(kClipCodecs), std::end(kClipCodecs), id) != std::end(kClipCodecs);
}

AVCodecContext* CFfmpegClipDecoder::OpenStream(AVStream* stream, std::string& error) {
  const AVCodecID id = stream->codecpar->codec_id;
  if (!ClipCodec(id)) {
    error = "codec " + std::string(avcodec_get_name(id)) + " refused";
    return nullptr;
  }
  const AVCodec* decoder = avcodec_find_decoder(id);
  if (!decoder) {
    error = "no decoder for " + std::string(avcodec_get_name(stream->codecpar->codec_id));
    return nullptr;
  }
  AVCodecContext* codec = avcodec_alloc_context3(decoder);
  int result = codec ? avcodec_parameters_to_context(codec, stream->codecpar) : AVERROR(ENOMEM);
  if (result >= 0) {
    // Tells the decoder the unit of the packet timestamps, which it needs when it has to work out
    // frame times itself.
    codec->pkt_timebase = stream->time_base;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "codec_whitelist", kClipDecoders, 0);
    result = avcodec_open2(codec, decoder, &options);
    // avcodec_open2 leaves the options it did not use in the dictionary, so it is freed on success
    // and failure alike.
    av_dict_free(&options);
  }
  if (result < 0) {
    error = "cannot open the " + std::string(decoder->name) + " decoder: " + AvError(result);
    avcodec_free_context(&codec);
    return nullptr;
  }
  return codec;
}

bool CFfmpegClipDecoder::Open(const std::string& path, std::string& error) {
  av_log_set_level(AV_LOG_ERROR);
  const AVInputFormat* asf = av_find_input_format(kClipFormat);
  if (!asf) {
    error = "no ASF demuxer";
    return false;
  }
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", kClipProtocols, 0);
  av_dict_set(&options, "format_whitelist", kClipFormat, 0);
  av_dict_set(&options, "codec_whitelist", kClipDecoders, 0);
  // "file:" first, so that a colon in the path never names another protocol.
  int result = avformat_open_input(&format_, ("file:" + path).c_str(), asf, &options);
  av_dict_free(&options);
  // On failure the library has already freed the context and set format_ to null, so the
  // destructor has nothing to close.
  if (result < 0) {
    error = AvError(result);
    return false;
  }
  // The container names its codecs: a picture codec outside the format is
  // refused before any decoder is tried on it.
  for (unsigned i = 0; i < format_->nb_streams; ++i) {
    const AVCodecParameters* stream = format_->streams[i]->codecpar;
    if (stream->codec_type == AVMEDIA_TYPE_VIDEO) {
      if (!ClipCodec(stream->codec_id)) {
        error = "codec " + std::string(avcodec_get_name(stream->codec_id)) + " refused";
        return false;
      }
      // Only the first video stream is ever decoded, so only that one decides whether the clip is
      // refused.
      break;
    }
  }
  result = avformat_find_stream_info(format_, nullptr);
  if (result < 0) {
    error = AvError(result);
    return false;
  }
  for (unsigned i = 0; i < format_->nb_streams; ++i) {
    AVMediaType type = format_->streams[i]->codecpar->codec_type;
    if (type == AVMEDIA_TYPE_VIDEO && videoIndex_ < 0) videoIndex_ = int(i);
    if (type == AVMEDIA_TYPE_AUDIO && audioIndex_ < 0) audioIndex_ = int(i);
  }
  if (videoIndex_ < 0) {
    error = "no video stream";
    return false;
  }
  const AVCodecParameters* picture = format_->streams[videoIndex_]->codecpar;
  // Checked before OpenStream and before the size enters any buffer calculation; with sides up to
  // 4096 a packed row is at most 16384 bytes.
  if (picture->width <= 0 || picture->height <= 0 || picture->width > kMaxSide ||
      picture->height > kMaxSide) {
    error = "picture size " + std::to_string(picture->width) + "x" +
            std::to_string(picture->height) + " refused";
    return false;
  }
  if (!(video_ = OpenStream(format_->streams[videoIndex_], error))) return false;
  width_ = picture->width;
  height_ = picture->height;

  // Sound is optional. When its decoder cannot be opened, the message in audioError is dropped and
  // the clip opens without sound, whereas a video failure above makes Open fail.
  if (audioIndex_ >= 0) {
    std::string audioError;
    audio_ = OpenStream(format_->streams[audioIndex_], audioError);
    if (audio_) {
      AVChannelLayout out;
      // Mono stays mono and everything wider is mixed to stereo, so six channels become two.
      channels_ = audio_->ch_layout.nb_channels >= 2 ? 2 : 1;
      av_channel_layout_default(&out, channels_);
      sampleRate_ = audio_->sample_rate;
      // The input and output rates are equal: swresample changes only the sample format and the
      // channel layout.
      if (swr_alloc_set_opts2(&swr_, &out, AV_SAMPLE_FMT_S16, sampleRate_, &audio_->ch_layout,
                              audio_->sample_fmt, sampleRate_, 0, nullptr) < 0 ||
          swr_init(swr_) < 0 || sampleRate_ <= 0) {
        // A sound that cannot be converted: the clip plays silent.
        swr_free(&swr_);
        // With audio_ null again, HasAudio() is false, Run skips the sound packets and WaitForRoom
        // looks at the pictures alone.
        avcodec_free_context(&audio_);
        channels_ = sampleRate_ = 0;
      }
    }
  }
  // The container's duration is in microseconds: 12500000 becomes 12500 ms. It stays 0 when
  // unknown.
  if (format_->duration != AV_NOPTS_VALUE) durationMs_ = format_->duration / 1000;
  // Started last, when everything Run reads is in place and Open can no longer fail.
  thread_ = std::thread(&CFfmpegClipDecoder::Run, this);
  return true;
}

int64_t CFfmpegClipDecoder::ToMs(int64_t pts, const AVStream* stream) const {
  if (pts == AV_NOPTS_VALUE) return -1;
  // Counts from the stream's own start: with a time base of 1/1000, pts 3500 and start 3000 give
  // 500 ms. Callers take any negative result as "no time".
  if (stream->start_time != AV_NOPTS_VALUE) pts -= stream->start_time;
  return av_rescale_q(pts, stream->time_base, AVRational{1, 1000});
}

bool CFfmpegClipDecoder::WaitForRoom() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Both queues need room before the next packet is read, since it may belong to either stream:
  // eight waiting pictures hold back the sound as well. Without sound only the pictures count.
  changed_.wait(lock, [&] {
    return stop_ ||
           (pictures_.size() < kPictureQueue && (!audio_ || soundQueuedMs_ < kSoundQueueMs));
  });
  return !stop_;
}

bool CFfmpegClipDecoder::TakePicture(const AVFrame* frame) {
  // Reuses the converter as long as the frame's size and format stay the same, and replaces it
  // when they change in mid-clip. The output is always width_ x height_, the size the caller was
  // told.
  sws_ =
      sws_getCachedContext(sws_, frame->width, frame->height, AVPixelFormat(frame->format), width_,
                           height_, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!sws_) {
    Fail("cannot convert the picture format");
    return false;
  }
  // The scaler's vector stores run past the end of a row: it converts into
  // a frame of padded, aligned rows that the library allocates, and the
  // rows are copied out packed.
  if (!rgba_) {
    rgba_ = av_frame_alloc();
    if (rgba_) {
      rgba_->format = AV_PIX_FMT_RGBA;
      rgba_->width = width_;
      rgba_->height = height_;
    }
    if (!rgba_ || av_frame_get_buffer(rgba_, 0) < 0) {
      Fail("cannot allocate the picture");
      return false;
    }
  }
  if (sws_scale(sws_, frame->data, frame->linesize, 0, frame->height, rgba_->data,
                rgba_->linesize) != height_) {
    Fail("cannot convert the picture");
    return false;
  }
  TVideoPicture picture;
  picture.timeMs = ToMs(frame->best_effort_timestamp, format_->streams[videoIndex_]);
  const size_t row = size_t(width_) * 4;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The lock covers only taking the spare buffer. The row copy below runs without it, so the
    // caller can go on taking pictures meanwhile.
    if (!spare_.empty()) {
      picture.rgba = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  picture.rgba.resize(row * size_t(height_));
  // Rows are copied one by one because the two strides can differ: a width of 638 gives packed
  // rows of 2552 bytes, while rgba_ may use longer ones.
  for (int y = 0; y < height_; ++y)
    memcpy(picture.rgba.data() + row * size_t(y), rgba_->data[0] + size_t(rgba_->linesize[0]) * y,
           row);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (picture.timeMs < 0) picture.timeMs = pictures_.empty() ? 0 : pictures_.back().timeMs;
    pictures_.push_back(std::move(picture));
  }
  changed_.notify_all();
  return true;
}

bool CFfmpegClipDecoder::TakeSound(const AVFrame* frame) {
  TVideoSound sound;
  int64_t time = ToMs(frame->best_effort_timestamp, format_->streams[audioIndex_]);
  sound.timeMs = time >= 0 ? time : nextSoundMs_;
  // An upper bound that includes samples still held inside the converter; the vector is cut to the
  // real count after the conversion.
  int room = swr_get_out_samples(swr_, frame->nb_samples);
  if (room <= 0) return true;
  sound.samples.resize(size_t(room) * channels_);
  // One plane is enough, as the 16-bit output is interleaved.
  uint8_t* out[1] = {reinterpret_cast<uint8_t*>(sound.samples.data())};
  int got = swr_convert(swr_, out, room, const_cast<const uint8_t**>(frame->extended_data),
                        frame->nb_samples);
  if (got < 0) {
    Fail("cannot convert the sound: " + AvError(got));
    return false;
  }
  sound.samples.resize(size_t(got) * channels_);
  // 2048 frames at 44100 Hz starting at 1000 ms end at 1046 ms.
  nextSoundMs_ = sound.timeMs + int64_t(got) * 1000 / sampleRate_;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counted before the move below, which takes the samples out of `sound`.
    soundQueuedMs_ += SoundMs(sound);
    sounds_.push_back(std::move(sound));
  }
  changed_.notify_all();
  return true;
}

bool CFfmpegClipDecoder::Decode(AVCodecContext* codec, const AVPacket* packet, AVFrame* frame) {
  int result = avcodec_send_packet(codec, packet);
  if (result < 0 && result != AVERROR_EOF) {
    Fail("decode error: " + AvError(result));
    return false;
  }
  // Takes frames until the decoder wants more input. Because it is drained after each packet, the
  // next avcodec_send_packet is not turned away for undelivered output.
  for (;;) {
    result = avcodec_receive_frame(codec, frame);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
    if (result < 0) {
      Fail("decode error: " + AvError(result));
      return false;
    }
    bool ok = codec == video_ ? TakePicture(frame) : TakeSound(frame);
    // Released before the result is tested, so the frame is empty again on the failure path too.
    av_frame_unref(frame);
    if (!ok) return false;
  }
}

void CFfmpegClipDecoder::Run() {
  GiveThreadSignalStack();  // so a crash here is still reported
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  bool ok = packet && frame;
  while (ok && WaitForRoom()) {
    int result = av_read_frame(format_, packet);
    // Leaves ok true, so the decoders are still flushed below; a read error clears it and skips
    // the flush.
    if (result == AVERROR_EOF) break;
    if (result < 0) {
      Fail("read error: " + AvError(result));
      ok = false;
      break;
    }
    if (packet->stream_index == videoIndex_)
      ok = Decode(video_, packet, frame);
    else if (audio_ && packet->stream_index == audioIndex_)
      ok = Decode(audio_, packet, frame);
    av_packet_unref(packet);
  }
  // Decoders may hold back their last frames until a null packet tells them that no more input
  // follows. WaitForRoom is not asked here, so the queues can exceed their bounds. A stop request
  // also ends the loop with ok true, hence the second test.
  if (ok && !stop_) {
    ok = Decode(video_, nullptr, frame);
    if (ok && audio_) Decode(audio_, nullptr, frame);
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set last, after any message from Fail, so a caller that sees Finished() can rely on what
    // Failed() reports.
    finished_ = true;
  }
  changed_.notify_all();
}

}  // namespace

std::unique_ptr<IClipDecoder> OpenClipDecoder(const std::string& path, std::string& error) {
  auto decoder = std::make_unique<CFfmpegClipDecoder>();
  // When Open fails halfway, destroying the decoder releases whatever it had already acquired.
  if (!decoder->Open(path, error)) return nullptr;
  return decoder;
}
