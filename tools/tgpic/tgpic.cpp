// tgpic: encodes PNG images into the engine's stored pictures and animation
// files, and decodes and describes them for inspection.

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/test/test_platform.h"
#include "render/picture_animation.h"
#include "render/picture_codec.h"
#include "tools/tgpic/picture_encoder.h"

namespace {

// Printed for help and after each reported error. The options are parsed by hand, so a new one has
// to be added here as well.
const char kUsage[] =
    "usage:\n"
    "  tgpic encode IN.png OUT [--codec rle|block] [--quality Q] [--alpha opaque|premultiplied|straight]\n"
    "               [--no-crop] [--no-pack] [--drawn WxH] [--canvas WxH] [--offset X,Y]\n"
    "  tgpic anim OUT FRAME0.png FRAME1.png ... [--period MS] [--mode whole|delta]\n"
    "               [--event FRAME:TYPE:VOLUME:SOUND ...] [encode options]\n"
    "  tgpic decode IN OUT.png [--frame N]\n"
    "  tgpic info IN\n";

std::vector<uint8_t> ReadFile(const std::string& path) {
  // Binary mode keeps the bytes as they are on platforms that would otherwise translate line ends.
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot open '" + path + "'");
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Catches a failed open too, because writing to a stream that did not open leaves it in the
  // failed state.
  if (!f) throw std::runtime_error("cannot write '" + path + "'");
}

// Uses libpng's simplified interface in two steps: the first call reads the header and fills in
// width and height, the second decodes the pixels. In between, the wanted format is set, and
// libpng converts palette, grey or 16-bit images to it. The result has straight alpha, as
// TRgbaImage expects.
TRgbaImage ReadPng(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str()))
    throw std::runtime_error("cannot read PNG '" + path + "': " + image.message);
  image.format = PNG_FORMAT_RGBA;
  TRgbaImage out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  // PNG_IMAGE_SIZE depends on the format, so the format has to be set before this line. The row
  // stride of 0 in the read call means rows without gaps, which matches TRgbaImage::At.
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr))
    throw std::runtime_error("cannot decode PNG '" + path + "': " + image.message);
  return out;
}

// Expects width * height * 4 bytes with rows packed, as the stride of 0 tells libpng. It gets no
// buffer size and cannot check this itself.
void WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr))
    throw std::runtime_error("cannot write PNG '" + path + "': " + image.message);
}

int ParseInt(const std::string& s, const char* what) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  // The whole string must be a number: for "80x" parsing stops at the x and the text is refused.
  // Empty text needs its own test, since end then already points at the terminator and would pass.
  if (s.empty() || *end != '\0') throw std::runtime_error(std::string("bad ") + what + ": '" + s + "'");
  return static_cast<int>(v);
}

// Splits at the first separator and lets ParseInt judge both halves. "64x48" gives 64 and 48;
// "64x48x2" fails because "48x2" is not a number, and "64x" fails on the empty half.
void ParsePair(const std::string& s, char sep, int& a, int& b, const char* what) {
  size_t p = s.find(sep);
  if (p == std::string::npos) throw std::runtime_error(std::string("bad ") + what + ": '" + s + "'");
  a = ParseInt(s.substr(0, p), what);
  b = ParseInt(s.substr(p + 1), what);
}

// Takes the encode options out of args; returns what is left.
std::vector<std::string> ParseEncodeOptions(const std::vector<std::string>& args, TPictureEncodeOptions& o,
                                            int* period, bool* delta, std::vector<TAnimEvent>* events) {
  // Words that are not options collect here in their given order, which the commands rely on to
  // tell input from output. A null period, delta or events turns the matching option off, so
  // encode refuses "--period" as unknown. Most number ranges are left to the encoder to check.
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Fetches the option's value and moves i onto it, so the loop does not see the value as a word
    // of its own. The value is taken whatever it looks like, which lets "--offset -4,10" work.
    // Call it once per option, as a second call would take the following word.
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw std::runtime_error("option " + a + " needs a value");
      return args[++i];
    };
    if (a == "--codec") {
      std::string v = value();
      if (v == "rle") o.codec = PictureCodecRle;
      else if (v == "block") o.codec = PictureCodecBlock;
      else throw std::runtime_error("codec must be rle or block");
    } else if (a == "--quality") {
      o.quality = ParseInt(value(), "quality");
    } else if (a == "--alpha") {
      std::string v = value();
      if (v == "opaque") o.alphaKind = AlphaOpaque;
      else if (v == "premultiplied") o.alphaKind = AlphaPremultiplied;
      else if (v == "straight") o.alphaKind = AlphaStraight;
      else throw std::runtime_error("alpha must be opaque, premultiplied or straight");
    } else if (a == "--no-crop") {
      o.crop = false;
    } else if (a == "--no-pack") {
      o.pack = false;
    } else if (a == "--drawn") {
      ParsePair(value(), 'x', o.drawnWidth, o.drawnHeight, "drawn size");
    } else if (a == "--canvas") {
      ParsePair(value(), 'x', o.canvasWidth, o.canvasHeight, "canvas size");
    } else if (a == "--offset") {
      ParsePair(value(), ',', o.offsetX, o.offsetY, "offset");
    } else if (period && a == "--period") {
      *period = ParseInt(value(), "period");
    } else if (delta && a == "--mode") {
      std::string v = value();
      if (v == "whole") *delta = false;
      else if (v == "delta") *delta = true;
      else throw std::runtime_error("mode must be whole or delta");
    } else if (events && a == "--event") {
      std::string v = value();
      TAnimEvent e;
      // The first three colons split the text and later ones stay in the sound name.
      // "3:loop:500:wind" gives frame 3, type 2, volume 500 and sound "wind". If a colon is
      // missing, npos + 1 wraps to 0 and the next search merely starts over; the test below then
      // refuses the text.
      size_t p1 = v.find(':'), p2 = v.find(':', p1 + 1), p3 = v.find(':', p2 + 1);
      if (p1 == std::string::npos || p2 == std::string::npos || p3 == std::string::npos)
        throw std::runtime_error("event must be FRAME:TYPE:VOLUME:SOUND");
      e.frame = ParseInt(v.substr(0, p1), "event frame");
      std::string type = v.substr(p1 + 1, p2 - p1 - 1);
      // The type may be a word or a number; a number outside 1 to 3 passes here and is refused by
      // EncodeAnimation.
      e.type = type == "play" ? 1 : type == "loop" ? 2 : type == "stop" ? 3 : ParseInt(type, "event type");
      e.volume = ParseInt(v.substr(p2 + 1, p3 - p2 - 1), "event volume");
      e.sound = v.substr(p3 + 1);
      events->push_back(e);
    } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      // The length test lets a bare "--" through as an ordinary word, and words with a single dash
      // are not refused either.
      throw std::runtime_error("unknown option " + a);
    } else {
      rest.push_back(a);
    }
  }
  return rest;
}

// Tells the two kinds of file apart by content, not by name. The bytes must open as an animation
// and the first frame must carry a compression number of one of the two codecs; otherwise the
// callers treat them as a single picture.
bool LooksLikeAnimation(const std::vector<uint8_t>& bytes) {
  CAnimationFile anim;
  if (!anim.OpenMemory(bytes.data(), bytes.size())) return false;
  int c = anim.FirstFrame().compression;
  return c == GfxCompressionRle || (c >= GfxCompressionBlockFirst && c <= GfxCompressionBlockLast);
}

void PrintHeader(const TPictureHeader& h, const char* indent) {
  std::printf("%sdrawn %d x %d, canvas %d x %d, pixels %d x %d, offset %d,%d\n", indent, h.drawnWidth,
              h.drawnHeight, h.canvasWidth, h.canvasHeight, h.pixelWidth, h.pixelHeight, h.offsetX, h.offsetY);
  // Unknown kinds print as "?" instead of failing, so that odd files can still be inspected.
  const char* alpha = h.alphaKind == 0 ? "opaque" : h.alphaKind == 1 ? "premultiplied" : h.alphaKind == 2 ? "straight" : "?";
  std::printf("%sscale %g, alpha kind %d (%s), compression %d", indent, static_cast<double>(h.scale), h.alphaKind,
              alpha, h.compression);
  // Turns the number back into words. For blocks this reverses the encoder's quality / 10 + 2, so
  // compression 10 prints as quality 80. Other numbers are printed without an explanation.
  if (h.compression == GfxCompressionRle)
    std::printf(" (run-length)");
  else if (h.compression >= GfxCompressionBlockFirst && h.compression <= GfxCompressionBlockLast)
    std::printf(" (block, quality %d)", (h.compression - 2) * 10);
  std::printf(", unpacked %d, packed %d\n", h.unpackedSize, h.packedSize);
}

// Describes an animation frame by frame, or a single picture by its header. Pixels are not
// decoded, so this also works on files whose picture data is damaged.
int Info(const std::string& path) {
  std::vector<uint8_t> bytes = ReadFile(path);
  if (LooksLikeAnimation(bytes)) {
    CAnimationFile anim;
    anim.OpenMemory(bytes.data(), bytes.size());
    const TAnimationFileHeader& a = anim.Header();
    std::printf("animation: %d frames, mode %d (%s), period %d ms, index at %d (%d bytes)\n", a.frameCount,
                a.frameMode, anim.WholeFrames() ? "whole" : "delta", a.framePeriod, a.indexOffset, a.indexSize);
    std::vector<uint8_t> pic;
    for (int f = 0; f < anim.FrameCount(); ++f) {
      std::printf("frame %d at %u\n", f, anim.FrameOffset(f));
      TPictureHeader h;
      // A frame that cannot be read loses just its header lines; its offset is already printed and
      // the loop goes on to its event and the next frame.
      if (anim.ReadFrame(f, pic) && ReadPictureHeader(pic.data(), pic.size(), h)) PrintHeader(h, "  ");
      uint32_t word = anim.FrameEvent(f);
      // A word of 0 means that the frame has no event, which is what EncodeAnimation stores for
      // frames without one.
      if (word != 0) {
        // The name can be null, and passing that to printf's %s is undefined, hence the
        // replacement text in the call below.
        const char* name = anim.EventSound(word);
        std::printf("  event %d (%s), volume %d, sound '%s'\n", FrameEventKind(word),
                    FrameEventKind(word) == 1 ? "play" : FrameEventKind(word) == 2 ? "loop" :
                    FrameEventKind(word) == 3 ? "stop" : "?",
                    FrameEventVolume(word), name ? name : "(bad offset)");
      }
    }
    return 0;
  }
  TPictureHeader h;
  if (!ReadPictureHeader(bytes.data(), bytes.size(), h)) throw std::runtime_error("not a picture: too short");
  std::printf("picture: %zu bytes\n", bytes.size());
  PrintHeader(h, "  ");
  return 0;
}

// Decodes one picture or one frame of an animation to a PNG of the stored pixel size; offset and
// canvas are not applied. The frame number has no effect on a single picture.
int Decode(const std::string& in, const std::string& out, int frame) {
  std::vector<uint8_t> bytes = ReadFile(in);
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (LooksLikeAnimation(bytes)) {
    CAnimationFile anim;
    anim.OpenMemory(bytes.data(), bytes.size());
    if (frame < 0 || frame >= anim.FrameCount()) throw std::runtime_error("frame out of range");
    // The first frame sets the size for all, which fits files from EncodeAnimation, where one box
    // is shared by the frames.
    w = anim.FirstFrame().pixelWidth;
    h = anim.FirstFrame().pixelHeight;
    if (w <= 0 || h <= 0) throw std::runtime_error("empty picture");
    // The buffer must start as zeros: the streams skip transparent pixels and count on finding
    // them cleared.
    rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    std::vector<uint8_t> pic;
    // Delta frames draw over their predecessors.
    int first = anim.WholeFrames() ? frame : 0;
    // All passes draw into the same buffer. Asking for frame 3 of a delta animation decodes 0, 1,
    // 2 and 3 in turn; with whole frames just frame 3 is decoded.
    for (int f = first; f <= frame; ++f) {
      if (!anim.ReadFrame(f, pic)) throw std::runtime_error("frame lies outside the file");
      DecodePicture(pic.data(), pic.size(), rgba.data(), static_cast<size_t>(w) * 4, rgba.size());
    }
  } else {
    TPictureHeader ph;
    if (!ReadPictureHeader(bytes.data(), bytes.size(), ph)) throw std::runtime_error("not a picture: too short");
    w = ph.pixelWidth;
    h = ph.pixelHeight;
    // Tested before the buffer is sized, because a negative value converted to size_t would ask
    // for an enormous allocation.
    if (w <= 0 || h <= 0) throw std::runtime_error("empty picture");
    rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    if (!DecodePicture(bytes.data(), bytes.size(), rgba.data(), static_cast<size_t>(w) * 4, rgba.size()))
      throw std::runtime_error("the picture's data cannot be unpacked");
  }
  WritePng(out, w, h, rgba);
  return 0;
}

// Runs the command named by the first word. Wrong usage and failed work both leave by exception,
// which main turns into a message and exit code 1, so a normal return means success.
int Run(const std::vector<std::string>& args) {
  if (args.empty()) throw std::runtime_error("no command");
  const std::string& cmd = args[0];
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (cmd == "encode") {
    TPictureEncodeOptions o;
    rest = ParseEncodeOptions(rest, o, nullptr, nullptr, nullptr);
    // Counted after the options are taken out, so they may stand before, between or after the two
    // names.
    if (rest.size() != 2) throw std::runtime_error("encode needs IN.png and OUT");
    WriteFile(rest[1], EncodePicture(ReadPng(rest[0]), o));
    return 0;
  }
  if (cmd == "anim") {
    TPictureEncodeOptions o;
    int period = 80;
    bool delta = false;
    std::vector<TAnimEvent> events;
    rest = ParseEncodeOptions(rest, o, &period, &delta, &events);
    // The output name comes first here, unlike in encode, because the number of frames is open.
    // The remaining names are the frames in playing order.
    if (rest.size() < 2) throw std::runtime_error("anim needs OUT and at least one frame");
    std::vector<TRgbaImage> frames;
    for (size_t i = 1; i < rest.size(); ++i) frames.push_back(ReadPng(rest[i]));
    WriteFile(rest[0], EncodeAnimation(frames, o, delta, period, events));
    return 0;
  }
  if (cmd == "decode") {
    int frame = 0;
    std::vector<std::string> files;
    for (size_t i = 0; i < rest.size(); ++i) {
      if (rest[i] == "--frame" && i + 1 < rest.size())
        frame = ParseInt(rest[++i], "frame");
      else
        files.push_back(rest[i]);
    }
    if (files.size() != 2) throw std::runtime_error("decode needs IN and OUT.png");
    return Decode(files[0], files[1], frame);
  }
  if (cmd == "info") {
    if (rest.size() != 1) throw std::runtime_error("info needs IN");
    return Info(rest[0]);
  }
  throw std::runtime_error("unknown command '" + cmd + "'");
}

}  // namespace

int main(int argc, char** argv) {
  InstallTestPlatform();
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    // Asked-for help goes to stdout with exit code 0; a call without arguments counts as an error
    // and goes to stderr with code 1, so scripts can notice it.
    std::fputs(kUsage, args.empty() ? stderr : stdout);
    return args.empty() ? 1 : 0;
  }
  try {
    return Run(args);
  } catch (const std::exception& e) {
    // The catch covers the tool's own errors and those of the standard library, such as running
    // out of memory, as both derive from std::exception.
    std::fprintf(stderr, "tgpic: %s\n%s", e.what(), kUsage);
    return 1;
  }
}
