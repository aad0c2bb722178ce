/*
 * Builds save files and text databases in memory and moves byte vectors to and from disk. The
 * Append helpers add to the end of a vector, so the order of the calls is the file layout.
 * MakeSaveFile and MakeTextDb put them together into whole files, with sizes and offsets computed
 * from the data given.
 */
#pragma once
// Byte helpers for the save-format tests: files are spelled out here byte by
// byte, independently of the engine's writer.

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "persist/save_file.h"

using TBytes = std::vector<uint8_t>;

inline void Append(TBytes& out, std::initializer_list<uint8_t> bytes) {
  out.insert(out.end(), bytes);
}

// Lowest byte first: 300 becomes 2C 01 00 00.
inline void AppendInt32(TBytes& out, uint32_t v) {
  Append(out, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}

inline void AppendText(TBytes& out, const char* text) {
  for (; *text; ++text) out.push_back(uint8_t(*text));
  out.push_back(0);
}

// A whole file: header fields as given, the label bytes, then the records
// scrambled and compressed here with zlib directly.
inline TBytes MakeSaveFile(const TBytes& records, uint32_t savedAt, int32_t labelIsTextId,
                           int32_t label, const TBytes& labelBytes = {}) {
  TBytes scrambled = records;
  // XOR with the same byte undoes itself, so a reader unpacks first and then applies it again.
  for (uint8_t& b : scrambled) b ^= kSaveScrambleByte;
  uLongf packedSize = compressBound(scrambled.size());
  TBytes packed(packedSize);
  // data() of an empty vector may be null, so zlib gets a real address along with length 0.
  uint8_t dummy = 0;
  compress(packed.data(), &packedSize, scrambled.empty() ? &dummy : scrambled.data(),
           scrambled.size());
  // compress has set packedSize to the bytes really used; the spare room from compressBound goes.
  packed.resize(packedSize);

  TBytes file;
  for (char c : std::string("TGE savegame")) file.push_back(uint8_t(c));
  Append(file, {0xAF, 0xC8, 0x57, 0xAB});
  AppendInt32(file, 0);
  AppendInt32(file, savedAt);
  AppendInt32(file, uint32_t(labelIsTextId));
  AppendInt32(file, uint32_t(label));
  AppendInt32(file, 0xFFFFFFFF);
  // Where the packed records begin: 12 bytes of text, 4 of signature and eight 4-byte fields make
  // 48, then the label.
  AppendInt32(file, uint32_t(48 + labelBytes.size()));
  AppendInt32(file, uint32_t(records.size()));
  AppendInt32(file, uint32_t(packed.size()));
  file.insert(file.end(), labelBytes.begin(), labelBytes.end());
  file.insert(file.end(), packed.begin(), packed.end());
  return file;
}

inline void WriteFileBytes(const std::string& path, const TBytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline TBytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A text database for label tests: entries given as id and ASCII text.
inline TBytes MakeTextDb(std::initializer_list<std::pair<int32_t, const char*>> entries) {
  TBytes db;
  for (char c : std::string("TGE text DB file")) db.push_back(uint8_t(c));
  AppendInt32(db, uint32_t(entries.size()));
  // Strings start after 16 bytes of text, the 4-byte count and 8 bytes per entry, at 36 for two
  // entries. Offsets count from the start of the file.
  uint32_t offset = uint32_t(20 + 8 * entries.size());
  TBytes strings;
  for (auto& [id, text] : entries) {
    AppendInt32(db, uint32_t(id));
    AppendInt32(db, offset + uint32_t(strings.size()));
    // ASCII widened to two-byte characters, low byte first, ended by a two-byte zero.
    for (const char* p = text; *p; ++p) Append(strings, {uint8_t(*p), 0});
    Append(strings, {0, 0});
  }
  db.insert(db.end(), strings.begin(), strings.end());
  return db;
}
