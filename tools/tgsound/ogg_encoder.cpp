/*
 * Turns interleaved float samples into a complete Ogg Vorbis stream held in memory. Samples go to
 * the Vorbis analyser in blocks, the analyser yields packets, the Ogg stream gathers packets into
 * pages, and each finished page is appended to the output. The three header packets have to go in
 * first and be flushed before any audio.
 */
#include "tools/tgsound/ogg_encoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

bool EncodeOggVorbis(const float* samples, size_t frames, int channels, int rate, float quality,
                     int serial, std::vector<uint8_t>& out) {
  // Cleared before anything can fail, so a refused format leaves the output empty.
  out.clear();
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);
  ogg_packet header, comment, codebook;
  vorbis_analysis_headerout(&vd, &vc, &header, &comment, &codebook);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comment);
  ogg_stream_packetin(&os, &codebook);
  ogg_page og;
  auto put = [&](const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  while (ogg_stream_flush(&os, &og)) put(og);
  size_t done = 0;
  bool eos = false;
  while (!eos) {
    // At most 1024 frames a turn: 2500 frames go in as 1024, 1024 and 452, then a turn with 0 ends
    // the stream.
    size_t n = std::min<size_t>(1024, frames - done);
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&vd, int(n));
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(done + i) * channels + c];
      done += n;
    }
    // A count of 0 tells the encoder that the input is over, which makes it release its last
    // blocks and mark the final packet.
    vorbis_analysis_wrote(&vd, int(n));
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) {
          put(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
    if (n == 0) {
      while (ogg_stream_flush(&os, &og)) put(og);
      eos = true;
    }
  }
  // Torn down in reverse order of setup, as the block and the analyser state depend on the
  // vorbis_info.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return true;
}
