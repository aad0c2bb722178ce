#pragma once
// Everything that persists is a CSaveItem in one of the two maps of the save
// registry: the game map (savegames) or the settings map (the settings file).
// Items are usually static objects that register themselves from their
// constructor, before main runs, so the registry is created on first use.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ordered_map.h"

class CSaveWriter;
class CSaveReader;

// Which map an item lives in: the settings-or-game flag of the save calls.
enum TSaveMap { SaveMapGame = 0, SaveMapSettings = 1 };

// The base of every persistent value.
class CSaveItem {
 public:
  CSaveItem() = default;
  // Registers at once under `name` (which must outlive the item).
  CSaveItem(const char* name, TSaveMap map);
  CSaveItem(const CSaveItem&) = delete;
  CSaveItem& operator=(const CSaveItem&) = delete;
  virtual ~CSaveItem();  // unregisters

  // True when the value equals its default; default values are not written.
  virtual bool IsDefault() const = 0;
  // Back to the default value.
  virtual void Reset() = 0;
  // Appends the record payload.
  virtual void Write(CSaveWriter& out) const = 0;
  // Reads the record payload. The reader is bounded by the record: reading
  // past its end yields zeros and empty strings.
  virtual void Read(CSaveReader& in) = 0;

  const char* Name() const { return name_; }  // nullptr while unregistered
  bool IsRegistered() const { return map_ >= 0; }
  TSaveMap Map() const { return static_cast<TSaveMap>(map_); }  // only when registered

  TTreeLink saveLink;  // the node in its save map

 private:
  friend bool RegisterSaveItem(CSaveItem* item, const char* name, TSaveMap map);
  friend void UnregisterSaveItem(CSaveItem* item);
  const char* name_ = nullptr;
  int map_ = -1;
};

using TSaveItemMap = COrderedMap<CSaveItem, const char*>;

// The one save registry: both maps keyed by name with unique keys, and the
// version number written into file headers.
struct TSaveRegistry {
  TSaveRegistry();
  TSaveItemMap gameMap;
  TSaveItemMap settingsMap;
  int version = 0;
  TSaveItemMap& MapOf(TSaveMap map) { return map == SaveMapSettings ? settingsMap : gameMap; }
};

// The registry, created on first use (static initialisation included).
TSaveRegistry& SaveRegistry();

// Inserts `item` under `name` into the chosen map. A duplicate name is the
// fatal error "Save item named '%s' already defined!"; should the fatal
// handler return, the item stays unregistered and false is returned.
bool RegisterSaveItem(CSaveItem* item, const char* name, TSaveMap map);
// Removes it; the registry is freed once both maps are empty.
void UnregisterSaveItem(CSaveItem* item);
// Calls Reset on every item of one map, in name order.
void ResetSaveItems(TSaveMap map);
// The item of that name in one map, or nullptr.
CSaveItem* FindSaveItem(const char* name, TSaveMap map);

// The record writer: a growing byte buffer.
class CSaveWriter {
 public:
  CSaveWriter() { bytes_.reserve(1000); }
  void WriteVarint(int32_t value);
  void WriteString(const char* text);  // 8-bit, with its terminator
  // A text id of 0 or more as one varint; a negative one as the varint -1
  // followed by its current text in UTF-16LE with a terminating 0.
  void WriteTextId(int textId);
  void WriteUtf16(const char16_t* text);  // UTF-16LE with a terminating 0
  void WriteBytes(const void* data, size_t size);
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint8_t>& Bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// The record reader over [data, data + size).
class CSaveReader {
 public:
  CSaveReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // At most five bytes, seven bits each, least significant first.
  int32_t ReadVarint();
  // Up to the terminator; the rest of the data when there is none.
  std::string ReadString();
  // The text-id encoding: a -1 skips the text that follows.
  int ReadTextId();
  void SkipUtf16();
  size_t Position() const { return pos_; }
  size_t Size() const { return size_; }
  bool AtEnd() const { return pos_ >= size_; }
  // True once a read ran past the end.
  bool Overrun() const { return overrun_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool overrun_ = false;
};

// A named integer: one varint.
class CSaveInt : public CSaveItem {
 public:
  CSaveInt(const char* name, int defaultValue, TSaveMap map = SaveMapGame);

  bool IsDefault() const override { return value == defaultValue; }
  void Reset() override { value = defaultValue; }
  void Write(CSaveWriter& out) const override { out.WriteVarint(value); }
  void Read(CSaveReader& in) override { value = in.ReadVarint(); }

  int Get() const { return value; }
  void Set(int v) { value = v; }
  operator int() const { return value; }
  CSaveInt& operator=(int v) {
    value = v;
    return *this;
  }

  int32_t value;
  int32_t defaultValue;
};

// A named 8-bit text: the text with its terminator.
class CSaveString : public CSaveItem {
 public:
  CSaveString(const char* name, const char* defaultValue, TSaveMap map = SaveMapGame);

  bool IsDefault() const override { return value == defaultValue; }
  void Reset() override { value = defaultValue; }
  void Write(CSaveWriter& out) const override { out.WriteString(value.c_str()); }
  void Read(CSaveReader& in) override { value = in.ReadString(); }

  const std::string& Get() const { return value; }
  void Set(const std::string& v) { value = v; }

  std::string value;
  std::string defaultValue;
};
