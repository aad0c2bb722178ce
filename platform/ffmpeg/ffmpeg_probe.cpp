// The streams of a clip file as libavformat finds them.

#include "platform/video_codec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

// Opens the file, lets libavformat read far enough to describe its streams, and reports the video
// and audio ones in file order. A failure of either step returns the library's message and leaves
// durationMs and streams untouched. The container duration is in microseconds, so 2500900 becomes
// 2500 ms, and an unknown one becomes 0. The frame rate falls back to r_frame_rate when the
// average is unset; a zero denominator gives 0 instead of a division.
bool ProbeClip(const std::string& path, int64_t& durationMs, std::vector<TClipStreamInfo>& streams,
               std::string& error) {
  av_log_set_level(AV_LOG_ERROR);
  AVFormatContext* format = nullptr;
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  int result = avformat_open_input(&format, path.c_str(), nullptr, nullptr);
  if (result >= 0) result = avformat_find_stream_info(format, nullptr);
  if (result < 0) {
    av_strerror(result, text, sizeof text);
    error = text;
    avformat_close_input(&format);
    return false;
  }
  durationMs = format->duration == AV_NOPTS_VALUE ? 0 : format->duration / 1000;
  streams.clear();
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVStream* stream = format->streams[i];
    const AVCodecParameters* p = stream->codecpar;
    if (p->codec_type != AVMEDIA_TYPE_VIDEO && p->codec_type != AVMEDIA_TYPE_AUDIO) continue;
    TClipStreamInfo info;
    info.video = p->codec_type == AVMEDIA_TYPE_VIDEO;
    info.codec = avcodec_get_name(p->codec_id);
    info.width = p->width;
    info.height = p->height;
    AVRational rate = stream->avg_frame_rate.num ? stream->avg_frame_rate : stream->r_frame_rate;
    info.framesPerSecond = rate.den ? av_q2d(rate) : 0;
    info.sampleRate = p->sample_rate;
    info.channels = p->ch_layout.nb_channels;
    streams.push_back(info);
  }
  avformat_close_input(&format);
  return true;
}
