/*
 * Builds, writes, checks and loads save files for one map of the item registry. On the way out
 * BuildSaveFile gathers the records of non-default items, scrambles and compresses them and puts
 * header and label in front; WriteSaveFile brings the result to disk. On the way in the header is
 * checked first, then LoadPackedData decompresses and unscrambles, and only then does
 * ApplySaveRecords touch the items, so a rejected file leaves them alone. The save folder and the
 * clock are shared by all these functions, and the folder must be set before files can be read or
 * written.
 */
#include "persist/save_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "text/text_db.h"

namespace {

std::string g_saveFolder;
TSaveClock g_saveClock = nullptr;

// If localtime fails, the zeroed tm is used, so the stamp holds day 0, month 0 and year 0.
TSaveTime LocalSaveTime() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (std::tm* t = std::localtime(&now)) local = *t;
  TSaveTime time;
  time.minute = local.tm_min;
  time.hour = local.tm_hour;
  time.day = local.tm_mday;
  time.month = local.tm_mon;
  time.year = local.tm_year;
  return time;
}

void PutInt32(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
  p[2] = static_cast<uint8_t>(value >> 16);
  p[3] = static_cast<uint8_t>(value >> 24);
}

// The bytes are widened to unsigned before the shift, so a top byte of 0x80 or more does not shift
// into a sign bit.
uint32_t GetInt32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// XOR with one byte undoes itself, so the same call serves writing and reading. It runs before
// compression on writing and therefore has to run after decompression on reading.
void Scramble(uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) data[i] ^= kSaveScrambleByte;
}

// Closes on every path.
struct TFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using TFilePtr = std::unique_ptr<std::FILE, TFileCloser>;

// Decompresses to exactly header.dataSize bytes and applies the records.
bool LoadPackedData(const TSaveHeader& header, const uint8_t* packed, TSaveMap map) {
  size_t dataSize = static_cast<size_t>(header.dataSize);
  // The extra byte keeps the allocation from being empty when dataSize is 0.
  std::unique_ptr<uint8_t[]> data(new uint8_t[dataSize + 1]);
  uLongf unpackedSize = static_cast<uLongf>(dataSize);
  static const uint8_t kNoData = 0;
  int result = uncompress(data.get(), &unpackedSize, packed ? packed : &kNoData,
                          static_cast<uLong>(header.packedSize));
  // uncompress also reports Z_OK for a stream that ends short of the buffer, hence the second
  // test. Nothing has been reset yet, so returning here keeps the items' values.
  if (result != Z_OK || unpackedSize != dataSize) return false;
  Scramble(data.get(), dataSize);
  ApplySaveRecords(data.get(), dataSize, map);
  return true;
}

// Goes through uint8_t so that a char above 0x7F widens to 0x80..0xFF and not to 0xFF80 and up.
std::u16string Ascii16(const char* text) {
  std::u16string out;
  for (; *text; ++text) out.push_back(static_cast<char16_t>(static_cast<uint8_t>(*text)));
  return out;
}

}  // namespace

// The year takes the upper 12 bits and is not masked. Minute 30, hour 14, day 5, month 2 and year
// 124 give 30 + 896 + 10240 + 131072 + 130023424 = 130165662.
uint32_t PackSaveTime(const TSaveTime& time) {
  return static_cast<uint32_t>(time.minute & 0x3F) | static_cast<uint32_t>(time.hour & 0x1F) << 6 |
         static_cast<uint32_t>(time.day & 0x1F) << 11 |
         static_cast<uint32_t>(time.month & 0x0F) << 16 | static_cast<uint32_t>(time.year) << 20;
}

// The shift binds tighter than &, so a field is moved down before it is masked: 130165662 >> 6 &
// 0x1F gives hour 14.
TSaveTime UnpackSaveTime(uint32_t savedAt) {
  TSaveTime time;
  time.minute = savedAt & 0x3F;
  time.hour = savedAt >> 6 & 0x1F;
  time.day = savedAt >> 11 & 0x1F;
  time.month = savedAt >> 16 & 0x0F;
  time.year = static_cast<int>(savedAt >> 20);
  return time;
}

TSaveClock SetSaveClock(TSaveClock clock) {
  TSaveClock previous = g_saveClock;
  g_saveClock = clock;
  return previous;
}

void SetSaveFolder(const std::string& folder) { g_saveFolder = folder; }
const std::string& SaveFolder() { return g_saveFolder; }

std::string SaveFilePath(const char* baseName) {
  // Without a folder there is nowhere to keep files: never the current one.
  if (g_saveFolder.empty()) return std::string();
  return g_saveFolder + "/" + baseName + ".sav";
}

void EncodeSaveHeader(const TSaveHeader& header, uint8_t out[kSaveHeaderSize]) {
  // The magic array holds 13 bytes; copying 12 drops the terminator and leaves offset 12 free for
  // the first of nine 4-byte fields, which end at byte 48.
  std::memcpy(out, kSaveMagic, kSaveMagicSize);
  PutInt32(out + 12, header.magic2);
  PutInt32(out + 16, static_cast<uint32_t>(header.version));
  PutInt32(out + 20, header.savedAt);
  PutInt32(out + 24, static_cast<uint32_t>(header.labelIsTextId));
  PutInt32(out + 28, static_cast<uint32_t>(header.label));
  PutInt32(out + 32, static_cast<uint32_t>(header.reserved));
  PutInt32(out + 36, static_cast<uint32_t>(header.dataOffset));
  PutInt32(out + 40, static_cast<uint32_t>(header.dataSize));
  PutInt32(out + 44, static_cast<uint32_t>(header.packedSize));
}

// Works on a local header and copies it to `out` only once every check has passed. The version is
// decoded but not compared.
bool DecodeSaveHeader(const uint8_t bytes[kSaveHeaderSize], uint64_t fileSize, TSaveHeader& out) {
  if (std::memcmp(bytes, kSaveMagic, kSaveMagicSize) != 0) return false;
  TSaveHeader header;
  header.magic2 = GetInt32(bytes + 12);
  header.version = static_cast<int32_t>(GetInt32(bytes + 16));
  header.savedAt = GetInt32(bytes + 20);
  header.labelIsTextId = static_cast<int32_t>(GetInt32(bytes + 24));
  header.label = static_cast<int32_t>(GetInt32(bytes + 28));
  header.reserved = static_cast<int32_t>(GetInt32(bytes + 32));
  header.dataOffset = static_cast<int32_t>(GetInt32(bytes + 36));
  header.dataSize = static_cast<int32_t>(GetInt32(bytes + 40));
  header.packedSize = static_cast<int32_t>(GetInt32(bytes + 44));
  if (header.magic2 != kSaveMagic2) return false;
  // Negative sizes and offsets would otherwise pass the sums below.
  if (header.dataOffset < 0 || header.packedSize < 0 || header.dataSize < 0) return false;
  if (static_cast<uint64_t>(header.dataOffset) > fileSize) return false;
  // Summed in 64 bits, so two large fields cannot wrap. Equality rejects truncated files as well
  // as files with bytes appended: a 100-byte file with dataOffset 48 needs packedSize 52.
  if (fileSize !=
      static_cast<uint64_t>(header.dataOffset) + static_cast<uint64_t>(header.packedSize))
    return false;
  // Bounds the buffer that LoadPackedData allocates from this field.
  if (header.dataSize > kMaxSaveDataSize) return false;
  out = header;
  return true;
}

// On success the file position is just behind the header, so callers seek to the part they want.
bool ReadSaveHeader(std::FILE* file, TSaveHeader& out) {
  if (!file || std::fseek(file, 0, SEEK_END) != 0) return false;
  long fileSize = std::ftell(file);
  if (fileSize < 0 || std::fseek(file, 0, SEEK_SET) != 0) return false;
  uint8_t bytes[kSaveHeaderSize];
  if (std::fread(bytes, 1, kSaveHeaderSize, file) != kSaveHeaderSize) return false;
  return DecodeSaveHeader(bytes, static_cast<uint64_t>(fileSize), out);
}

std::vector<uint8_t> BuildSaveFile(TSaveMap map, int labelTextId, const char16_t* labelText) {
  CSaveWriter records;
  CSaveWriter payload;
  for (CSaveItem* item : SaveRegistry().MapOf(map)) {
    if (item->IsDefault()) continue;
    payload.Bytes().clear();
    item->Write(payload);
    // Counts the terminator. A CSaveInt named Gold that holds 300 has nameSize 5 and a two-byte
    // payload, so the record length is 7; the bytes of the length itself are not counted.
    size_t nameSize = std::strlen(item->Name()) + 1;
    records.WriteVarint(static_cast<int32_t>(nameSize + payload.Bytes().size()));
    records.WriteString(item->Name());
    records.WriteBytes(payload.Bytes().data(), payload.Bytes().size());
  }
  std::vector<uint8_t>& data = records.Bytes();
  Scramble(data.data(), data.size());

  static const uint8_t kNoData = 0;
  // compressBound gives the worst case; compress then sets packedSize to the real size, to which
  // the vector is cut below.
  uLongf packedSize = compressBound(static_cast<uLong>(data.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress(packed.data(), &packedSize, data.empty() ? &kNoData : data.data(),
               static_cast<uLong>(data.size())) != Z_OK) {
    // An empty vector can only mean failure, as a built file has at least its 48 header bytes.
    return {};
  }
  packed.resize(packedSize);

  CSaveWriter label;
  TSaveHeader header;
  header.version = SaveRegistry().version;
  header.savedAt = PackSaveTime(g_saveClock ? g_saveClock() : LocalSaveTime());
  if (labelText) {
    label.WriteUtf16(labelText);
    header.labelIsTextId = 0;
    // For a stored text this is its size in bytes with the terminator: the text Hi gives 6, and
    // dataOffset becomes 54.
    header.label = static_cast<int32_t>(label.Bytes().size());
  } else if (labelTextId != -1) {
    header.labelIsTextId = 1;
    header.label = labelTextId;
  }
  header.dataOffset = static_cast<int32_t>(kSaveHeaderSize + label.Bytes().size());
  header.dataSize = static_cast<int32_t>(data.size());
  header.packedSize = static_cast<int32_t>(packed.size());

  std::vector<uint8_t> file(kSaveHeaderSize);
  EncodeSaveHeader(header, file.data());
  file.insert(file.end(), label.Bytes().begin(), label.Bytes().end());
  file.insert(file.end(), packed.begin(), packed.end());
  return file;
}

bool WriteSaveFile(const char* baseName, TSaveMap map, int labelTextId, const char16_t* labelText) {
  std::vector<uint8_t> bytes = BuildSaveFile(map, labelTextId, labelText);
  if (bytes.empty()) return false;
  std::string path = SaveFilePath(baseName);
  if (path.empty()) return false;
  std::string temporary = path + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  ok = std::fflush(file) == 0 && ok;
  // The call stands left of && so that it runs even after a failed write; the other way round the
  // file would stay open.
  ok = std::fclose(file) == 0 && ok;
  std::error_code error;
  if (ok) {
    std::filesystem::rename(temporary, path, error);
    ok = !error;
  }
  if (!ok) std::filesystem::remove(temporary, error);
  return ok;
}

bool ReadSaveData(const uint8_t* data, size_t size, TSaveMap map) {
  TSaveHeader header;
  // A header that passes guarantees dataOffset + packedSize == size, so the packed range lies
  // inside `data`.
  if (!data || size < kSaveHeaderSize || !DecodeSaveHeader(data, size, header)) return false;
  return LoadPackedData(header, data + header.dataOffset, map);
}

bool ReadSaveFile(const char* baseName, TSaveMap map) {
  // Without a save folder the path is empty, the open fails and the result is false.
  TFilePtr file(std::fopen(SaveFilePath(baseName).c_str(), "rb"));
  TSaveHeader header;
  if (!file || !ReadSaveHeader(file.get(), header)) return false;
  if (std::fseek(file.get(), header.dataOffset, SEEK_SET) != 0) return false;
  std::vector<uint8_t> packed(static_cast<size_t>(header.packedSize));
  if (std::fread(packed.data(), 1, packed.size(), file.get()) != packed.size()) return false;
  return LoadPackedData(header, packed.data(), map);
}

void ApplySaveRecords(const uint8_t* records, size_t size, TSaveMap map) {
  // Default values are not stored, so a missing record has to mean the default. Without the reset
  // such items would keep the running game's values.
  ResetSaveItems(map);
  size_t pos = 0;
  while (pos < size) {
    CSaveReader lengthReader(records + pos, size - pos);
    // Taken as unsigned: a negative length would step backwards for ever.
    uint32_t length = static_cast<uint32_t>(lengthReader.ReadVarint());
    // The varint takes at least one byte, so `start` and with it `end` lie beyond `pos` and the
    // loop must finish. A length of 7 at pos 0 gives start 1 and end 8.
    size_t start = pos + lengthReader.Position();
    uint64_t recordEnd = static_cast<uint64_t>(start) + length;
    // A length that runs past the data is clipped to it.
    size_t end = recordEnd < size ? static_cast<size_t>(recordEnd) : size;

    const uint8_t* name = records + start;
    size_t nameLength = 0;
    while (start + nameLength < size && name[nameLength] != 0) ++nameLength;
    std::string itemName;
    size_t payload = start;
    // The scan above is bounded by the whole data, not by the record. Without a terminator
    // itemName stays empty and the record is skipped.
    if (start + nameLength < size) {
      itemName.assign(reinterpret_cast<const char*>(name), nameLength);
      payload = start + nameLength + 1;
    }
    if (!itemName.empty()) {
      // A name that is not registered in this map is passed over, and the remaining records still
      // load.
      if (CSaveItem* item = FindSaveItem(itemName.c_str(), map)) {
        // The reader ends with the record, so an item that reads too much cannot reach the next
        // one. A name that runs past `end` leaves an empty payload.
        CSaveReader reader(records + payload, payload < end ? end - payload : 0);
        item->Read(reader);
      }
    }
    pos = end;
  }
}

bool SaveFileExists(const char* baseName) {
  TFilePtr file(std::fopen(SaveFilePath(baseName).c_str(), "rb"));
  return file != nullptr;
}

std::string SaveSlotName(const std::string& prefix, int slot) {
  return prefix + "Save" + std::to_string(slot);
}

std::u16string SaveSlotLabel(const std::string& prefix, int slot) {
  std::u16string label;
  std::string base = SaveSlotName(prefix, slot);
  if (!ReadSlotLabel(base.c_str(), slot == kAutoSaveSlot, label))
    return GetText(slot == kAutoSaveSlot ? 100019 : 100020);
  return label;
}

bool ReadSlotLabel(const char* baseName, bool automatic, std::u16string& label) {
  label.clear();
  TFilePtr file(std::fopen(SaveFilePath(baseName).c_str(), "rb"));
  TSaveHeader header;
  if (!file || !ReadSaveHeader(file.get(), header)) return false;

  TSaveTime time = UnpackSaveTime(header.savedAt);
  char date[48];
  // The masked fields bound the text: the longest result, "31/16-31:63 ", has 12 characters.
  std::snprintf(date, sizeof date, "%i/%i-%i:%.2i ", time.day, time.month + 1, time.hour,
                time.minute);
  label = Ascii16(date);
  if (header.labelIsTextId) {
    label += GetText(header.label);
  } else if (header.label >= 2 && header.label <= 2000) {
    // The label text lies between the header and the data.
    size_t available = static_cast<size_t>(header.dataOffset) > kSaveHeaderSize
                           ? static_cast<size_t>(header.dataOffset) - kSaveHeaderSize
                           : 0;
    // The label size comes from the file, so it is capped by the bytes that really lie between
    // header and data.
    std::vector<uint8_t> bytes(std::min<size_t>(static_cast<size_t>(header.label), available));
    if (std::fseek(file.get(), kSaveHeaderSize, SEEK_SET) == 0 &&
        std::fread(bytes.data(), 1, bytes.size(), file.get()) == bytes.size()) {
      // Joins little-endian pairs, so the bytes 41 04 give 0x0441; an odd last byte is left out.
      for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char16_t c = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
        if (c == 0) break;
        label.push_back(c);
      }
    }
  }
  if (automatic) {
    label += u" ";
    label += GetText(100019);
  }
  return true;
}
