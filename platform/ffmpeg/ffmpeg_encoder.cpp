// The clip encoder on FFmpeg: WMV2 pictures and WMA v2 sound in an ASF file,
// written with bit-exact flags so that the same input gives the same bytes.

#include <cstring>

#include "platform/video_codec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswscale/swscale.h>
}

namespace {

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Everything one encode holds, released in one place whatever way it ends.
struct TEncodeState {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  // Both streams belong to `format` and are freed with it.
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  SwsContext* sws = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  std::string error;

  ~TEncodeState() {
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (format) {
      // The file was opened separately with avio_open, and freeing the format context does not
      // close it.
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  bool Check(int result, const char* what) {
    // FFmpeg reports errors as negative numbers; zero and positive results count as success.
    if (result >= 0) return true;
    error = std::string(what) + ": " + AvError(result);
    return false;
  }

  // Sends `input` (null: flush) and writes every packet it gives.
  bool Encode(AVCodecContext* codec, AVStream* stream, const AVFrame* input) {
    if (!Check(avcodec_send_frame(codec, input), "encode")) return false;
    for (;;) {
      int result = avcodec_receive_packet(codec, packet);
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
      if (!Check(result, "encode")) return false;
      // Packets leave the encoder in its own time base, but the muxer chooses the stream's. At 25
      // fps, time 50 becomes 2000 in a stream that counts milliseconds.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // The muxer takes over the packet's data and leaves the packet blank, so the same one serves
      // the next round.
      if (!Check(av_interleaved_write_frame(format, packet), "write")) return false;
    }
  }
};

AVCodecContext* OpenEncoder(TEncodeState& state, const char* name, AVStream*& stream,
                            void (*setUp)(AVCodecContext*, const TClipEncodeSpec&),
                            const TClipEncodeSpec& spec) {
  const AVCodec* encoder = avcodec_find_encoder_by_name(name);
  if (!encoder) {
    state.error = std::string("no ") + name + " encoder";
    return nullptr;
  }
  AVCodecContext* codec = avcodec_alloc_context3(encoder);
  stream = avformat_new_stream(state.format, nullptr);
  if (!codec || !stream) {
    state.error = "out of memory";
    avcodec_free_context(&codec);
    return nullptr;
  }
  // Settings and flags have to be in place before avcodec_open2. The stream's parameters are
  // copied after it, because opening fills in values such as the codec's extra data.
  setUp(codec, spec);
  codec->flags |= AV_CODEC_FLAG_BITEXACT;
  // A single thread, so the result cannot depend on how work is divided among cores.
  codec->thread_count = 1;
  if (state.format->oformat->flags & AVFMT_GLOBALHEADER)
    codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (!state.Check(avcodec_open2(codec, encoder, nullptr), name) ||
      !state.Check(avcodec_parameters_from_context(stream->codecpar, codec), name)) {
    avcodec_free_context(&codec);
    return nullptr;
  }
  stream->time_base = codec->time_base;
  return codec;
}

void SetUpVideo(AVCodecContext* codec, const TClipEncodeSpec& spec) {
  codec->width = spec.width;
  codec->height = spec.height;
  // One tick per picture, so a picture's timestamp is simply its index.
  codec->time_base = AVRational{1, spec.fps};
  codec->framerate = AVRational{spec.fps, 1};
  // Colour is stored at half the width and height, which is why EncodeClip refuses odd sizes.
  codec->pix_fmt = AV_PIX_FMT_YUV420P;
  codec->bit_rate = int64_t(spec.kbps) * 1000;
  codec->gop_size = spec.fps;  // a key frame every second
}

void SetUpAudio(AVCodecContext* codec, const TClipEncodeSpec& spec) {
  // Planar float: each channel has a plane of its own, and WriteSound fills them separately.
  codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
  codec->sample_rate = spec.sampleRate;
  av_channel_layout_default(&codec->ch_layout, spec.channels);
  codec->bit_rate = 128000;
  codec->time_base = AVRational{1, spec.sampleRate};
}

bool WritePicture(TEncodeState& state, const TClipEncodeSpec& spec, const uint8_t* rgba,
                  int64_t index) {
  AVFrame* frame = state.frame;
  // The encoder may still refer to the previous frame's data, so each picture gets new buffers.
  // Pictures and sound share this AVFrame, which is why its fields are set again each time.
  av_frame_unref(frame);
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = spec.width;
  frame->height = spec.height;
  if (!state.Check(av_frame_get_buffer(frame, 0), "picture")) return false;
  const uint8_t* planes[1] = {rgba};
  int pitches[1] = {spec.width * 4};
  sws_scale(state.sws, planes, pitches, 0, spec.height, frame->data, frame->linesize);
  frame->pts = index;
  return state.Encode(state.video, state.videoStream, frame);
}

// Sound frames of the encoder's frame size; the last one padded with silence.
bool WriteSound(TEncodeState& state, const TClipEncodeSpec& spec, int64_t first) {
  AVCodecContext* codec = state.audio;
  AVFrame* frame = state.frame;
  av_frame_unref(frame);
  frame->format = codec->sample_fmt;
  // The frame size is fixed by the encoder when it opens.
  frame->nb_samples = codec->frame_size;
  frame->sample_rate = codec->sample_rate;
  if (!state.Check(av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout), "sound") ||
      !state.Check(av_frame_get_buffer(frame, 0), "sound"))
    return false;
  int64_t total = int64_t(spec.samples.size()) / spec.channels;
  for (int c = 0; c < spec.channels; ++c) {
    float* out = reinterpret_cast<float*>(frame->data[c]);
    for (int i = 0; i < codec->frame_size; ++i) {
      int64_t at = first + i;
      // Picks one channel out of the interleaved input: in stereo, frame 10 of channel 1 is sample
      // 21. Dividing by 32768 maps 16-bit values to -1..1, so -16384 becomes -0.5.
      out[i] = at < total ? spec.samples[size_t(at * spec.channels + c)] / 32768.0f : 0.0f;
    }
  }
  frame->pts = first;
  return state.Encode(codec, state.audioStream, frame);
}

}  // namespace

bool EncodeClip(const TClipEncodeSpec& spec, const std::string& path, std::string& error) {
  if (spec.pictures.empty() || spec.width <= 0 || spec.height <= 0 || spec.fps <= 0 ||
      spec.width % 2 || spec.height % 2) {
    error = "no pictures, or a size or frame rate that cannot be encoded";
    return false;
  }
  // A count below 1 is refused because the loop further down moves to the next picture only when
  // its repeat counter, which starts at 1, equals the count.
  for (const TClipEncodeSpec::TPicture& picture : spec.pictures)
    if (picture.rgba.size() != size_t(spec.width) * spec.height * 4 || picture.count < 1) {
      error = "pictures differ in size";
      return false;
    }
  bool withSound = !spec.samples.empty();
  if (withSound && (spec.channels < 1 || spec.channels > 2 || spec.sampleRate <= 0)) {
    error = "sound must have one or two channels";
    return false;
  }

  av_log_set_level(AV_LOG_ERROR);
  TEncodeState state;
  if (!state.Check(avformat_alloc_output_context2(&state.format, nullptr, "asf", path.c_str()),
                   "output")) {
    error = state.error;
    return false;
  }
  state.format->flags |= AVFMT_FLAG_BITEXACT;
  state.frame = av_frame_alloc();
  state.packet = av_packet_alloc();
  state.video = OpenEncoder(state, "wmv2", state.videoStream, SetUpVideo, spec);
  if (state.video && withSound)
    state.audio = OpenEncoder(state, "wmav2", state.audioStream, SetUpAudio, spec);
  state.sws =
      sws_getContext(spec.width, spec.height, AV_PIX_FMT_RGBA, spec.width, spec.height,
                     AV_PIX_FMT_YUV420P, SWS_BILINEAR | SWS_BITEXACT, nullptr, nullptr, nullptr);
  // The chain stops at the first failure, so later steps never run on missing parts. The header is
  // written only after both streams have been added, as it describes them.
  bool ok = state.video && (state.audio || !withSound) && state.sws && state.frame &&
            state.packet &&
            state.Check(avio_open(&state.format->pb, path.c_str(), AVIO_FLAG_WRITE), "open") &&
            state.Check(avformat_write_header(state.format, nullptr), "header");

  // Pictures and sound in time order, so the muxer interleaves them evenly.
  int64_t frames = 0;
  for (const TClipEncodeSpec::TPicture& picture : spec.pictures) frames += picture.count;
  int64_t soundFrames = withSound ? int64_t(spec.samples.size()) / spec.channels : 0;
  size_t picture = 0;
  int repeat = 0;
  int64_t videoIndex = 0, soundAt = 0;
  while (ok && (videoIndex < frames || soundAt < soundFrames)) {
    // Compares videoIndex / fps with soundAt / sampleRate, multiplied out to avoid rounding; on a
    // tie the picture goes first. At 25 fps and 44100 Hz with 2048 frames of sound written,
    // picture 1 is due (44100 <= 51200), but picture 2 waits for more sound (88200 > 51200).
    bool videoNext =
        videoIndex < frames &&
        (soundAt >= soundFrames || videoIndex * spec.sampleRate <= soundAt * int64_t(spec.fps));
    if (videoNext) {
      ok = WritePicture(state, spec, spec.pictures[picture].rgba.data(), videoIndex++);
      // A picture with count 3 is encoded as three frames with consecutive timestamps before the
      // next one follows.
      if (++repeat == spec.pictures[picture].count) {
        ++picture;
        repeat = 0;
      }
    } else {
      ok = WriteSound(state, spec, soundAt);
      // Advances by whole encoder frames and may pass the end: 5000 frames in steps of 2048 take
      // three rounds, the last with 904 real ones.
      soundAt += state.audio->frame_size;
    }
  }
  // Both encoders hand over the packets they still hold before the trailer closes the file.
  if (ok) ok = state.Encode(state.video, state.videoStream, nullptr);
  if (ok && state.audio) ok = state.Encode(state.audio, state.audioStream, nullptr);
  if (ok) ok = state.Check(av_write_trailer(state.format), "trailer");
  // A failed allocation or converter sets no text of its own, so the general message stands in.
  if (!ok) error = state.error.empty() ? "cannot encode the clip" : state.error;
  return ok;
}
