#pragma once
// Savegame and settings files: a 48-byte header, an optional UTF-16 label and
// the zlib-compressed, scrambled records of every item of one save map whose
// value differs from its default.
//
// Header (little-endian): "TGE savegame" (12 characters), magic2 0xAB57C8AF,
// version, savedAt (bits 0-5 minute, 6-10 hour, 11-15 day, 16-19 month from
// 0, 20 and up years since 1900), labelIsTextId, label, reserved (-1),
// dataOffset, dataSize, packedSize. Record: varint length of name, 0 and
// payload; the name; the payload.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "persist/save_item.h"

constexpr char kSaveMagic[] = "TGE savegame";  // 12 characters, no terminator in files
constexpr size_t kSaveMagicSize = 12;
constexpr uint32_t kSaveMagic2 = 0xAB57C8AFu;
constexpr size_t kSaveHeaderSize = 48;
constexpr int32_t kMaxSaveDataSize = 10000000;
constexpr uint8_t kSaveScrambleByte = 0xA7;
constexpr int kSaveSlotCount = 8;  // slot 0 is the automatic savegame
constexpr int kAutoSaveSlot = 0;
constexpr char kSettingsFileName[] = "Settings";

struct TSaveHeader {
  uint32_t magic2 = kSaveMagic2;
  int32_t version = 0;
  uint32_t savedAt = 0;
  int32_t labelIsTextId = 0;
  int32_t label = -1;
  int32_t reserved = -1;
  int32_t dataOffset = static_cast<int32_t>(kSaveHeaderSize);
  int32_t dataSize = 0;
  int32_t packedSize = 0;
};

// The fields of a savedAt stamp.
struct TSaveTime {
  int minute = 0;
  int hour = 0;
  int day = 1;
  int month = 0;  // from 0
  int year = 0;   // years since 1900
};
uint32_t PackSaveTime(const TSaveTime& time);
TSaveTime UnpackSaveTime(uint32_t savedAt);

// Where savedAt comes from: local time unless replaced (tools and tests pin
// it). nullptr restores local time.
using TSaveClock = TSaveTime (*)();
TSaveClock SetSaveClock(TSaveClock clock);

// The folder of savegames and the settings file ("": none, so nothing is
// written or read).
void SetSaveFolder(const std::string& folder);
const std::string& SaveFolder();
// "%s/%s.sav" from the save folder and the base name; "" without a folder.
std::string SaveFilePath(const char* baseName);

// The 48 header bytes, and their check against the file's size: magic,
// magic2, dataOffset <= file size, file size = dataOffset + packedSize and
// dataSize <= 10000000.
void EncodeSaveHeader(const TSaveHeader& header, uint8_t out[kSaveHeaderSize]);
bool DecodeSaveHeader(const uint8_t bytes[kSaveHeaderSize], uint64_t fileSize, TSaveHeader& out);
// Reads and checks the header of an open file (any position); true when valid.
bool ReadSaveHeader(std::FILE* file, TSaveHeader& out);

// The file's bytes for one map, as WriteSaveFile writes them. A label text
// (UTF-16, may be null) wins over a label text id (-1 for none).
std::vector<uint8_t> BuildSaveFile(TSaveMap map, int labelTextId, const char16_t* labelText);

// Writes the file through a temporary file in the same folder that replaces
// the old file only when every write succeeded; the old file survives any
// failure. Returns the success.
bool WriteSaveFile(const char* baseName, TSaveMap map, int labelTextId, const char16_t* labelText);

// Resets the map and applies the file's records. A missing file, bad header,
// short read or bad compressed data return false with every item unchanged.
bool ReadSaveFile(const char* baseName, TSaveMap map);
// The same over a whole file held in memory.
bool ReadSaveData(const uint8_t* data, size_t size, TSaveMap map);
// Applies the record data (already unscrambled) to the map, after resetting it.
void ApplySaveRecords(const uint8_t* records, size_t size, TSaveMap map);

// True when the file can be opened for reading.
bool SaveFileExists(const char* baseName);

// The game's prefix, "Save" and the slot number: "<prefix>Save0" ..
std::string SaveSlotName(const std::string& prefix, int slot);
// What the save and load screens show for a slot: the date "%i/%i-%i:%.2i "
// and the location, slot 0 with text 100019 added; text 100019 (slot 0) or
// 100020 when the file is missing or invalid.
std::u16string SaveSlotLabel(const std::string& prefix, int slot);
// The label of a valid savegame `baseName` (the automatic one with text
// 100019 added); false, with an empty label, when missing or invalid.
bool ReadSlotLabel(const char* baseName, bool automatic, std::u16string& label);
