/*
 * Writes input recordings as text, parses them back, and compares a folder's archives with the
 * sizes a recording lists. FormatRecording joins the same header, event and end pieces that can be
 * written singly, so a file written piece by piece reads the same. ParseRecording takes one record
 * per line after the magic line and stops at the first bad one.
 */
#include "runtime/input_record.h"

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>

std::string FormatRecordingHeader(const TRecording& r) {
  std::ostringstream out;
  out << kRecordingMagic << " " << kRecordingVersion << "\n";
  out << "seed " << r.seed << "\n";
  out << "fixed-step " << r.fixedStep << "\n";
  out << "start-scene " << r.startScene << "\n";
  for (const TArchiveSize& a : r.archives) out << "archive " << a.name << " " << a.size << "\n";
  return out.str();
}

std::string FormatRecordedEvent(const TRecordedEvent& e) {
  std::ostringstream out;
  out << "event " << e.frame << " " << e.event.type << " " << e.event.param1 << " "
      << e.event.param2 << " " << e.event.param3 << "\n";
  return out.str();
}

std::string FormatRecordingEnd(int64_t endFrame) {
  return "end " + std::to_string(endFrame) + "\n";
}

std::string FormatRecording(const TRecording& r) {
  std::string text = FormatRecordingHeader(r);
  for (const TRecordedEvent& e : r.events) text += FormatRecordedEvent(e);
  return text + FormatRecordingEnd(r.endFrame);
}

// The result is reset first, so after a failure it holds the records read up to then. errorLine
// and error are set only on failure; the line number counts blank and # lines too.
bool ParseRecording(const std::string& text, TRecording& out, int& errorLine, std::string& error) {
  out = TRecording();
  std::istringstream in(text);
  std::string line;
  int number = 0;
  bool sawMagic = false, sawEnd = false;
  auto fail = [&](const std::string& message) {
    errorLine = number;
    error = message;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (!sawMagic) {
      int version = 0;
      if (key != kRecordingMagic || !(words >> version) || version != kRecordingVersion)
        return fail("not a recording (expected '" + std::string(kRecordingMagic) + " " +
                    std::to_string(kRecordingVersion) + "', found '" + line + "')");
      sawMagic = true;
      continue;
    }
    if (sawEnd) return fail("text after the end line");
    bool ok = true;
    if (key == "seed") {
      int64_t seed = -1;
      // Read as a signed 64-bit number so that the range test sees what was written: 4294967296 is
      // refused here instead of wrapping to 0.
      ok = bool(words >> seed) && seed >= 0 && seed <= 0xFFFFFFFFLL;
      out.seed = uint32_t(seed);
    } else if (key == "fixed-step") {
      ok = bool(words >> out.fixedStep) && out.fixedStep >= 1 && out.fixedStep <= 1000;
    } else if (key == "start-scene") {
      // Takes the rest of the line, so a name may contain blanks. For an empty name
      // find_last_not_of gives npos, and adding 1 wraps to 0, which erases nothing but an empty
      // string; the record still counts as valid.
      std::getline(words >> std::ws, out.startScene);
      // Trailing blanks and carriage returns are the line's, not the name's.
      out.startScene.erase(out.startScene.find_last_not_of(" \t\r\n\v\f") + 1);
    } else if (key == "archive") {
      TArchiveSize a;
      // The name ends at the first blank, which fits the names GameArchiveSizes lets through.
      ok = bool(words >> a.name >> a.size);
      out.archives.push_back(a);
    } else if (key == "event") {
      TRecordedEvent e;
      // Frames count from 1 and may repeat, as one frame can deliver several events: 12, 12, 15
      // passes, 12, 11 fails.
      ok = bool(words >> e.frame >> e.event.type >> e.event.param1 >> e.event.param2 >>
                e.event.param3) &&
           e.frame >= 1 && (out.events.empty() || e.frame >= out.events.back().frame);
      out.events.push_back(e);
    } else if (key == "end") {
      ok = bool(words >> out.endFrame) &&
           (out.events.empty() || out.endFrame >= out.events.back().frame);
      sawEnd = true;
    } else {
      return fail("unknown record '" + key + "'");
    }
    std::string extra;
    // A leftover word makes the record malformed, such as a sixth number after "event". The start
    // scene is exempt because its name has already taken the whole line.
    if (!ok || (key != "start-scene" && (words >> extra)))
      return fail("malformed " + key + " record '" + line + "'");
  }
  if (!sawMagic) return fail("not a recording (empty)");
  if (!sawEnd) out.endFrame = out.events.empty() ? 0 : out.events.back().frame;
  return true;
}

std::vector<TArchiveSize> GameArchiveSizes(const std::string& gameFolder) {
  // The whole name has to match, in either case: patch001.res counts, patch1.res does not.
  static const std::regex names(R"((resource|patch\d{3})\.(res|gra))", std::regex::icase);
  std::vector<TArchiveSize> sizes;
  std::error_code ec;
  // With the error code passed in, a folder that can't be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(gameFolder, ec)) {
    std::string name = entry.path().filename().string();
    if (!entry.is_regular_file(ec) || !std::regex_match(name, names)) continue;
    sizes.push_back({name, int64_t(entry.file_size(ec))});
  }
  std::sort(sizes.begin(), sizes.end(),
            [](const TArchiveSize& a, const TArchiveSize& b) { return a.name < b.name; });
  return sizes;
}

// Names are compared exactly, so a file whose name differs only in case shows up twice, once as
// missing and once as not recorded.
std::vector<std::string> CompareArchives(const std::vector<TArchiveSize>& recorded,
                                         const std::vector<TArchiveSize>& present) {
  std::vector<std::string> differences;
  auto find = [](const std::vector<TArchiveSize>& list, const std::string& name) -> int64_t {
    for (const TArchiveSize& a : list)
      if (a.name == name) return a.size;
    // -1 rather than 0, so an empty archive is not taken for a missing one.
    return -1;
  };
  auto text = [](int64_t size) {
    return size < 0 ? std::string("missing") : std::to_string(size) + " bytes";
  };
  for (const TArchiveSize& a : recorded) {
    int64_t now = find(present, a.name);
    if (now != a.size)
      differences.push_back("archive " + a.name + ": " + text(now) + ", recorded with " +
                            text(a.size));
  }
  // Adds just the archives the recording doesn't list; sizes of the others were compared above.
  for (const TArchiveSize& a : present)
    if (find(recorded, a.name) < 0)
      differences.push_back("archive " + a.name + ": " + text(a.size) + ", recorded with missing");
  return differences;
}
