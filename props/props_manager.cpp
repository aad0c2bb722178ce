/*
 * Reads and writes plain C++ records through schemas, tables that give each field's key, type,
 * byte position and default text. Defaults builds one default record per schema and NewRecord
 * copies it; SetByPath and AddItems find a field by a dotted path and fill it; Copy and Release
 * walk the same tables to duplicate or free what a record owns. A record must start from the
 * defaults, since SetValue and Release free the pointers they find in it.
 */
#include "props/props_manager.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "engine/log.h"
#include "props/file_lookup.h"
#include "props/scene_load.h"

namespace {

template <class T>
T& Field(void* record, const TPropsItemDef& item) {
  return *reinterpret_cast<T*>(static_cast<char*>(record) + item.position);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int32_t ClampInt32(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// Replaces an owned text; empty text leaves the field empty.
void SetText(char*& field, const char* text) {
  // The old text is freed before the new one is read, so text must not point into it.
  free(field);
  field = nullptr;
  size_t n = strlen(text);
  if (n == 0) return;
  field = static_cast<char*>(PropsAlloc(n + 1));
  memcpy(field, text, n + 1);
}

char* DuplicateText(const char* text) {
  if (!text) return nullptr;
  size_t n = strlen(text) + 1;
  char* copy = static_cast<char*>(PropsAlloc(n));
  memcpy(copy, text, n);
  return copy;
}

bool IsTextType(TPropsType type) {
  return type == TPropsType::FileName || type == TPropsType::String ||
         type == TPropsType::CharacterName || type == TPropsType::NodeName;
}

// Base64 alphabet value, 64 for '=', 255 for anything else.
struct TBase64Table {
  uint8_t v[256];
  constexpr TBase64Table() : v() {
    for (int i = 0; i < 256; ++i) v[i] = 255;
    const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) v[static_cast<uint8_t>(a[i])] = static_cast<uint8_t>(i);
    v[static_cast<uint8_t>('=')] = 64;
  }
};
constexpr TBase64Table kBase64;

}  // namespace

void* PropsAlloc(size_t size) { return PropsRealloc(nullptr, size); }

void* PropsRealloc(void* memory, size_t size) {
  // Size 0 asks for one byte, so a null result can only mean that memory ran out. That case
  // aborts, which is why callers use the result unchecked.
  void* p = realloc(memory, size ? size : 1);
  if (!p) {
    Log(LogFatal, "Out of memory.");
    abort();
  }
  return p;
}

// Reads blanks, one optional sign and digits, and ignores what follows: " -12abc" gives -12, and a
// text without digits gives 0.
int64_t PropsParseInteger(const char* text) {
  const char* s = text;
  while (IsBlank(*s)) ++s;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  int64_t v = 0;
  // From 2^40 on, further digits are dropped, so v cannot overflow. The result is still far
  // outside 32 bits, so callers that clamp see it as out of range: fourteen nines stop at
  // 9999999999999.
  for (; IsDigit(*s); ++s)
    if (v < (int64_t{1} << 40)) v = v * 10 + (*s - '0');
  return negative ? -v : v;
}

float PropsParseFloat(const char* text) {
  const char* s = text;
  while (IsBlank(*s)) ++s;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  // Words such as inf and nan have no digit here and give 0.
  if (!IsDigit(*s) && !(*s == '.' && IsDigit(s[1]))) return 0.0f;
  const char* end = s;
  while (IsDigit(*end) || *end == '.' || *end == 'e' || *end == 'E' || *end == '+' || *end == '-') ++end;
  float v = 0.0f;
  // Stops at the first character that does not fit, so "1.5.2" gives 1.5. Out of range it leaves v
  // untouched, hence the second parse below.
  auto result = std::from_chars(s, end, v, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) v = strtof(s, nullptr);  // inf or 0, as strtof
  return negative ? -v : v;
}

// Takes the number from "TXT(123):" and ignores what follows the colon. A text without this frame
// gives -1.
int32_t PropsParseTextId(const char* text) {
  if (strncmp(text, "TXT(", 4) != 0) return -1;
  const char* s = text + 4;
  bool negative = false;
  int64_t v = 0;
  // Characters other than digits and one minus are skipped, and the minus counts wherever it
  // stands: "TXT(1a2):" gives 12 and "TXT(12-3):" gives -123.
  for (; *s && *s != ')'; ++s) {
    if (IsDigit(*s)) {
      if (v < (int64_t{1} << 40)) v = v * 10 + (*s - '0');
    } else if (*s == '-') {
      if (negative) return -1;
      negative = true;
    }
  }
  if (s[0] != ')' || s[1] != ':') return -1;
  return ClampInt32(negative ? -v : v);
}

void PropsDecodeBase64(TPropsData& data, const char* text) {
  size_t length = text ? strlen(text) : 0;
  // Too short for one group: the data becomes empty but keeps its buffer for the next value.
  if (length < 4) {
    data.length = 0;
    return;
  }
  // Room for three bytes per started group of four: 10 characters give 9 bytes. The output can be
  // shorter, as padding and an incomplete last group write less.
  size_t needed = (length + 3) / 4 * 3;
  if (needed > INT32_MAX) {
    data.length = 0;
    return;
  }
  if (static_cast<size_t>(data.capacity) < needed || !data.bytes) {
    free(data.bytes);
    data.bytes = static_cast<uint8_t*>(PropsAlloc(needed));
    data.capacity = static_cast<int32_t>(needed);
  }
  const uint8_t* s = reinterpret_cast<const uint8_t*>(text);
  uint8_t* out = data.bytes;
  for (size_t i = 0; i + 4 <= length; i += 4) {
    uint8_t a = kBase64.v[s[i]], b = kBase64.v[s[i + 1]], c = kBase64.v[s[i + 2]], d = kBase64.v[s[i + 3]];
    // A bad character ends the decoding, and the groups before it are kept. Padding may stand only
    // in the last two places. For example, "TWFu" has the values 19, 22, 5 and 46 and gives the
    // bytes 77, 97 and 110.
    if (a >= 64 || b >= 64 || c == 255 || d == 255) break;
    *out++ = static_cast<uint8_t>(a << 2 | b >> 4);
    if (c == 64) continue;  // "xx==": one byte
    *out++ = static_cast<uint8_t>(b << 4 | c >> 2);
    if (d == 64) continue;  // "xxx=": two bytes
    *out++ = static_cast<uint8_t>(c << 6 | d);
  }
  data.length = static_cast<int32_t>(out - data.bytes);
}

CPropsManager& Props() {
  static CPropsManager manager;
  return manager;
}

// Default records hold no owned pointers, so a plain free is enough. A schema's slot is cleared
// only if it belongs to this manager. The schemas must outlive the manager, because they are read
// here.
CPropsManager::~CPropsManager() {
  for (TDefaults& d : defaults_) {
    if (d.schema->defaults && d.schema->defaults->owner == this) *d.schema->defaults = {};
    free(d.record);
  }
}

void CPropsManager::WarningV(const char* format, va_list args) {
  char message[kLogLineMax + 1];
  vsnprintf(message, sizeof message, format, args);
  if (context_)
    Log(LogWarning, "Warning in file '%s(%i)' %s", context_->FileName(), context_->Line(), message);
  else
    Log(LogFatal, "%s", message);
}

void CPropsManager::Warning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WarningV(format, args);
  va_end(args);
}

// Looks in the schema's own slot first, then in this manager's list, and builds a new record last.
// Managers share the slot, so it counts only when its owner is this one; otherwise the slot is
// taken over.
const void* CPropsManager::Defaults(const TPropsStructDef& schema) {
  TPropsDefaultsSlot* slot = schema.defaults;
  if (slot && slot->owner == this && slot->record) return slot->record;
  for (const TDefaults& d : defaults_) {
    if (d.schema == &schema) {
      if (slot) *slot = {this, d.record};
      return d.record;
    }
  }
  char* record = static_cast<char*>(calloc(1, schema.size ? schema.size : 1));
  if (!record) {
    Log(LogFatal, "Out of memory.");
    abort();
  }
  // Nested schemas add to defaults_ while BuildDefaults runs, but record is a separate block and
  // does not move when the list grows.
  defaults_.push_back({&schema, record});
  if (slot) *slot = {this, record};
  if (defaults_.size() >= static_cast<size_t>(kMaxDefaults))
    Log(LogFatal, "Insufficient array length for props extra objects.");
  BuildDefaults(schema, record);
  return record;
}

// Turns default texts into field values. A number out of range is logged and clamped, so a byte
// default of "300" gives 255. Owned pointers are set to null, which lets NewRecord and the
// destructor treat the result as plain bytes.
void CPropsManager::BuildDefaults(const TPropsStructDef& schema, char* record) {
  for (int i = 0; i < schema.itemCount; ++i) {
    const TPropsItemDef& item = schema.items[i];
    const char* text = item.defaultText ? item.defaultText : "";
    switch (item.type) {
      case TPropsType::Byte: {
        int64_t v = PropsParseInteger(text);
        if (v > 255) Log(LogFatal, "Default for '%s' too large for byte.", item.key), v = 255;
        if (v < 0) Log(LogFatal, "Default for '%s' too small for byte.", item.key), v = 0;
        Field<uint8_t>(record, item) = static_cast<uint8_t>(v);
        break;
      }
      case TPropsType::Word: {
        int64_t v = PropsParseInteger(text);
        if (v > 65535) Log(LogFatal, "Default for '%s' too large for word.", item.key), v = 65535;
        if (v < 0) Log(LogFatal, "Default for '%s' too small for word.", item.key), v = 0;
        Field<uint16_t>(record, item) = static_cast<uint16_t>(v);
        break;
      }
      case TPropsType::Short: {
        int64_t v = PropsParseInteger(text);
        if (v > 32767) Log(LogFatal, "Default for '%s' too large for short.", item.key), v = 32767;
        if (v < -32767) Log(LogFatal, "Default for '%s' too small for short.", item.key), v = -32767;
        Field<int16_t>(record, item) = static_cast<int16_t>(v);
        break;
      }
      case TPropsType::Int:
        Field<int32_t>(record, item) = ClampInt32(PropsParseInteger(text));
        break;
      case TPropsType::Bool:
        Field<bool>(record, item) = text[0] == '1' || text[0] == 'T' || text[0] == 't';
        break;
      case TPropsType::Enum: {
        int index = item.enumTable && item.defaultText ? EnumIndex(*item.enumTable, item.defaultText) : -1;
        if (index < 0) {
          Log(LogFatal, "Default value for '%s' not found in enum definition.", item.key);
          index = 0;
        }
        Field<int32_t>(record, item) = index;
        break;
      }
      case TPropsType::Float:
        Field<float>(record, item) = PropsParseFloat(text);
        break;
      case TPropsType::TextId:
        Field<int32_t>(record, item) = -1;
        break;
      case TPropsType::Struct:
        // A nested struct lies inside the record, so its own defaults are copied in place. A
        // variant struct starts with no variant (-1) and no record.
        if (item.schema)
          memcpy(record + item.position, Defaults(*item.schema), item.schema->size);
        else
          Field<TPropsVariantStruct>(record, item) = {-1, nullptr};
        break;
      case TPropsType::Array:
        if (item.schema)
          Field<TPropsArrayHeader>(record, item) = {0, 0, nullptr};
        else
          Field<TPropsVariantArray>(record, item) = {-1, {0, 0, nullptr}};
        break;
      case TPropsType::Data:
        Field<TPropsData>(record, item) = {0, 0, nullptr};
        break;
      case TPropsType::FileName:
      case TPropsType::String:
      case TPropsType::CharacterName:
      case TPropsType::NodeName:
        Field<char*>(record, item) = nullptr;
        break;
      default:
        Log(LogFatal, "Unknown props type.");
        break;
    }
  }
}

// Overwrites memory without releasing what it held, so pass raw or released storage. With null a
// block is allocated, which Release with freeRecord set gives back.
void* CPropsManager::NewRecord(const TPropsStructDef& schema, void* memory) {
  const void* defaults = Defaults(schema);
  if (!memory) memory = PropsAlloc(schema.size);
  memcpy(memory, defaults, schema.size);
  return memory;
}

const TPropsItemDef* CPropsManager::FindItem(const TPropsStructDef& schema, const char* key, bool report) {
  for (int i = 0; i < schema.itemCount; ++i) {
    const char* k = schema.items[i].key;
    if (k[0] == key[0] && strcmp(k, key) == 0) return &schema.items[i];
  }
  if (report) Warning("Key '%s' not found.", key);
  return nullptr;
}

// Walks the path one component at a time, moving record and schema along. For "Keys[2].Pos.X" it
// steps to element 2 of Keys, then into Pos, and returns item X with the address of the record
// holding it. That address can go stale when items are added to an array on the path. On failure
// the returned item is null.
TPropsPathTarget CPropsManager::ResolvePath(const TPropsStructDef& rootSchema, void* rootRecord, const char* path) {
  const TPropsStructDef* schema = &rootSchema;
  char* record = static_cast<char*>(rootRecord);
  const char* p = path;
  char component[100];
  for (;;) {
    const char* start = p;
    while (*p && *p != '.' && *p != '[') ++p;
    size_t n = p - start;
    if (n > 99) {
      Warning("Key '%s' too long.", path);
      return {};
    }
    memcpy(component, start, n);
    component[n] = 0;
    // The last component may be of any type, also a whole array, which is what AddItems needs.
    if (*p == 0) {
      const TPropsItemDef* item = FindItem(*schema, component, true);
      if (!item) return {};
      return {item, record};
    }
    // Not reported here, because the branches below give their own warning for a missing item.
    const TPropsItemDef* item = FindItem(*schema, component, false);
    if (*p == '.') {
      ++p;
      if (!item || item->type != TPropsType::Struct) {
        Warning("Using '.' for non struct item: '%s'", component);
        return {};
      }
      if (item->schema) {
        record += item->position;
        schema = item->schema;
        continue;
      }
      // The variant's number picks the schema, and the walk goes on in its separate record.
      TPropsVariantStruct& variant = Field<TPropsVariantStruct>(record, *item);
      if (!variant.record) {
        Warning("Enum structure is empty in '%s'.", component);
        return {};
      }
      schema = item->enumTable ? VariantSchema(*item->enumTable, variant.variant) : nullptr;
      if (!schema) return {};
      record = static_cast<char*>(variant.record);
      continue;
    }
    ++p;  // '['
    if (!item || item->type != TPropsType::Array) {
      Warning("Using '[]' for non array item.");
      return {};
    }
    const char* digits = p;
    int64_t index = 0;
    for (; IsDigit(*p); ++p)
      if (index < (int64_t{1} << 40)) index = index * 10 + (*p - '0');
    if (p == digits || *p != ']') {
      Warning("Need to have number in arrays operator ('%s').", path);
      return {};
    }
    ++p;
    // An element alone is not a target, so a path cannot end at "Keys[2]".
    if (*p != '.') {
      Warning("Need to have dot after arrays operator ('%s').", path);
      return {};
    }
    ++p;
    TPropsArrayHeader* array;
    const TPropsStructDef* elementSchema = item->schema;
    TPropsVariantArray* variantArray = nullptr;
    if (elementSchema) {
      array = &Field<TPropsArrayHeader>(record, *item);
    } else {
      variantArray = &Field<TPropsVariantArray>(record, *item);
      array = &variantArray->array;
    }
    // Tested before the variant is looked up, so an empty variant array reports the index and not
    // an unknown variant -1.
    if (index >= array->count) {
      Warning("Index out of bounds in array ('%s').", path);
      return {};
    }
    if (variantArray) {
      elementSchema = item->enumTable ? VariantSchema(*item->enumTable, variantArray->variant) : nullptr;
      if (!elementSchema) return {};
    }
    record = static_cast<char*>(array->items) + index * elementSchema->size;
    schema = elementSchema;
  }
}

// Parses text by the field's type and stores it; null counts as empty text. Old text, and a data
// buffer that is too small, are freed, so pointers in the field must be valid or null.
void CPropsManager::SetValue(const TPropsItemDef& item, void* record, const char* text) {
  if (!text) text = "";
  // The integer in text, stored clamped to [low, high] with a warning.
  auto setClamped = [&](auto& field, int64_t low, int64_t high, const char* type) {
    using T = std::remove_reference_t<decltype(field)>;
    // For a byte, "300" stores 255 and "-5" stores 0, each with a warning.
    int64_t v = PropsParseInteger(text);
    if (v > high) {
      field = static_cast<T>(high);
      Warning("Value '%s=%s' too large for %s, truncated to '%lld'.", item.key, text, type,
              static_cast<long long>(high));
    } else if (v < low) {
      field = static_cast<T>(low);
      Warning("Value '%s=%s' too small for %s, truncated to '%lld'.", item.key, text, type,
              static_cast<long long>(low));
    } else {
      field = static_cast<T>(v);
    }
  };
  switch (item.type) {
    case TPropsType::Byte:
      setClamped(Field<uint8_t>(record, item), 0, 255, "byte");
      break;
    case TPropsType::Word:
      setClamped(Field<uint16_t>(record, item), 0, 65535, "word");
      break;
    case TPropsType::Short:
      setClamped(Field<int16_t>(record, item), -32767, 32767, "word");
      break;
    case TPropsType::Int:
      Field<int32_t>(record, item) = ClampInt32(PropsParseInteger(text));
      break;
    case TPropsType::Bool:
      Field<bool>(record, item) = text[0] == '1' || text[0] == 'T' || text[0] == 't';
      break;
    case TPropsType::Enum: {
      int index = item.enumTable ? EnumIndex(*item.enumTable, text) : -1;
      // An unknown name leaves the old value in place, while BuildDefaults falls back to entry 0.
      if (index < 0)
        Warning("Value '%s=%s' not found in enum definition.", item.key, text);
      else
        Field<int32_t>(record, item) = index;
      break;
    }
    case TPropsType::Float:
      Field<float>(record, item) = PropsParseFloat(text);
      break;
    case TPropsType::FileName: {
      char*& field = Field<char*>(record, item);
      if (field) {
        TFileIdLookup lookup = GetFileIdLookup();
        if (lookup && lookup(text) < 0) Warning("Filename '%s' could not be found.", text);
      }
      SetText(field, text);
      break;
    }
    case TPropsType::String:
    case TPropsType::CharacterName:
    case TPropsType::NodeName:
      SetText(Field<char*>(record, item), text);
      break;
    case TPropsType::TextId:
      Field<int32_t>(record, item) = PropsParseTextId(text);
      break;
    case TPropsType::Struct:
    case TPropsType::Array:
      Warning("Key '%s' could not be simply set. It is not an ordinary value.", item.key);
      break;
    case TPropsType::Data:
      PropsDecodeBase64(Field<TPropsData>(record, item), text);
      break;
    default:
      Log(LogFatal, "Unknown props type.");
      break;
  }
}

// True means that the path was found. The value itself may still have been clamped or refused with
// a warning.
bool CPropsManager::SetByPath(const TPropsStructDef& schema, void* record, const char* path, const char* text) {
  TPropsPathTarget target = ResolvePath(schema, record, path);
  if (!target.item) return false;
  SetValue(*target.item, target.record, text);
  return true;
}

// Appends n default records to the array at path and returns the index of the first, or -1 on
// failure. With 3 elements and n = 2 it returns 3 and fills elements 3 and 4; n = 0 adds nothing
// and returns the count.
int CPropsManager::AddItems(const TPropsStructDef& schema, void* record, const char* path, int n) {
  TPropsPathTarget target = ResolvePath(schema, record, path);
  if (!target.item) return -1;
  const TPropsItemDef& item = *target.item;
  if (item.type != TPropsType::Array) {
    Warning("Key '%s' is not an array, cannot add items.", path);
    return -1;
  }
  TPropsArrayHeader* array;
  const TPropsStructDef* elementSchema = item.schema;
  if (elementSchema) {
    array = &Field<TPropsArrayHeader>(target.record, item);
  } else {
    // The variant must be chosen before items are added, since it decides the element size.
    TPropsVariantArray& variant = Field<TPropsVariantArray>(target.record, item);
    elementSchema = item.enumTable ? VariantSchema(*item.enumTable, variant.variant) : nullptr;
    if (!elementSchema) return -1;
    array = &variant.array;
  }
  if (n < 0) return -1;
  // Insert leaves the new elements as raw memory, so they must be filled before anything reads or
  // releases them.
  int first = Insert(*elementSchema, *array, n);
  for (int i = first; i < array->count; ++i)
    NewRecord(*elementSchema, static_cast<char*>(array->items) + static_cast<size_t>(i) * elementSchema->size);
  return first;
}

int CPropsManager::Insert(const TPropsStructDef& elementSchema, TPropsArrayHeader& array, int n) {
  int old = array.count;
  if (n <= 0) return old;
  int64_t count = int64_t{old} + n;
  if (count > INT32_MAX) {
    Log(LogFatal, "Out of memory.");
    abort();
  }
  // Capacity grows to the exact count, so a series of single inserts reallocates each time unless
  // Reserve ran first. Growing may move the elements, and pointers to them then go stale.
  if (array.capacity < count) {
    array.items = PropsRealloc(array.items, static_cast<size_t>(count) * elementSchema.size);
    array.capacity = static_cast<int32_t>(count);
  }
  array.count = static_cast<int32_t>(count);
  return old;
}

// Makes room for n more elements without changing count. A total beyond 32 bits is ignored here
// and left for Insert to handle.
void CPropsManager::Reserve(const TPropsStructDef& elementSchema, TPropsArrayHeader& array, int n) {
  if (n <= 0) return;
  int64_t wanted = int64_t{array.count} + n;
  if (wanted > INT32_MAX || wanted <= array.capacity) return;
  array.items = PropsRealloc(array.items, static_cast<size_t>(wanted) * elementSchema.size);
  array.capacity = static_cast<int32_t>(wanted);
}

// Callers must test the result: it is null for an index out of range, with a warning, and for an
// entry that has no schema, without one.
const TPropsStructDef* CPropsManager::VariantSchema(const TEnumTable& table, int index) {
  if (index < 0 || index >= table.count) {
    Warning("Unknown enum structure type (%i).", index);
    return nullptr;
  }
  return table.entries[index].schema;
}

// The match is exact, case included; with duplicate names the first entry wins.
int CPropsManager::EnumIndex(const TEnumTable& table, const char* name) {
  for (int i = 0; i < table.count; ++i)
    if (strcmp(table.entries[i].name, name) == 0) return i;
  return -1;
}

// Elements share one buffer, so each releases only what it owns and the buffer is freed once.
// Without a schema the layout is unknown and only the buffer goes.
void CPropsManager::ReleaseArray(const TPropsStructDef* elementSchema, TPropsArrayHeader& array) {
  if (elementSchema)
    for (int i = 0; i < array.count; ++i)
      Release(*elementSchema, static_cast<char*>(array.items) + static_cast<size_t>(i) * elementSchema->size, false);
  free(array.items);
  array = {0, 0, nullptr};
}

// Frees what the record owns and sets those pointers to null, so a second call on a kept record
// finds nothing to free. freeRecord is for records with a block of their own; nested structs and
// array elements pass false.
void CPropsManager::Release(const TPropsStructDef& schema, void* record, bool freeRecord) {
  if (!record) return;
  for (int i = 0; i < schema.itemCount; ++i) {
    const TPropsItemDef& item = schema.items[i];
    switch (item.type) {
      case TPropsType::FileName:
      case TPropsType::String:
      case TPropsType::CharacterName:
      case TPropsType::NodeName: {
        char*& text = Field<char*>(record, item);
        free(text);
        text = nullptr;
        break;
      }
      case TPropsType::Struct:
        if (item.schema) {
          Release(*item.schema, static_cast<char*>(record) + item.position, false);
        } else {
          TPropsVariantStruct& variant = Field<TPropsVariantStruct>(record, item);
          if (variant.record) {
            const TPropsStructDef* vs = item.enumTable ? VariantSchema(*item.enumTable, variant.variant) : nullptr;
            // The contents go before the block that holds their pointers.
            if (vs) Release(*vs, variant.record, false);
            free(variant.record);
            variant.record = nullptr;
          }
        }
        break;
      case TPropsType::Array:
        if (item.schema) {
          ReleaseArray(item.schema, Field<TPropsArrayHeader>(record, item));
        } else {
          TPropsVariantArray& variant = Field<TPropsVariantArray>(record, item);
          // An untouched array still has variant -1, which VariantSchema would warn about.
          if (variant.array.items || variant.array.count) {
            const TPropsStructDef* vs = item.enumTable ? VariantSchema(*item.enumTable, variant.variant) : nullptr;
            ReleaseArray(vs, variant.array);
          }
        }
        break;
      case TPropsType::Data: {
        TPropsData& data = Field<TPropsData>(record, item);
        free(data.bytes);
        data = {0, 0, nullptr};
        break;
      }
      default:
        break;
    }
  }
  if (freeRecord) free(record);
}

// On entry the header still points to the source's elements, so they are copied and not freed. The
// copy's capacity shrinks to count: 3 elements in room for 8 give room for 3.
void CPropsManager::CopyArray(const TPropsStructDef* elementSchema, TPropsArrayHeader& array) {
  // An empty header may still carry the source's spare buffer; resetting it keeps two arrays from
  // freeing the same block.
  if (array.count <= 0 || !elementSchema) {
    array = {0, 0, nullptr};
    return;
  }
  size_t size = static_cast<size_t>(array.count) * elementSchema->size;
  void* items = PropsAlloc(size);
  memcpy(items, array.items, size);
  array.items = items;
  array.capacity = array.count;
  for (int i = 0; i < array.count; ++i)
    CopyOwned(*elementSchema, static_cast<char*>(items) + static_cast<size_t>(i) * elementSchema->size);
}

// Replaces every owned pointer of a byte-copied record by a copy of its own.
void CPropsManager::CopyOwned(const TPropsStructDef& schema, char* record) {
  for (int i = 0; i < schema.itemCount; ++i) {
    const TPropsItemDef& item = schema.items[i];
    if (IsTextType(item.type)) {
      char*& text = Field<char*>(record, item);
      text = DuplicateText(text);
      continue;
    }
    switch (item.type) {
      case TPropsType::Struct:
        if (item.schema) {
          CopyOwned(*item.schema, record + item.position);
        } else {
          TPropsVariantStruct& variant = Field<TPropsVariantStruct>(record, item);
          if (variant.record) {
            const TPropsStructDef* vs = item.enumTable ? VariantSchema(*item.enumTable, variant.variant) : nullptr;
            // Without a schema the copy gets null, because keeping the pointer would make two
            // records own one block.
            variant.record = vs ? Copy(*vs, variant.record, nullptr) : nullptr;
          }
        }
        break;
      case TPropsType::Array:
        if (item.schema) {
          CopyArray(item.schema, Field<TPropsArrayHeader>(record, item));
        } else {
          TPropsVariantArray& variant = Field<TPropsVariantArray>(record, item);
          const TPropsStructDef* vs = nullptr;
          // Asked only for a filled array, so an unset variant raises no warning.
          if (variant.array.count > 0 && item.enumTable) vs = VariantSchema(*item.enumTable, variant.variant);
          CopyArray(vs, variant.array);
        }
        break;
      case TPropsType::Data: {
        TPropsData& data = Field<TPropsData>(record, item);
        // Only the used bytes are copied, and an unused buffer stays with the source alone.
        if (data.length > 0 && data.bytes) {
          uint8_t* bytes = static_cast<uint8_t*>(PropsAlloc(data.length));
          memcpy(bytes, data.bytes, data.length);
          data = {data.length, data.length, bytes};
        } else {
          data = {0, 0, nullptr};
        }
        break;
      }
      default:
        break;
    }
  }
}

// Copies the bytes first, then lets CopyOwned replace the pointers, so each record can be released
// on its own. A given destination is overwritten without releasing its contents. When destination
// is source, only the second step runs; the former pointers are not freed, so another byte copy
// must still own them.
void* CPropsManager::Copy(const TPropsStructDef& schema, const void* source, void* destination) {
  if (!destination) destination = PropsAlloc(schema.size);
  if (destination != source) memcpy(destination, source, schema.size);
  CopyOwned(schema, static_cast<char*>(destination));
  return destination;
}
