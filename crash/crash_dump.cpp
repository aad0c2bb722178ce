/*
 * Reads a binary crash dump and turns it into a readable report. ParseCrashDump walks the tagged
 * sections into a TCrashDump and, when one is broken or cut, notes the problem and returns what it
 * has read so far, so FormatCrashDump can still print a partial dump. FormatCrashDump uses
 * ParseCrashMaps to find the module of each frame and asks an optional symbolizer for function and
 * source line. Paths, symbol names and the log tail pass through EscapeControls on their way into
 * the report, so control bytes in them do not reach a terminal.
 */
#include "crash/crash_dump.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "crash/crash_format.h"

namespace {

// Puts the value together byte by byte, so neither the reading machine's byte order nor the
// alignment of p matters. The caller has to make sure that four bytes are there.
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint64_t Le64(const uint8_t* p) { return uint64_t(Le32(p)) | uint64_t(Le32(p + 4)) << 32; }

std::string Hex(const uint8_t* p, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out.push_back(kDigits[p[i] >> 4]);
    out.push_back(kDigits[p[i] & 15]);
  }
  return out;
}

// The attribute lets the compiler check the arguments against the format.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  // Longer results are cut to 511 characters.
  char line[512];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  return line;
}

}  // namespace

// The caller tells a whole dump from a cut one by complete, which is set only when the end section
// is reached; otherwise problem says what stopped the reading, and the sections before it remain
// filled in.
TCrashDump ParseCrashDump(const uint8_t* data, size_t size) {
  TCrashDump dump;
  if (size < sizeof kCrashDumpMagic || memcmp(data, kCrashDumpMagic, sizeof kCrashDumpMagic) != 0) {
    dump.problem = "not a crash dump";
    return dump;
  }
  size_t pos = sizeof kCrashDumpMagic;
  while (!dump.complete) {
    // pos never exceeds size, so this subtraction cannot wrap. Each section starts with 8 bytes,
    // its tag and its length.
    if (size - pos < 8) {
      dump.problem = "cut before the end section";
      return dump;
    }
    uint32_t tag = Le32(data + pos);
    uint32_t length = Le32(data + pos + 4);
    pos += 8;
    // Compared with the bytes left rather than by adding to pos, so a huge length cannot overflow.
    // Every case below may rely on length bytes at p.
    if (length > size - pos) {
      dump.problem =
          Format("section %u cut: %u bytes announced, %zu left", tag, length, size - pos);
      return dump;
    }
    const uint8_t* p = data + pos;
    switch (tag) {
      case CrashSectionSignal:
        // The fields take 4 + 4 + 8 + 8 + 8 = 32 bytes. A longer section is accepted and the rest
        // of it skipped.
        if (length < 32) {
          dump.problem = "signal section too short";
          return dump;
        }
        dump.haveSignal = true;
        dump.signal = int32_t(Le32(p));
        dump.code = int32_t(Le32(p + 4));
        dump.faultAddress = Le64(p + 8);
        dump.threadId = Le64(p + 16);
        dump.time = Le64(p + 24);
        break;
      case CrashSectionRegisters:
        // The size has to match exactly because FormatCrashDump reads kCrashRegisterCount entries
        // whenever the list is not empty.
        if (length != 8u * kCrashRegisterCount) {
          dump.problem = "registers section of the wrong size";
          return dump;
        }
        for (int i = 0; i < kCrashRegisterCount; ++i) dump.registers.push_back(Le64(p + 8 * i));
        break;
      case CrashSectionFrames:
        if (length % 8 != 0 || length > 8u * kCrashMaxFrames) {
          dump.problem = "frames section of the wrong size";
          return dump;
        }
        for (uint32_t i = 0; i < length; i += 8) dump.frames.push_back(Le64(p + i));
        break;
      case CrashSectionMaps:
        dump.maps.assign(reinterpret_cast<const char*>(p), length);
        break;
      case CrashSectionBuildId: {
        // The section holds a 4-byte id size, the id and then the executable's path up to the end.
        // With a length of 50 and an id of 20 bytes, the path has 26.
        uint32_t idSize = length >= 4 ? Le32(p) : 0;
        // length < 4 is tested first, as length - 4 would otherwise wrap and let any id size pass.
        if (length < 4 || idSize > length - 4) {
          dump.problem = "build id section broken";
          return dump;
        }
        dump.buildId = Hex(p + 4, idSize);
        dump.executable.assign(reinterpret_cast<const char*>(p + 4 + idSize), length - 4 - idSize);
        break;
      }
      case CrashSectionLogTail:
        dump.logTail.assign(reinterpret_cast<const char*>(p), length);
        break;
      case CrashSectionEnd:
        dump.complete = true;
        break;
      default:
        break;  // a section of a later writer
    }
    // Advances by the announced length, not by what was decoded, so unknown sections and extra
    // bytes are stepped over.
    pos += length;
  }
  return dump;
}

std::string CrashSignalName(int signal) {
  switch (signal) {
    // These are Linux's numbers, written out so that the names do not depend on the system that
    // reads the dump; SIGBUS, for one, has another number elsewhere.
    case 4:
      return "SIGILL";
    case 6:
      return "SIGABRT";
    case 7:
      return "SIGBUS";
    case 8:
      return "SIGFPE";
    case 11:
      return "SIGSEGV";
    default:
      return "signal " + std::to_string(signal);
  }
}

// Expects the lines of Linux's /proc/PID/maps: address range, permissions, offset, device, inode
// and an optional path. Lines of another form are skipped.
std::vector<TCrashMapping> ParseCrashMaps(const std::string& maps) {
  std::vector<TCrashMapping> out;
  size_t pos = 0;
  while (pos < maps.size()) {
    size_t end = maps.find('\n', pos);
    if (end == std::string::npos) end = maps.size();
    std::string line = maps.substr(pos, end - pos);
    pos = end + 1;
    unsigned long long start = 0, stop = 0, offset = 0;
    char perms[8];
    int consumed = 0;
    // Device and inode are read but not stored, and %n does not count as a conversion, so a full
    // line returns 4. consumed stays 0 when the line ends before the inode, which is why it is
    // tested too.
    if (sscanf(line.c_str(), "%llx-%llx %7s %llx %*s %*s%n", &start, &stop, perms, &offset,
               &consumed) < 4 ||
        consumed <= 0)
      continue;
    TCrashMapping m;
    m.start = start;
    m.end = stop;
    m.fileOffset = offset;
    // Takes everything after the padding, so a path with spaces stays whole; an anonymous mapping
    // keeps an empty path.
    size_t name = line.find_first_not_of(' ', size_t(consumed));
    if (name != std::string::npos) m.path = line.substr(name);
    out.push_back(m);
  }
  return out;
}

// Control bytes become visible text: an escape byte turns into the four characters \x1b. Tabs
// stay, newlines only on request. Backslashes already in the text are not marked, so the result
// cannot be turned back.
std::string EscapeControls(const std::string& text, bool keepNewlines) {
  std::string out;
  out.reserve(text.size());
  auto escape = [&](size_t from, size_t count) {
    for (size_t k = from; k < from + count; ++k)
      out += Format("\\x%02x", unsigned(uint8_t(text[k])));
  };
  for (size_t i = 0; i < text.size();) {
    const uint8_t c = uint8_t(text[i]);
    if (c < 0x80) {
      if ((c < 0x20 && c != '\t' && !(keepNewlines && c == '\n')) || c == 0x7f)
        escape(i, 1);
      else
        out += char(c);
      ++i;
      continue;
    }
    // A whole UTF-8 sequence is kept unless it encodes a C1 control; any
    // byte that starts no valid sequence is escaped.
    const int length = c >= 0xc2 && c < 0xe0   ? 2
                       : c >= 0xe0 && c < 0xf0 ? 3
                       : c >= 0xf0 && c < 0xf5 ? 4
                                               : 0;
    bool valid = length > 0 && i + size_t(length) <= text.size();
    for (int k = 1; valid && k < length; ++k) valid = (uint8_t(text[i + size_t(k)]) & 0xc0) == 0x80;
    if (!valid) {
      // Only this one byte is escaped and the next is looked at afresh, so readable text right
      // after a broken sequence is kept.
      escape(i, 1);
      ++i;
      continue;
    }
    // U+0080 to U+009F are encoded as c2 80 to c2 9f. Some terminals obey them as controls, so
    // both bytes are escaped.
    const bool c1 = c == 0xc2 && uint8_t(text[i + 1]) < 0xa0;
    if (c1)
      escape(i, size_t(length));
    else
      out.append(text, i, size_t(length));
    i += size_t(length);
  }
  return out;
}

// symbolizer may be null; frames then show only module and offset.
std::string FormatCrashDump(const TCrashDump& dump, ICrashSymbolizer* symbolizer) {
  std::string out;
  if (dump.haveSignal) {
    out += Format("signal: %s (%d), code %d\n", CrashSignalName(dump.signal).c_str(), dump.signal,
                  dump.code);
    out += Format("address: 0x%016" PRIx64 "\n", dump.faultAddress);
    out += Format("thread: %" PRIu64 "\n", dump.threadId);
    time_t t = time_t(dump.time);
    struct tm utc;
    // The question mark stays when the time is too large for gmtime_r to convert.
    char when[64] = "?";
    if (gmtime_r(&t, &utc)) strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", &utc);
    out += Format("time: %s\n", when);
  }
  if (!dump.executable.empty() || !dump.buildId.empty())
    out += "executable: " + EscapeControls(dump.executable, false) + " (build id " +
           (dump.buildId.empty() ? std::string("none") : dump.buildId) + ")\n";
  if (!dump.registers.empty()) {
    out += "registers:\n";
    for (int i = 0; i < kCrashRegisterCount; ++i)
      out +=
          Format("%s%-6s 0x%016" PRIx64 "%s", i % 4 == 0 ? "  " : "  ", kCrashRegisterNames[i],
                 dump.registers[size_t(i)], i % 4 == 3 || i == kCrashRegisterCount - 1 ? "\n" : "");
  }
  std::vector<TCrashMapping> maps = ParseCrashMaps(dump.maps);
  if (!dump.frames.empty()) out += "frames:\n";
  for (size_t i = 0; i < dump.frames.size(); ++i) {
    uint64_t address = dump.frames[i];
    // A return address points after its call: name the call itself.
    uint64_t lookup = i == 0 || address == 0 ? address : address - 1;
    const TCrashMapping* hit = nullptr;
    for (const TCrashMapping& m : maps)
      if (lookup >= m.start && lookup < m.end) {
        hit = &m;
        break;
      }
    std::string line = Format("#%zu 0x%016" PRIx64, i, address);
    // Names in brackets, such as [vdso], are not files and have nothing to look up, so the line
    // ends with the name, or with a question mark when no named mapping holds the address.
    if (!hit || hit->path.empty() || hit->path[0] == '[') {
      line += hit && !hit->path.empty() ? " " + EscapeControls(hit->path, false) : " ?";
      out += line + "\n";
      continue;
    }
    // The module's load address: its lowest mapping, less that mapping's
    // file offset.
    uint64_t base = hit->start - hit->fileOffset;
    // A module is usually mapped in several pieces. One at 0x7f0000001000 with file offset 0x1000
    // gives the base 0x7f0000000000, and the lowest such value over all pieces of the same path is
    // used.
    for (const TCrashMapping& m : maps)
      if (m.path == hit->path && m.start - m.fileOffset < base) base = m.start - m.fileOffset;
    // The printed offset belongs to the address as recorded, while the symbolizer below gets the
    // adjusted one, so the two differ by one after frame 0.
    line += Format(" %s+0x%" PRIx64, EscapeControls(hit->path, false).c_str(), address - base);
    TCrashSymbol symbol;
    if (symbolizer && symbolizer->Name(hit->path, lookup - base, hit->path == dump.executable,
                                       dump.buildId, symbol)) {
      // When the symbolizer reports a changed module, its names are left out, since they could
      // belong to other code.
      if (symbol.moduleChanged) {
        line += " (module changed)";
      } else {
        if (!symbol.function.empty()) line += " " + EscapeControls(symbol.function, false);
        if (!symbol.file.empty())
          line += Format(" (%s:%d)", EscapeControls(symbol.file, false).c_str(), symbol.line);
      }
    }
    out += line + "\n";
  }
  if (!dump.logTail.empty()) {
    // Only the log keeps its newlines; in paths and symbols they are escaped so that each frame
    // stays on one line.
    out += "log tail:\n" + EscapeControls(dump.logTail, true);
    if (dump.logTail.back() != '\n') out += "\n";
  }
  return out;
}
