// tgdump save FILE: the header, label and records of a savegame or the
// settings file. Payloads are decoded by the naming conventions of the save
// items ("TP." events, "I.It_" items, "H." hints, the language settings and
// the adventure interface's entry); anything else is shown as varints.

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "persist/save_file.h"  // the format's constants only
#include "tools/tgdump/tgdump.h"

namespace {

// A forward-only reader over bytes it does not own; the buffer must outlive it. Each read moves
// pos_ and returns false when the bytes run out. A failed read does not rewind, so DecodePayload
// gives up on the payload at the first false.
class CPayload {
 public:
  CPayload(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // Seven bits per byte, lowest group first; a set high bit means another byte follows. AC 02
  // gives 44 + (2 << 7) = 300. At most five bytes are taken, and the sum is unsigned so that FF FF
  // FF FF 0F wraps cleanly to -1. On failure value keeps its old content, which DumpSave relies
  // on.
  bool Varint(int32_t& value) {
    uint32_t v = 0;
    for (int i = 0; i < 5; ++i) {
      if (pos_ >= size_) return false;
      uint8_t b = data_[pos_++];
      v += static_cast<uint32_t>(b & 0x7F) << (7 * i);
      if (!(b & 0x80)) break;
    }
    value = static_cast<int32_t>(v);
    return true;
  }
  // Needs the closing 0 inside the range; it is skipped but not stored.
  bool String(std::string& text) {
    size_t start = pos_;
    while (pos_ < size_ && data_[pos_]) ++pos_;
    if (pos_ >= size_) return false;
    text.assign(reinterpret_cast<const char*>(data_ + start), pos_ - start);
    ++pos_;
    return true;
  }
  // An id of -1 means the text itself follows as UTF-16LE; any other value is printed as a number
  // and nothing more is read.
  bool TextId(std::string& shown) {
    int32_t id;
    if (!Varint(id)) return false;
    if (id != -1) {
      shown = std::to_string(id);
      return true;
    }
    size_t consumed = 0;
    std::string text = Utf16LeToUtf8(data_ + pos_, (size_ - pos_) / 2, &consumed);
    // consumed counts 16-bit units, hence the doubling to get bytes.
    pos_ += 2 * consumed;
    shown = "-1 \"" + EscapeText(text) + "\"";
    return true;
  }
  // Kind 0 is a 2D place in whole numbers, kind 1 a 3D one in thousandths, so 1500 prints as
  // 1.500. With any other kind no coordinates are read, and the next field starts right after the
  // kind.
  bool Position(std::string& shown) {
    int32_t kind, a, b, c;
    if (!Varint(kind)) return false;
    if (kind != 0 && kind != 1) {
      shown = "none";
      return true;
    }
    if (!Varint(a) || !Varint(b) || !Varint(c)) return false;
    char text[96];
    if (kind == 0) {
      std::snprintf(text, sizeof text, "2D %d %d facing %d", a, b, c);
    } else {
      std::snprintf(text, sizeof text, "3D %.3f %.3f rotation %.3f", a / 1000.0, b / 1000.0,
                    c / 1000.0);
    }
    shown = text;
    return true;
  }
  bool AtEnd() const { return pos_ == size_; }
  size_t Pos() const { return pos_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The payload in words, or "" when it does not fit the expected layout.
std::string DecodePayload(const std::string& name, const uint8_t* data, size_t size) {
  CPayload in(data, size);
  int32_t a, b, c;
  std::string s1, s2, s3, s4;
  std::string out;
  if (name == "AdvInterface.Save") {
    if (!in.Varint(a)) return "";
    // Returns before the AtEnd test below, so the unread rest of another format does not blank the
    // answer.
    if (a != 4) return "format " + std::to_string(a) + " (older layout)";
    if (!in.Position(s1) || !in.String(s2) || !in.Position(s3) || !in.String(s4)) return "";
    out = "format 4, hero " + s1 + ", scene \"" + s2 + "\", return " + s3 + ", return scene \"" +
          s4 + "\"";
  } else if (name == "EmailUrl" || name == "EmailKey" || name == "CrashUploadUrl") {
    if (!in.String(s1)) return "";
    out = "text \"" + EscapeText(s1) + "\"";
  } else if (name == "LangTexts" || name == "LangVoices") {
    if (!in.Varint(a) || a != 0 || !in.String(s1)) return "";
    out = "language \"" + s1 + "\"";
  } else if (StartsWith(name, "TP.") || StartsWith(name, "TIP.") || StartsWith(name, "TI.") ||
             StartsWith(name, "TII.")) {
    if (!in.Varint(a) || !in.TextId(s1)) return "";
    out = "cursor " + std::to_string(a) + ", text " + s1;
  } else if (StartsWith(name, "I.It_")) {
    if (!in.Varint(a) || !in.Varint(b)) return "";
    out = "value " + std::to_string(a) + ", order " + std::to_string(b);
  } else if (StartsWith(name, "H.")) {
    if (!in.Varint(a) || !in.Varint(b) || !in.Varint(c) || !in.TextId(s1)) return "";
    out = "masks " + std::to_string(a) + " " + std::to_string(b) + ", order " + std::to_string(c) +
          ", text " + s1;
  } else {
    // Unknown names: 05 AC 02 becomes "5 300". A payload that stops in the middle of a varint
    // gives "" and is shown as hex instead.
    while (!in.AtEnd()) {
      if (!in.Varint(a)) return "";
      out += (out.empty() ? "" : " ") + std::to_string(a);
    }
  }
  // Bytes left over mean the guessed layout was wrong, so the decoded text is dropped in favour of
  // the raw bytes.
  return in.AtEnd() ? out : "";
}

std::string Hex(const uint8_t* data, size_t size) {
  std::string out;
  // Room for the separating space, two digits and the closing 0.
  char byte[4];
  for (size_t i = 0; i < size; ++i) {
    std::snprintf(byte, sizeof byte, "%s%02X", i ? " " : "", data[i]);
    out += byte;
  }
  return out;
}

}  // namespace

int DumpSave(int argc, char** argv) {
  if (argc != 1) {
    std::fprintf(stderr, "usage: tgdump save FILE\n");
    return 2;
  }
  std::vector<uint8_t> file;
  if (!ReadWholeFile(argv[0], file)) {
    std::fprintf(stderr, "tgdump: cannot read %s\n", argv[0]);
    return 1;
  }
  // The size is tested first because memcmp and the loads below, which reach byte 47, do no checks
  // of their own.
  if (file.size() < kSaveHeaderSize || std::memcmp(file.data(), kSaveMagic, kSaveMagicSize) != 0) {
    std::fprintf(stderr, "tgdump: %s: not a savegame\n", argv[0]);
    return 1;
  }
  const uint8_t* h = file.data();
  uint32_t magic2 = LoadLe32(h + 12);
  int32_t version = static_cast<int32_t>(LoadLe32(h + 16));
  uint32_t savedAt = LoadLe32(h + 20);
  int32_t labelIsTextId = static_cast<int32_t>(LoadLe32(h + 24));
  int32_t label = static_cast<int32_t>(LoadLe32(h + 28));
  int32_t reserved = static_cast<int32_t>(LoadLe32(h + 32));
  int32_t dataOffset = static_cast<int32_t>(LoadLe32(h + 36));
  int32_t dataSize = static_cast<int32_t>(LoadLe32(h + 40));
  int32_t packedSize = static_cast<int32_t>(LoadLe32(h + 44));

  std::printf("file        %s (%zu bytes)\n", argv[0], file.size());
  std::printf("magic2      0x%08X%s\n", magic2, magic2 == kSaveMagic2 ? "" : " (bad)");
  std::printf("version     %d\n", version);
  // Packed from the low end: 6 bits minute, 5 hour, 5 day, 4 month counted from 0, then years
  // since 1900. 0x06A22B9E prints as 2006-03-05 14:30.
  std::printf("savedAt     %d-%02d-%02d %02d:%02d\n", 1900 + static_cast<int>(savedAt >> 20),
              static_cast<int>(savedAt >> 16 & 0xF) + 1, static_cast<int>(savedAt >> 11 & 0x1F),
              static_cast<int>(savedAt >> 6 & 0x1F), static_cast<int>(savedAt & 0x3F));
  if (labelIsTextId == 1) {
    std::printf("label       text id %d\n", label);
  } else if (label > 0 && dataOffset >= static_cast<int32_t>(kSaveHeaderSize) &&
             static_cast<size_t>(dataOffset) <= file.size()) {
    // An inline label fills the space between header and data, two bytes per unit. The length
    // comes from dataOffset, already checked against the file size; the label field is only
    // printed.
    size_t units = (static_cast<size_t>(dataOffset) - kSaveHeaderSize) / 2;
    std::printf("label       \"%s\" (%d bytes)\n",
                EscapeText(Utf16LeToUtf8(h + kSaveHeaderSize, units)).c_str(), label);
  } else {
    std::printf("label       none\n");
  }
  std::printf("reserved    %d\n", reserved);
  std::printf("dataOffset  %d\ndataSize    %d\npackedSize  %d\n", dataOffset, dataSize, packedSize);

  // Checked after printing, so a rejected file still shows its header. The packed data must end
  // exactly at the end of the file: offset 100 with 400 packed bytes needs a 500-byte file. The
  // negative tests come before the casts, and the 64-bit sum cannot overflow.
  if (magic2 != kSaveMagic2 || dataOffset < 0 || packedSize < 0 || dataSize < 0 ||
      static_cast<uint64_t>(dataOffset) + static_cast<uint64_t>(packedSize) != file.size() ||
      dataSize > kMaxSaveDataSize) {
    std::fprintf(stderr, "tgdump: %s: header does not match the file (the engine rejects it)\n",
                 argv[0]);
    return 1;
  }
  // The extra byte keeps the buffer non-empty when dataSize is 0.
  std::vector<uint8_t> data(static_cast<size_t>(dataSize) + 1);
  uLongf unpacked = static_cast<uLongf>(dataSize);
  // unpacked goes in as the capacity and comes out as the real length. Longer data makes
  // uncompress fail; shorter data is caught by the comparison.
  if (uncompress(data.data(), &unpacked, h + dataOffset, static_cast<uLong>(packedSize)) != Z_OK ||
      unpacked != static_cast<uLongf>(dataSize)) {
    std::fprintf(stderr, "tgdump: %s: compressed data broken or of another size\n", argv[0]);
    return 1;
  }
  // The scrambling lies under the compression, so it can only be undone after unpacking.
  for (int32_t i = 0; i < dataSize; ++i) data[i] ^= kSaveScrambleByte;

  int records = 0;
  std::string lines;
  size_t pos = 0;
  // Each record is a varint length, then that many bytes holding the name, a 0 and the payload.
  // With pos 10 and a length byte of 20, the record runs from 11 up to 31. The length takes at
  // least one byte, so pos always advances.
  while (pos < static_cast<size_t>(dataSize)) {
    CPayload lengthReader(data.data() + pos, dataSize - pos);
    int32_t length = 0;
    lengthReader.Varint(length);
    size_t start = pos + lengthReader.Pos();
    // A negative length is read as a huge unsigned one and the sum is made in 64 bits, so it ends
    // up clamped to dataSize rather than moving backwards.
    uint64_t recordEnd = static_cast<uint64_t>(start) + static_cast<uint32_t>(length);
    size_t end =
        recordEnd < static_cast<uint64_t>(dataSize) ? static_cast<size_t>(recordEnd) : dataSize;
    // Like the engine: the name runs to its 0 even past the record's end.
    size_t nameEnd = start;
    while (nameEnd < static_cast<size_t>(dataSize) && data[nameEnd]) ++nameEnd;
    std::string name;
    size_t payload = start;
    if (nameEnd < static_cast<size_t>(dataSize)) {
      name.assign(reinterpret_cast<const char*>(data.data() + start), nameEnd - start);
      payload = nameEnd + 1;
    }
    // A name running past the record's end would make end - payload wrap around; the payload is
    // treated as empty instead.
    if (payload > end) payload = end;
    std::string decoded = DecodePayload(name, data.data() + payload, end - payload);
    std::string raw = Hex(data.data() + payload, end - payload);
    ++records;
    // Collected first because the record count is printed above the lines.
    lines += "  " + name + "  " + (decoded.empty() ? "[" + raw + "]" : decoded) + "\n";
    pos = end;
  }
  std::printf("records     %d\n%s", records, lines.c_str());
  return 0;
}
