#pragma once
// Property schemas: a record type read from text is a plain struct plus a
// table that lists its keys in field order. The manager (props_manager.h)
// builds defaults, converts text and copies or releases records through the
// table; the parser (scene_load.h) reads the tagged text into records.
//
// Declaring a schema, next to its record:
//
//   struct TPropsColor { uint8_t R, G, B, A; };
//   TG_PROPS_SCHEMA(TPropsColor, ';', nullptr,
//       TG_PROP(R, Byte, "255"), TG_PROP(G, Byte, "255"),
//       TG_PROP(B, Byte, "255"), TG_PROP(A, Byte, "255"));
//
// The schema is then PropsSchema<TPropsColor>. TG_PROP takes the member (the
// key is its name), the type code name and, as the type needs, the default
// text and the enum or variant table. Nested records and array elements find
// their schema from the member type (a nested record, TPropsArray<T>); their
// schemas must be declared first. Each item checks at compile time that the
// member's C++ type fits the type code, and the schema checks that the
// fields follow item order with natural alignment and nothing else.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>

enum class TPropsType : int32_t {
  Byte = 0,        // uint8_t
  Word = 1,        // uint16_t
  Short = 2,       // int16_t
  Int = 3,         // int32_t
  Bool = 4,        // bool (0 or 1)
  Enum = 5,        // int32_t, position in the enum table
  Float = 6,       // float
  FileName = 7,    // char*, owned
  String = 8,      // char*, owned
  TextId = 9,      // int32_t
  CharacterName = 10,  // char*, owned
  Struct = 11,     // nested record, or TPropsVariantStruct
  Array = 12,      // TPropsArray<T>, or TPropsVariantArray
  Data = 13,       // TPropsData
  NodeName = 14,   // char*, owned
};

struct TPropsStructDef;

struct TEnumEntry {
  const char* name;
  int32_t value;                  // always the entry's position
  const TPropsStructDef* schema = nullptr;  // variant tables only
};

struct TEnumTable {
  int32_t count;
  const TEnumEntry* entries;
};

struct TPropsItemDef {
  TPropsType type;
  int32_t position;               // byte offset of the field in the record
  const char* key;
  const char* defaultText;        // number types, Bool and Enum only
  const TPropsStructDef* schema;  // nested record or array element; none for variants
  const TEnumTable* enumTable;    // Enum names, or the variants of a variant struct/array
};

// Where the manager keeps a schema's default record once it is built.
struct TPropsDefaultsSlot {
  const void* owner = nullptr;  // the manager that built it
  void* record = nullptr;
};

struct TPropsStructDef {
  char layoutHint;  // '\n' for one key per line, ';' for short one-line records
  int32_t size;     // record size in bytes
  int32_t itemCount;
  const TPropsItemDef* items;
  TPropsDefaultsSlot* defaults;  // may be null: the manager then finds it in its list
  const char* parameter;         // animation key schemas: "N", "I" or "E"
};

// Field types of the compound codes. Records own every pointer they hold.

struct TPropsArrayHeader {
  int32_t count;
  int32_t capacity;
  void* items;  // count contiguous elements of the element schema
};

template <class T>
struct TPropsArray : TPropsArrayHeader {
  T* begin() const { return static_cast<T*>(items); }
  T* end() const { return static_cast<T*>(items) + count; }
  T& operator[](int i) const { return static_cast<T*>(items)[i]; }
  int Count() const { return count; }
};

struct TPropsVariantArray {
  int32_t variant;  // position in the item's variant table, -1 when none
  TPropsArrayHeader array;
  template <class T>
  T* Items() const { return static_cast<T*>(array.items); }
};

struct TPropsVariantStruct {
  int32_t variant;  // -1 when none
  void* record;     // a record of the variant's schema, or null
};

struct TPropsData {
  int32_t length;
  int32_t capacity;
  uint8_t* bytes;
};

// The schema of record type T, declared with TG_PROPS_SCHEMA.
template <class T>
struct TPropsNoSchemaDeclared;
template <class T>
inline constexpr TPropsStructDef PropsSchema = TPropsNoSchemaDeclared<T>::value;
template <class T>
inline TPropsDefaultsSlot PropsDefaultsSlot;

// ---- compile-time checks behind the declaration macros ----

template <class T>
struct TPropsArrayElement {
  using type = void;
};
template <class T>
struct TPropsArrayElement<TPropsArray<T>> {
  using type = T;
};

template <class M>
consteval bool PropsMemberFits(TPropsType type, const TEnumTable* table) {
  using E = typename TPropsArrayElement<M>::type;
  switch (type) {
    case TPropsType::Byte: return std::is_same_v<M, uint8_t>;
    case TPropsType::Word: return std::is_same_v<M, uint16_t>;
    case TPropsType::Short: return std::is_same_v<M, int16_t>;
    case TPropsType::Int:
    case TPropsType::TextId: return std::is_same_v<M, int32_t>;
    case TPropsType::Enum: return std::is_same_v<M, int32_t> && table != nullptr;
    case TPropsType::Bool: return std::is_same_v<M, bool>;
    case TPropsType::Float: return std::is_same_v<M, float>;
    case TPropsType::FileName:
    case TPropsType::String:
    case TPropsType::CharacterName:
    case TPropsType::NodeName: return std::is_same_v<M, char*>;
    case TPropsType::Struct:
      if constexpr (std::is_same_v<M, TPropsVariantStruct>) return table != nullptr;
      else return std::is_class_v<M> && !std::is_same_v<M, TPropsData> &&
                  !std::is_same_v<M, TPropsVariantArray> && std::is_void_v<E> && table == nullptr;
    case TPropsType::Array:
      if constexpr (std::is_same_v<M, TPropsVariantArray>) return table != nullptr;
      else return !std::is_void_v<E> && table == nullptr;
    case TPropsType::Data: return std::is_same_v<M, TPropsData>;
  }
  return false;
}

template <class M>
consteval const TPropsStructDef* PropsSubSchema(TPropsType type) {
  using E = typename TPropsArrayElement<M>::type;
  if constexpr (!std::is_void_v<E>) {
    return type == TPropsType::Array ? &PropsSchema<E> : nullptr;
  } else if constexpr (std::is_class_v<M> && !std::is_same_v<M, TPropsData> &&
                       !std::is_same_v<M, TPropsVariantArray> &&
                       !std::is_same_v<M, TPropsVariantStruct>) {
    return type == TPropsType::Struct ? &PropsSchema<M> : nullptr;
  } else {
    return nullptr;
  }
}

// Not constexpr: reaching it during constant evaluation stops the build.
void PropsMemberTypeDoesNotFitTypeCode();
void PropsEnumValueIsNotItsPosition();

template <class M>
consteval TPropsItemDef PropsItem(TPropsType type, size_t position, const char* key,
                                  const char* defaultText = nullptr,
                                  const TEnumTable* table = nullptr) {
  if (!PropsMemberFits<M>(type, table)) PropsMemberTypeDoesNotFitTypeCode();
  return {type, static_cast<int32_t>(position), key, defaultText, PropsSubSchema<M>(type), table};
}
template <class M>
consteval TPropsItemDef PropsItem(TPropsType type, size_t position, const char* key,
                                  const char* defaultText, const TEnumTable& table) {
  return PropsItem<M>(type, position, key, defaultText, &table);
}
template <class M>
consteval TPropsItemDef PropsItem(TPropsType type, size_t position, const char* key,
                                  const TEnumTable& variants) {
  return PropsItem<M>(type, position, key, nullptr, &variants);
}

// Size and alignment of the field a type code occupies (natural alignment).
consteval int PropsRecordAlign(const TPropsStructDef& schema);
consteval int PropsFieldSize(const TPropsItemDef& item) {
  switch (item.type) {
    case TPropsType::Byte:
    case TPropsType::Bool: return 1;
    case TPropsType::Word:
    case TPropsType::Short: return 2;
    case TPropsType::Int:
    case TPropsType::Enum:
    case TPropsType::Float:
    case TPropsType::TextId: return 4;
    case TPropsType::FileName:
    case TPropsType::String:
    case TPropsType::CharacterName:
    case TPropsType::NodeName: return sizeof(char*);
    case TPropsType::Struct: return item.schema ? item.schema->size : sizeof(TPropsVariantStruct);
    case TPropsType::Array: return item.schema ? sizeof(TPropsArrayHeader) : sizeof(TPropsVariantArray);
    case TPropsType::Data: return sizeof(TPropsData);
  }
  return 0;
}
consteval int PropsFieldAlign(const TPropsItemDef& item) {
  switch (item.type) {
    case TPropsType::Struct: return item.schema ? PropsRecordAlign(*item.schema) : alignof(TPropsVariantStruct);
    case TPropsType::Array:
    case TPropsType::Data: return alignof(void*);
    default: return PropsFieldSize(item);
  }
}
consteval int PropsRecordAlign(const TPropsStructDef& schema) {
  int align = 1;
  for (int i = 0; i < schema.itemCount; ++i) {
    int a = PropsFieldAlign(schema.items[i]);
    if (a > align) align = a;
  }
  return align;
}
// True when every item lies where item order with natural alignment puts it
// and the record holds nothing else.
consteval bool PropsLayoutMatches(const TPropsStructDef& schema, size_t recordAlign) {
  int position = 0;
  for (int i = 0; i < schema.itemCount; ++i) {
    const TPropsItemDef& item = schema.items[i];
    int align = PropsFieldAlign(item);
    position = (position + align - 1) / align * align;
    if (item.position != position) return false;
    position += PropsFieldSize(item);
  }
  int align = PropsRecordAlign(schema);
  position = (position + align - 1) / align * align;
  return position == schema.size && static_cast<size_t>(align) == recordAlign;
}

consteval bool PropsEnumPositionsMatch(const TEnumTable& table) {
  for (int i = 0; i < table.count; ++i)
    if (table.entries[i].value != i) PropsEnumValueIsNotItsPosition();
  return true;
}

// ---- declaration macros ----

// TG_PROP(member, Type [, default text] [, enum or variant table]), used inside
// TG_PROPS_SCHEMA.
#define TG_PROP(member, type, ...)                                                   \
  PropsItem<decltype(PropsRecord::member)>(TPropsType::type, offsetof(PropsRecord, member), \
                                           #member __VA_OPT__(, ) __VA_ARGS__)

// TG_PROPS_SCHEMA(Record, layout hint, parameter, items...) defines
// PropsSchema<Record>.
#define TG_PROPS_SCHEMA(Record, hint, parameter, ...)                                   \
  struct Record##_PropsItems {                                                         \
    using PropsRecord = Record;                                                        \
    static constexpr TPropsItemDef items[] = {__VA_ARGS__};                            \
  };                                                                                   \
  template <>                                                                          \
  inline constexpr TPropsStructDef PropsSchema<Record> = {                             \
      hint, static_cast<int32_t>(sizeof(Record)),                                      \
      static_cast<int32_t>(std::size(Record##_PropsItems::items)), Record##_PropsItems::items, \
      &PropsDefaultsSlot<Record>, parameter};                                          \
  static_assert(std::is_standard_layout_v<Record> && std::is_trivially_copyable_v<Record>, \
                #Record " must be a plain record");                                    \
  static_assert(PropsLayoutMatches(PropsSchema<Record>, alignof(Record)),              \
                "the fields of " #Record " do not follow its schema's item order")

// TG_ENUM_TABLE(Name, {"First", 0}, {"Second", 1}, ...); variant tables add
// the schema: {"Position", 0, &PropsSchema<TPropsAnimKeyPosition>}.
#define TG_ENUM_TABLE(Name, ...)                                                        \
  inline constexpr TEnumEntry Name##_Entries[] = {__VA_ARGS__};                         \
  inline constexpr TEnumTable Name = {static_cast<int32_t>(std::size(Name##_Entries)),  \
                                      Name##_Entries};                                  \
  static_assert(PropsEnumPositionsMatch(Name), #Name ": each entry's value is its position")
