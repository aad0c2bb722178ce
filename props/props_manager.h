#pragma once
// The property manager: builds default records from schemas, converts
// key=value text into record fields, follows key paths such as
// Items[2].Sound, grows arrays, copies and releases records.
//
// Records are raw memory of the schema's size (malloc'ed when the manager
// allocates them). Warnings go through Warning(): while a file is being
// parsed they name the file and line; with no file being parsed the message
// is a fatal error, since key paths set from code are expected to be right.

#include <cstdarg>
#include <vector>

#include "props/props_schema.h"

class CSceneLoad;

// Where a key path leads: the final item and the record that holds it.
struct TPropsPathTarget {
  const TPropsItemDef* item = nullptr;  // null when the path failed
  void* record = nullptr;
};

class CPropsManager {
 public:
  // The list of defaults is full when it holds this many records.
  static constexpr int kMaxDefaults = 100;

  CPropsManager() = default;
  ~CPropsManager();
  CPropsManager(const CPropsManager&) = delete;
  CPropsManager& operator=(const CPropsManager&) = delete;

  // The schema's default record, built on first use and kept until the
  // manager goes. It owns nothing, so a byte copy is a fresh record.
  const void* Defaults(const TPropsStructDef& schema);
  // Fills `memory` (or new malloc'ed memory) with the defaults.
  void* NewRecord(const TPropsStructDef& schema, void* memory = nullptr);
  const TPropsItemDef* FindItem(const TPropsStructDef& schema, const char* key, bool report);
  TPropsPathTarget ResolvePath(const TPropsStructDef& schema, void* record, const char* path);
  void SetValue(const TPropsItemDef& item, void* record, const char* text);
  // False when the path could not be resolved (after its warning).
  bool SetByPath(const TPropsStructDef& schema, void* record, const char* path, const char* text);
  // Appends n default elements to the array at `path`; the index of the
  // first new one, or -1.
  int AddItems(const TPropsStructDef& schema, void* record, const char* path, int n);
  // Grows the array by n uninitialised elements; returns the old count. The
  // capacity becomes exactly the new count when it was smaller.
  int Insert(const TPropsStructDef& elementSchema, TPropsArrayHeader& array, int n);
  // Makes room for n more elements without changing the count.
  void Reserve(const TPropsStructDef& elementSchema, TPropsArrayHeader& array, int n);
  const TPropsStructDef* VariantSchema(const TEnumTable& table, int index);
  static int EnumIndex(const TEnumTable& table, const char* name);
  // Frees everything the record owns, and the record itself when asked.
  void Release(const TPropsStructDef& schema, void* record, bool freeRecord);
  // Deep copy into `destination` (raw memory, overwritten) or new memory.
  void* Copy(const TPropsStructDef& schema, const void* source, void* destination = nullptr);

  void Warning(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void WarningV(const char* format, va_list args);

  // The parser whose file is being read, or null.
  const CSceneLoad* ParseContext() const { return context_; }
  void SetParseContext(const CSceneLoad* parser) { context_ = parser; }
  int DefaultsCount() const { return static_cast<int>(defaults_.size()); }

  // Typed forms for records declared with TG_PROPS_SCHEMA.
  template <class T>
  T* New(T* memory = nullptr) {
    return static_cast<T*>(NewRecord(PropsSchema<T>, memory));
  }
  template <class T>
  void Free(T* record) {
    if (record) Release(PropsSchema<T>, record, true);
  }
  template <class T>
  T* Clone(const T* source) {
    return static_cast<T*>(Copy(PropsSchema<T>, source, nullptr));
  }

 private:
  struct TDefaults {
    const TPropsStructDef* schema;
    void* record;
  };
  void BuildDefaults(const TPropsStructDef& schema, char* record);
  void ReleaseArray(const TPropsStructDef* elementSchema, TPropsArrayHeader& array);
  void CopyOwned(const TPropsStructDef& schema, char* record);
  void CopyArray(const TPropsStructDef* elementSchema, TPropsArrayHeader& array);

  std::vector<TDefaults> defaults_;
  const CSceneLoad* context_ = nullptr;
};

// The process-wide manager.
CPropsManager& Props();

// Text conversions of the type table, shared with the parser and tests.
int64_t PropsParseInteger(const char* text);  // saturates far beyond 32 bits
float PropsParseFloat(const char* text);
int32_t PropsParseTextId(const char* text);   // -1 when not of the TXT(n): form
void PropsDecodeBase64(TPropsData& data, const char* text);

// malloc/realloc that end the process (after the fatal error) when memory
// runs out.
void* PropsAlloc(size_t size);
void* PropsRealloc(void* memory, size_t size);
