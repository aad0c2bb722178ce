/*
 * Lets a test load scene text through the real resource path without game data. CSceneArchive
 * packs name and text pairs into a resource.res in a temporary folder and opens it with a resource
 * manager. CLogCapture shows what was logged during a test, CBoxObject stands in for an object
 * with known bounds, and Base64Words encodes grid programs for scene text.
 */
#pragma once
// Scene files in a one-archive game folder, read back through the resource
// manager, and a test object type with a fixed size.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "resources/resource_manager.h"
#include "scene/scene.h"
#include "scene/scene_loader.h"
#include "tests/support/test_support.h"
#include "tools/tgpack/archive_writer.h"

inline TArchiveEntry RawEntry(const std::string& name, const std::string& text) {
  TArchiveEntry e;
  e.name = name;
  e.type = 0;
  e.variants.push_back({std::vector<uint8_t>(text.begin(), text.end()), true});
  return e;
}

// A game folder whose resource.res holds the given files.
class CSceneArchive {
 public:
  explicit CSceneArchive(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<TArchiveEntry> entries;
    for (const auto& [name, text] : files) entries.push_back(RawEntry(name, text));
    std::string error;
    // The archive must be on disk before Open below. A failed write is reported as a test failure,
    // but construction goes on.
    if (!WriteFileBytes(dir_.path() + "/resource.res", WriteArchive({}, entries), error))
      ADD_FAILURE() << error;
    rm_.Open(dir_.path(), nullptr, 0, 800, 600);
  }
  CResourceManager& Manager() { return rm_; }

 private:
  // Declared before rm_, so the manager is destroyed first, while the folder object still exists.
  CTempDir dir_;
  CResourceManager rm_;
};

// Warnings logged since construction.
class CLogCapture {
 public:
  // Remembers a position instead of clearing the shared log: with 7 lines already there, Lines
  // starts at index 7. The log must not be cleared while a capture is in use, or that index would
  // lie past its end.
  CLogCapture() : start_(TestPlatformInstance()->debugLines.size()) {}
  std::vector<std::string> Lines() const {
    auto& all = TestPlatformInstance()->debugLines;
    return std::vector<std::string>(all.begin() + static_cast<long>(start_), all.end());
  }
  std::vector<std::string> Warnings() const {
    std::vector<std::string> out;
    for (const std::string& line : Lines())
      if (line.find("Warning") != std::string::npos) out.push_back(line);
    return out;
  }
  bool Contains(const std::string& part) const {
    for (const std::string& line : Lines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

 private:
  size_t start_;
};

// An object of a fixed size (type 1, as a picture would be), for bounds.
class CBoxObject : public CSceneObject {
 public:
  CBoxObject(CSceneObjectLoader* loader, float w, float h) : CSceneObject(loader), w_(w), h_(h) {}
  bool GetBounds(float& l, float& r, float& t, float& b) override {
    l = 0, r = w_, t = 0, b = h_;
    return true;
  }
  // Counts the notifications, so a test can check how often a transform change reached the object.
  int transformChanges = 0;
  void TransformChanged() override { ++transformChanges; }

 private:
  float w_, h_;
};

// Base64 of a grid program of 16-bit words.
inline std::string Base64Words(const std::vector<uint16_t>& words) {
  std::string bytes;
  for (uint16_t w : words) {
    // The low byte goes first, whatever the byte order of the host: 0x8000 becomes 00 80.
    bytes.push_back(static_cast<char>(w & 0xFF));
    bytes.push_back(static_cast<char>(w >> 8));
  }
  static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Three bytes form 24 bits, cut into four 6-bit indexes. The cast to uint8_t stops a byte such
    // as 0x80 from being sign-extended over its neighbours. The words 0x0003 and 0x8000 give bytes
    // 03 00 00 80 and the text "AwAAgA==", with padding for the two bytes missing from the last
    // group.
    uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) v |= static_cast<uint8_t>(bytes[i + 2]);
    out.push_back(kAlphabet[v >> 18 & 63]);
    out.push_back(kAlphabet[v >> 12 & 63]);
    out.push_back(i + 1 < bytes.size() ? kAlphabet[v >> 6 & 63] : '=');
    out.push_back(i + 2 < bytes.size() ? kAlphabet[v & 63] : '=');
  }
  return out;
}
