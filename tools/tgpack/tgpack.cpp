// tgpack: builds resource archives from a manifest, lists and extracts them.
//   tgpack build OUT.res MANIFEST
//   tgpack list ARCHIVE
//   tgpack extract ARCHIVE NAME OUT [--variant K]
// The reading side here is the tool's own, separate from the engine's.

#include <zlib.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tgpack/archive_writer.h"

namespace {

// Returns 1 so that callers can report and leave in one statement.
int Fail(const std::string& message) {
  fprintf(stderr, "tgpack: %s\n", message.c_str());
  return 1;
}

// An empty file is a success with no bytes; false means it could not be opened or read.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Changes only ASCII letters, whatever the locale. Build's duplicate check and Extract's lookup
// both use it, so they agree on which names are equal.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Splits a manifest line into words; "..." keeps blanks inside a word and
// '#' outside quotes starts a comment.
bool SplitWords(const std::string& line, std::vector<std::string>& words) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    // The carriage return counts as a blank so that manifests with Windows line ends split the
    // same way.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      // Tested only where a new word would begin, so a#b stays one word.
      break;
    } else if (c == '"') {
      // There are no escapes: backslashes are kept as they are, and the next quote ends the word.
      // Two adjacent quotes give an empty word, which callers have to expect.
      size_t end = line.find('"', i + 1);
      if (end == std::string::npos) return false;
      words.push_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      size_t end = i;
      while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
      words.push_back(line.substr(i, end - i));
      i = end;
    }
  }
  return true;
}

// Takes the whole word or nothing: "12x" fails and leaves `value` untouched. On overflow strtol
// returns the limit of long, which the range check then rejects for the small ranges used here.
bool ParseInt(const std::string& word, long low, long high, int& value) {
  if (word.empty()) return false;
  char* end = nullptr;
  long v = strtol(word.c_str(), &end, 10);
  if (*end || v < low || v > high) return false;
  value = static_cast<int>(v);
  return true;
}

// Reads the whole manifest and all its sources into memory before the output is opened, so an
// error in any line leaves an existing archive as it was.
int Build(const std::string& outPath, const std::string& manifestPath) {
  std::ifstream in(manifestPath);
  if (!in) return Fail("cannot read manifest '" + manifestPath + "'");
  // Relative sources are looked up beside the manifest: "data/game.txt" gives "data/". Without a
  // slash the folder stays empty and they resolve against the current directory.
  std::string folder;
  size_t slash = manifestPath.rfind('/');
  if (slash != std::string::npos) folder = manifestPath.substr(0, slash + 1);

  std::vector<TArchiveResolution> resolutions;
  std::vector<TArchiveEntry> entries;
  std::set<std::string> names;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    // Reports the manifest path and line, and returns Fail's exit code, so each check below can
    // return it directly.
    auto error = [&](const std::string& what) {
      return Fail(manifestPath + ":" + std::to_string(lineNo) + ": " + what);
    };
    std::vector<std::string> w;
    if (!SplitWords(line, w)) return error("unterminated quote");
    if (w.empty()) continue;
    if (w[0] == "resolution") {
      TArchiveResolution r;
      if (w.size() != 3 || !ParseInt(w[1], 1, 65535, r.width) ||
          !ParseInt(w[2], 1, 65535, r.height))
        return error("expected: resolution WIDTH HEIGHT (1 to 65535)");
      // The same limit of 30 that Load accepts; the two have to change together.
      if (resolutions.size() == 30) return error("more than 30 resolutions");
      resolutions.push_back(r);
    } else if (w[0] == "file") {
      TArchiveEntry entry;
      // Five words are the least: the keyword, name, type and mode, and one source for the one
      // variant that an entry must have.
      if (w.size() < 5) return error("expected: file NAME TYPE packed|stored SOURCE...");
      entry.name = w[1];
      if (entry.name.empty()) return error("empty file name");
      if (!ParseInt(w[2], 0, 9, entry.type)) return error("file type must be 0 to 9");
      if (w[3] != "packed" && w[3] != "stored")
        return error("expected packed or stored, got '" + w[3] + "'");
      if (entry.type == 1 && w[3] == "packed")
        return error("type 1 files must be stored: the game reads them straight from the archive");
      // Load refuses groups with more than 100 variants, so more must not be written.
      if (w.size() - 4 > 100) return error("more than 100 variants");
      // Names are compared in upper case, so "\A.pic" and "\a.PIC" count as the same file.
      if (!names.insert(Upper(entry.name)).second)
        return error("file '" + entry.name + "' listed twice");
      for (size_t i = 4; i < w.size(); ++i) {
        TArchiveVariant variant;
        variant.packed = w[3] == "packed";
        std::string source = !w[i].empty() && w[i][0] == '/' ? w[i] : folder + w[i];
        if (!ReadFileBytes(source, variant.data)) return error("cannot read '" + source + "'");
        // The index holds packed sizes as signed 32-bit numbers, with negative values reserved for
        // stored data.
        if (variant.data.size() > INT32_MAX) return error("'" + source + "' is too large");
        entry.variants.push_back(std::move(variant));
      }
      entries.push_back(std::move(entry));
    } else {
      return error("unknown keyword '" + w[0] + "'");
    }
  }

  std::vector<uint8_t> bytes = WriteArchive(resolutions, entries);
  if (bytes.empty()) return Fail("archive too large (index offset beyond 4 GB)");
  std::string error;
  if (!WriteFileBytes(outPath, bytes, error)) return Fail(error);
  return 0;
}

// The tool's own view of an archive.
struct TVariant {
  // Negative for stored data, otherwise the length of the zlib stream.
  int32_t packed;
  uint32_t unpacked;
  // Counted from the start of the archive, not from the end of the table.
  uint64_t offset;
};
struct TGroup {
  int type;
  std::string name;
  std::vector<TVariant> variants;
};
struct TArchive {
  std::vector<uint8_t> bytes;
  std::vector<TArchiveResolution> resolutions;
  std::vector<TGroup> groups;
};

// The top byte is cast before the shift because a value of 128 or more shifted by 24 does not fit
// a signed int. Reading byte by byte also works at any alignment.
uint32_t U32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Checks the header, inflates the index and walks its groups. On failure `error` says why, and `a`
// may already hold the groups read so far. Variant offsets and sizes are not compared with the
// file here; Extract does that for the one it reads.
bool Load(const std::string& path, TArchive& a, std::string& error) {
  if (!ReadFileBytes(path, a.bytes)) {
    error = "cannot read '" + path + "'";
    return false;
  }
  const std::vector<uint8_t>& b = a.bytes;
  if (b.size() < 20) {
    error = "short header";
    return false;
  }
  uint32_t r = U32(&b[0]), packed = U32(&b[4]), unpacked = U32(&b[8]), at = U32(&b[12]),
           count = U32(&b[16]);
  // r is limited first, so r * 20 cannot overflow.
  if (r > 30 || b.size() < 20 + r * 20) {
    error = "bad resolution table";
    return false;
  }
  // The pairs lie 4 bytes apart although the table takes 20 bytes per resolution: with two of
  // them, they sit at 20 and 24 in a table that ends at 60.
  for (uint32_t k = 0; k < r; ++k)
    a.resolutions.push_back(
        {b[20 + 4 * k] | b[21 + 4 * k] << 8, b[22 + 4 * k] | b[23 + 4 * k] << 8});
  // The order matters: once at > b.size() is ruled out, b.size() - at cannot wrap. The size limits
  // also bound the allocation that follows.
  if (packed > 1000000 || unpacked > 1000000 || at > b.size() || packed > b.size() - at) {
    error = "bad index position or size";
    return false;
  }
  // The spare byte exposes an index longer than the header claims: if 100 is claimed and 101 bytes
  // inflate, `got` is 101 and the check fails. It also keeps index[pos] valid when pos equals
  // unpacked.
  std::vector<uint8_t> index(unpacked + 1);
  uLongf got = unpacked + 1;
  if (uncompress(index.data(), &got, &b[at], packed) != Z_OK || got != unpacked) {
    error = "index does not inflate to its size";
    return false;
  }
  size_t pos = 0;
  // count needs no limit of its own, as each group that passes uses up more than 32 bytes of the
  // index and a group without room ends the loop with an error.
  for (uint32_t g = 0; g < count; ++g) {
    // pos never exceeds unpacked here, so the unsigned subtraction cannot wrap.
    if (unpacked - pos < 8) {
      error = "group " + std::to_string(g) + " runs past the index";
      return false;
    }
    TGroup group;
    group.type = static_cast<int32_t>(U32(&index[pos]));
    int32_t v = static_cast<int32_t>(U32(&index[pos + 4]));
    // v is known to be 1 to 100 before it is cast and multiplied, so the product is at most 2400.
    if (group.type < 0 || group.type > 9 || v < 1 || v > 100 ||
        unpacked - pos - 8 < static_cast<size_t>(v) * 24) {
      error = "group " + std::to_string(g) + " has a bad type or variant count";
      return false;
    }
    pos += 8;
    // Each variant record is 24 bytes; bytes 8 to 15, which the writer fills with zeros, are
    // skipped.
    for (int i = 0; i < v; ++i, pos += 24)
      group.variants.push_back(
          {static_cast<int32_t>(U32(&index[pos])), U32(&index[pos + 4]),
           U32(&index[pos + 16]) | static_cast<uint64_t>(U32(&index[pos + 20])) << 32});
    // With nothing left after the variants the search length is 0, which finds no terminator and
    // is reported as well.
    const void* nul = memchr(&index[pos], 0, unpacked - pos);
    if (!nul) {
      error = "group " + std::to_string(g) + " has an unterminated name";
      return false;
    }
    group.name.assign(reinterpret_cast<const char*>(&index[pos]));
    // Steps over the name, its NUL and the padding, matching the writer's rounding: 3 characters
    // advance by 4, 4 characters by 8.
    pos += (group.name.size() + 4) & ~static_cast<size_t>(3);
    // The last name may end without its full padding. Without this clamp the next unpacked - pos
    // would wrap to a huge number.
    if (pos > unpacked) pos = unpacked;
    a.groups.push_back(std::move(group));
  }
  return true;
}

int List(const std::string& path) {
  TArchive a;
  std::string error;
  if (!Load(path, a, error)) return Fail(path + ": " + error);
  printf("resolutions %zu\n", a.resolutions.size());
  for (size_t k = 0; k < a.resolutions.size(); ++k)
    printf("  %zu: %ix%i\n", k, a.resolutions[k].width, a.resolutions[k].height);
  printf("files %zu\n", a.groups.size());
  for (const TGroup& g : a.groups) {
    printf("%s type %i variants %zu\n", g.name.c_str(), g.type, g.variants.size());
    for (size_t k = 0; k < g.variants.size(); ++k) {
      const TVariant& v = g.variants[k];
      if (v.packed < 0)
        printf("  %zu: stored %u offset %llu\n", k, v.unpacked,
               static_cast<unsigned long long>(v.offset));
      else
        printf("  %zu: packed %i unpacked %u offset %llu\n", k, v.packed, v.unpacked,
               static_cast<unsigned long long>(v.offset));
    }
  }
  return 0;
}

// Writes the output only after the data has been bounds-checked and fully inflated, so a damaged
// entry does not touch an existing file.
int Extract(const std::string& path, const std::string& name, const std::string& outPath,
            int variantIndex) {
  TArchive a;
  std::string error;
  if (!Load(path, a, error)) return Fail(path + ": " + error);
  const TGroup* found = nullptr;
  for (const TGroup& g : a.groups)
    if (Upper(g.name) == Upper(name)) found = &g;  // the last one wins, as in the game
  if (!found) return Fail("'" + name + "' is not in " + path);
  if (variantIndex < 0 || variantIndex >= static_cast<int>(found->variants.size()))
    return Fail("'" + name + "' has no variant " + std::to_string(variantIndex));
  const TVariant& v = found->variants[variantIndex];
  uint64_t stored = v.packed < 0 ? v.unpacked : static_cast<uint64_t>(v.packed);
  // The offset is tested first so that the subtraction cannot wrap. Comparing this way also avoids
  // adding two large numbers, which could.
  if (v.offset > a.bytes.size() || stored > a.bytes.size() - v.offset)
    return Fail("data of '" + name + "' runs past the end of the archive");
  std::vector<uint8_t> data;
  if (v.packed < 0) {
    data.assign(a.bytes.begin() + v.offset, a.bytes.begin() + v.offset + stored);
  } else {
    // One byte more than expected, as in Load, so that a stream longer than its recorded size is
    // noticed; the resize below drops it again.
    data.resize(static_cast<size_t>(v.unpacked) + 1);
    uLongf got = static_cast<uLongf>(data.size());
    if (uncompress(data.data(), &got, &a.bytes[v.offset], static_cast<uLong>(stored)) != Z_OK ||
        got != v.unpacked)
      return Fail("data of '" + name + "' does not inflate to its size");
    data.resize(v.unpacked);
  }
  if (!WriteFileBytes(outPath, data, error)) return Fail(error);
  return 0;
}

int Usage() {
  fputs(
      "usage: tgpack build OUT.res MANIFEST\n"
      "       tgpack list ARCHIVE\n"
      "       tgpack extract ARCHIVE NAME OUT [--variant K]\n",
      stderr);
  return 2;
}

}  // namespace

// Commands are matched by exact argument count. extract takes 4, or 6 with --variant and its
// value, so a --variant without a number falls through to the usage text.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  if (args[0] == "build" && args.size() == 3) return Build(args[1], args[2]);
  if (args[0] == "list" && args.size() == 2) return List(args[1]);
  if (args[0] == "extract" && (args.size() == 4 || args.size() == 6)) {
    int variant = 0;
    // 0 to 99 covers the 100 variants a group may have; Extract then checks the number against the
    // group it finds.
    if (args.size() == 6 && (args[4] != "--variant" || !ParseInt(args[5], 0, 99, variant)))
      return Usage();
    return Extract(args[1], args[2], args[3], variant);
  }
  return Usage();
}
