/*
 * Keeps persistent items in two name-keyed maps and encodes their values. Items register and
 * unregister through a registry that is allocated on first use and freed once both maps are empty.
 * CSaveWriter and CSaveReader are the two ends of one record format, so a change to an encoding
 * needs the same change on the other side.
 */
#include "persist/save_item.h"

#include "engine/log.h"
#include "text/text_db.h"

namespace {

// Plain pointer, zero before any constructor runs: items may register from
// static constructors of any translation unit.
TSaveRegistry* g_registry = nullptr;

const char* SaveItemKey(const CSaveItem* item) { return item->Name(); }

}  // namespace

TSaveRegistry::TSaveRegistry()
    : gameMap(&CSaveItem::saveLink, SaveItemKey, CompareString, true),
      settingsMap(&CSaveItem::saveLink, SaveItemKey, CompareString, true) {}

TSaveRegistry& SaveRegistry() {
  if (!g_registry) g_registry = new TSaveRegistry;
  return *g_registry;
}

CSaveItem::CSaveItem(const char* name, TSaveMap map) { RegisterSaveItem(this, name, map); }

CSaveItem::~CSaveItem() { UnregisterSaveItem(this); }

bool RegisterSaveItem(CSaveItem* item, const char* name, TSaveMap map) {
  if (item->IsRegistered()) UnregisterSaveItem(item);
  TSaveRegistry& registry = SaveRegistry();
  // The map takes its key from Name(), so the name must be set before Insert.
  item->name_ = name;
  if (!registry.MapOf(map).Insert(item)) {
    item->name_ = nullptr;
    if (registry.gameMap.Empty() && registry.settingsMap.Empty()) {
      delete g_registry;
      g_registry = nullptr;
    }
    Log(LogFatal, "Save item named '%s' already defined!", name ? name : "");
    return false;
  }
  item->map_ = map;
  return true;
}

void UnregisterSaveItem(CSaveItem* item) {
  if (!item->IsRegistered() || !g_registry) return;
  // Removal comes before name_ and map_ are cleared, as the map is chosen by one and keyed by the
  // other.
  g_registry->MapOf(item->Map()).Remove(item);
  item->map_ = -1;
  item->name_ = nullptr;
  if (g_registry->gameMap.Empty() && g_registry->settingsMap.Empty()) {
    // The version number goes with the registry; a newly created one starts at 0 again.
    delete g_registry;
    g_registry = nullptr;
  }
}

void ResetSaveItems(TSaveMap map) {
  if (!g_registry) return;
  for (CSaveItem* item : g_registry->MapOf(map)) item->Reset();
}

CSaveItem* FindSaveItem(const char* name, TSaveMap map) {
  if (!g_registry) return nullptr;
  return g_registry->MapOf(map).Find(name);
}

// 300 is written as AC 02: the low seven bits 0x2C with the continuation bit, then 2. For -1 the
// shift yields -1 again and again, which gives five FF bytes.
void CSaveWriter::WriteVarint(int32_t value) {
  for (int i = 0; i < 5; ++i) {
    uint8_t byte = static_cast<uint8_t>(value & 0x7F);
    value >>= 7;  // arithmetic: negative values keep their sign and take five bytes
    if (value == 0) {
      bytes_.push_back(byte);
      return;
    }
    bytes_.push_back(byte | 0x80);
  }
}

void CSaveWriter::WriteString(const char* text) {
  if (!text) text = "";
  const char* end = text;
  while (*end) ++end;
  bytes_.insert(bytes_.end(), text, end + 1);
}

void CSaveWriter::WriteUtf16(const char16_t* text) {
  if (text) {
    for (; *text; ++text) {
      bytes_.push_back(static_cast<uint8_t>(*text & 0xFF));
      bytes_.push_back(static_cast<uint8_t>(*text >> 8));
    }
  }
  bytes_.push_back(0);
  bytes_.push_back(0);
}

void CSaveWriter::WriteTextId(int textId) {
  if (textId >= 0) {
    WriteVarint(textId);
    return;
  }
  WriteVarint(-1);
  WriteUtf16(GetText(textId));
}

void CSaveWriter::WriteBytes(const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + size);
}

// Unsigned arithmetic drops the excess bits of the fifth byte, so five FF bytes give 0xFFFFFFFF,
// that is -1. When the data ends early, the bits gathered so far are returned, 0 if there were
// none.
int32_t CSaveReader::ReadVarint() {
  uint32_t value = 0;
  for (int i = 0; i < 5; ++i) {
    if (pos_ >= size_) {
      overrun_ = true;
      break;
    }
    uint8_t byte = data_[pos_++];
    value += static_cast<uint32_t>(byte & 0x7F) << (7 * i);
    if (!(byte & 0x80)) break;
  }
  return static_cast<int32_t>(value);
}

std::string CSaveReader::ReadString() {
  size_t start = pos_;
  while (pos_ < size_ && data_[pos_] != 0) ++pos_;
  std::string text(reinterpret_cast<const char*>(data_ + start), pos_ - start);
  if (pos_ < size_) {
    ++pos_;  // the terminator
  } else {
    overrun_ = true;
  }
  return text;
}

// Steps in pairs, so the zero byte in a character such as 41 00 does not end the text. Without a
// terminator the position moves to the end.
void CSaveReader::SkipUtf16() {
  while (pos_ + 1 < size_) {
    bool terminator = data_[pos_] == 0 && data_[pos_ + 1] == 0;
    pos_ += 2;
    if (terminator) return;
  }
  pos_ = size_;
  overrun_ = true;
}

int CSaveReader::ReadTextId() {
  int id = ReadVarint();
  if (id == -1) SkipUtf16();
  return id;
}

CSaveInt::CSaveInt(const char* name, int defaultValue_, TSaveMap map)
    : value(defaultValue_), defaultValue(defaultValue_) {
  // Registration waits until value and default are set, which is why the base is
  // default-constructed.
  RegisterSaveItem(this, name, map);
}

CSaveString::CSaveString(const char* name, const char* defaultValue_, TSaveMap map)
    : value(defaultValue_), defaultValue(defaultValue_) {
  RegisterSaveItem(this, name, map);
}
