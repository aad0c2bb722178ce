// tgtext build OUT TEXTS.tsv: writes a text database from a UTF-8 table.
//
// The table has one text per line, "ID<TAB>TEXT". ID is a decimal number
// from 0 to 2147483647, each used once; the lines may come in any order.
// In TEXT, "\n" is a line feed, "\t" a tab, "\r" a carriage return and "\\"
// a backslash; any other backslash is an error. Empty lines and lines that
// begin with "#" are skipped; a byte-order mark and CR LF endings are fine.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One table row. The text is stored without a terminator, which BuildDatabase adds, and the line
// number serves the message about duplicate ids.
struct TEntry {
  int32_t id;
  std::u16string text;
  int line;
};

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "tgtext: %s\n", message.c_str());
  std::exit(1);
}

// Strict UTF-8 to UTF-16; false on malformed input.
bool DecodeUtf8(const std::string& in, std::u16string& out) {
  for (size_t i = 0; i < in.size();) {
    uint8_t b = static_cast<uint8_t>(in[i]);
    uint32_t c;
    size_t extra;
    uint32_t minimum;
    if (b < 0x80) {
      c = b, extra = 0, minimum = 0;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F, extra = 1, minimum = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F, extra = 2, minimum = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      c = b & 0x07, extra = 3, minimum = 0x10000;
    } else {
      return false;
    }
    // The last byte needed is at i + extra, so that index has to lie inside the string.
    if (i + extra >= in.size()) return false;  // cut short
    for (size_t k = 1; k <= extra; ++k) {
      uint8_t next = static_cast<uint8_t>(in[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      c = c << 6 | (next & 0x3F);
    }
    // The minimum rejects overlong forms: C0 80 decodes to 0, below the 0x80 required of two
    // bytes. Values past the Unicode range and lone surrogates are refused as well.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    if (c >= 0x10000) {
      // Splits the value into a surrogate pair. For 0x1F600 the remainder is 0xF600, whose upper
      // bits give D83D and whose lower ten give DE00.
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
    i += extra + 1;
  }
  return true;
}

// Works on bytes before the UTF-8 is decoded. That is sound because every byte of a multi-byte
// character is 0x80 or more and cannot be mistaken for a backslash.
bool Unescape(const std::string& in, std::string& out, std::string& error) {
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\') {
      out.push_back(in[i]);
      continue;
    }
    if (i + 1 >= in.size()) {
      error = "backslash at the end of the text";
      return false;
    }
    switch (in[++i]) {
      case 'n':
        out.push_back('\n');
        break;
      case 't':
        out.push_back('\t');
        break;
      case 'r':
        out.push_back('\r');
        break;
      case '\\':
        out.push_back('\\');
        break;
      default:
        error = std::string("unknown escape \\") + in[i];
        return false;
    }
  }
  return true;
}

std::vector<TEntry> ReadTable(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(std::string("cannot open ") + path + ": " + std::strerror(errno));
  std::vector<TEntry> entries;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    auto where = [&](const std::string& message) {
      return std::string(path) + ":" + std::to_string(number) + ": " + message;
    };
    // The mark has to go before the tests below, or a first line that is a comment would not begin
    // with "#".
    if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    // Only a real CR at the line end is dropped. An escaped "\r" is still two ordinary characters
    // here and survives into the text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // The first tab separates the fields, so further tabs belong to the text, and nothing after
    // the tab means an empty text.
    size_t tab = line.find('\t');
    if (tab == std::string::npos) Fail(where("expected ID<TAB>TEXT"));
    std::string idText = line.substr(0, tab);
    // Digits only, so signs and spaces are refused. Ten digits reach at most 9999999999, which
    // fits a long long, so stoll cannot throw and the range test below decides.
    if (idText.empty() || idText.size() > 10 ||
        idText.find_first_not_of("0123456789") != std::string::npos)
      Fail(where("bad text id '" + idText + "'"));
    long long id = std::stoll(idText);
    if (id > INT32_MAX) Fail(where("text id above 2147483647"));
    std::string utf8, error;
    if (!Unescape(line.substr(tab + 1), utf8, error)) Fail(where(error));
    TEntry entry{static_cast<int32_t>(id), {}, number};
    if (!DecodeUtf8(utf8, entry.text)) Fail(where("text is not valid UTF-8"));
    // Texts end with a zero unit in the database, so one inside a text would look like its end.
    if (entry.text.find(u'\0') != std::u16string::npos) Fail(where("text contains a 0 character"));
    entries.push_back(std::move(entry));
  }
  if (entries.empty()) Fail(std::string(path) + ": no texts");
  // Sorting puts equal ids side by side, so comparing neighbours finds each duplicate. Stability
  // keeps them in file order, which lets the message name the later line first and the earlier one
  // as the first use.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TEntry& a, const TEntry& b) { return a.id < b.id; });
  for (size_t i = 1; i < entries.size(); ++i)
    if (entries[i].id == entries[i - 1].id)
      Fail(std::string(path) + ":" + std::to_string(entries[i].line) + ": text id " +
           std::to_string(entries[i].id) + " already used on line " +
           std::to_string(entries[i - 1].line));
  return entries;
}

void PutInt32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Expects the entries sorted by id, as ReadTable returns them, and writes them in that order. The
// two passes have to agree: the first computes where the second will put each text.
std::vector<uint8_t> BuildDatabase(const std::vector<TEntry>& entries) {
  std::vector<uint8_t> out;
  const char magic[] = "TGE text DB file";
  // Copies 16 characters and leaves out the array's terminating zero.
  out.insert(out.end(), magic, magic + 16);
  PutInt32(out, static_cast<uint32_t>(entries.size()));
  // Texts start behind the 20 bytes of magic and count and 8 bytes per entry. For "Hi" and an
  // empty text the offsets are 36 and 42, and the file ends at 44.
  uint64_t offset = 20 + 8 * static_cast<uint64_t>(entries.size());
  for (const TEntry& entry : entries) {
    if (offset > INT32_MAX) Fail("texts too large for one database");
    PutInt32(out, static_cast<uint32_t>(entry.id));
    PutInt32(out, static_cast<uint32_t>(offset));
    // Two bytes per UTF-16 unit plus the terminator. The 64-bit sum cannot wrap before the limit
    // check sees it.
    offset += 2 * (entry.text.size() + 1);
  }
  for (const TEntry& entry : entries) {
    for (char16_t c : entry.text) {
      out.push_back(static_cast<uint8_t>(c & 0xFF));
      out.push_back(static_cast<uint8_t>(c >> 8));
    }
    out.push_back(0);
    out.push_back(0);
  }
  return out;
}

void Usage() {
  std::fprintf(stderr,
               "usage: tgtext build OUT TEXTS.tsv\n"
               "  TEXTS.tsv: UTF-8, one \"ID<TAB>TEXT\" per line; escapes \\n \\t \\r \\\\;\n"
               "  empty lines and lines starting with # are skipped\n");
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || std::strcmp(argv[1], "build") != 0) Usage();
  // The database is complete before the output is opened, so an error in the table leaves an
  // existing file untouched.
  std::vector<uint8_t> bytes = BuildDatabase(ReadTable(argv[3]));
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out) Fail(std::string("cannot create ") + argv[2] + ": " + std::strerror(errno));
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // Buffered data may reach the disk only on closing, so its result counts too. Calling fclose
  // first in the expression closes the file even after a failed write.
  ok = std::fclose(out) == 0 && ok;
  if (!ok) Fail(std::string("cannot write ") + argv[2]);
  return 0;
}
