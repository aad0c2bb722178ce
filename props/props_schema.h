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
// schemas must be declared first. Schemas live at global scope (they
// specialise PropsSchema). Each item checks at compile time that the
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
consteval bool PropsMemberFits(TPropsType type, bool hasTable) {
  using E = typename TPropsArrayElement<M>::type;
  switch (type) {
    case TPropsType::Byte: return std::is_same_v<M, uint8_t>;
    case TPropsType::Word: return std::is_same_v<M, uint16_t>;
    case TPropsType::Short: return std::is_same_v<M, int16_t>;
    case TPropsType::Int:
    case TPropsType::TextId: return std::is_same_v<M, int32_t>;
    case TPropsType::Enum: return std::is_same_v<M, int32_t> && hasTable;
    case TPropsType::Bool: return std::is_same_v<M, bool>;
    case TPropsType::Float: return std::is_same_v<M, float>;
    case TPropsType::FileName:
    case TPropsType::String:
    case TPropsType::CharacterName:
    case TPropsType::NodeName: return std::is_same_v<M, char*>;
    case TPropsType::Struct:
      if constexpr (std::is_same_v<M, TPropsVariantStruct>) return hasTable;
      else return std::is_class_v<M> && !std::is_same_v<M, TPropsData> &&
                  !std::is_same_v<M, TPropsVariantArray> && std::is_void_v<E> && !hasTable;
    case TPropsType::Array:
      if constexpr (std::is_same_v<M, TPropsVariantArray>) return hasTable;
      else return !std::is_void_v<E> && !hasTable;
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

// An item together with the size and alignment of its member, for the
// layout check.
struct TPropsItemInit {
  TPropsItemDef item;
  int size;
  int align;
};

template <class M>
consteval TPropsItemInit PropsItemOf(TPropsType type, size_t position, const char* key, const char* defaultText,
                                     const TEnumTable* table, bool hasTable) {
  if (!PropsMemberFits<M>(type, hasTable)) PropsMemberTypeDoesNotFitTypeCode();
  return {{type, static_cast<int32_t>(position), key, defaultText, PropsSubSchema<M>(type), table},
          static_cast<int>(sizeof(M)), static_cast<int>(alignof(M))};
}
template <class M>
consteval TPropsItemInit PropsItem(TPropsType type, size_t position, const char* key) {
  return PropsItemOf<M>(type, position, key, nullptr, nullptr, false);
}
template <class M>
consteval TPropsItemInit PropsItem(TPropsType type, size_t position, const char* key, const char* defaultText) {
  return PropsItemOf<M>(type, position, key, defaultText, nullptr, false);
}
template <class M>
consteval TPropsItemInit PropsItem(TPropsType type, size_t position, const char* key, const char* defaultText,
                                   const TEnumTable& table) {
  return PropsItemOf<M>(type, position, key, defaultText, &table, true);
}
template <class M>
consteval TPropsItemInit PropsItem(TPropsType type, size_t position, const char* key, const TEnumTable& variants) {
  return PropsItemOf<M>(type, position, key, nullptr, &variants, true);
}

template <size_t N>
struct TPropsItems {
  TPropsItemDef items[N];
};
template <size_t N>
consteval TPropsItems<N> PropsItemsOf(const TPropsItemInit (&inits)[N]) {
  TPropsItems<N> out{};
  for (size_t i = 0; i < N; ++i) out.items[i] = inits[i].item;
  return out;
}

// True when every item lies where item order with natural alignment puts it
// and the record holds nothing else.
template <size_t N>
consteval bool PropsLayoutMatches(const TPropsItemInit (&inits)[N], size_t recordSize, size_t recordAlign) {
  int position = 0;
  int maxAlign = 1;
  for (size_t i = 0; i < N; ++i) {
    int align = inits[i].align;
    if (align > maxAlign) maxAlign = align;
    position = (position + align - 1) / align * align;
    if (inits[i].item.position != position) return false;
    position += inits[i].size;
  }
  position = (position + maxAlign - 1) / maxAlign * maxAlign;
  return static_cast<size_t>(position) == recordSize && static_cast<size_t>(maxAlign) == recordAlign;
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
    static constexpr TPropsItemInit inits[] = {__VA_ARGS__};                           \
    static constexpr TPropsItems<std::size(inits)> table = PropsItemsOf(inits);        \
  };                                                                                   \
  template <>                                                                          \
  inline constexpr TPropsStructDef PropsSchema<Record> = {                             \
      hint, static_cast<int32_t>(sizeof(Record)),                                      \
      static_cast<int32_t>(std::size(Record##_PropsItems::inits)),                     \
      Record##_PropsItems::table.items, &PropsDefaultsSlot<Record>, parameter};        \
  static_assert(std::is_standard_layout_v<Record> && std::is_trivially_copyable_v<Record>, \
                #Record " must be a plain record");                                    \
  static_assert(PropsLayoutMatches(Record##_PropsItems::inits, sizeof(Record), alignof(Record)), \
                "the fields of " #Record " do not follow its schema's item order")

// TG_ENUM_TABLE(Name, {"First", 0}, {"Second", 1}, ...); variant tables add
// the schema: {"Position", 0, &PropsSchema<TPropsAnimKeyPosition>}.
#define TG_ENUM_TABLE(Name, ...)                                                        \
  inline constexpr TEnumEntry Name##_Entries[] = {__VA_ARGS__};                         \
  inline constexpr TEnumTable Name = {static_cast<int32_t>(std::size(Name##_Entries)),  \
                                      Name##_Entries};                                  \
  static_assert(PropsEnumPositionsMatch(Name), #Name ": each entry's value is its position")
