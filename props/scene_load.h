#pragma once
// The reader of the tagged property text: sections "<name>" or
// "<name:value>" closed by "</name>", key=value statements ended by a line
// end or ';', no quoting, escaping or comments. It reads a file held in
// memory into schema records; bad data only ever warns (with the file name
// and line) and the read goes on.

#include <cstddef>
#include <string>

#include "props/props_manager.h"

// Takes keys that a record's schema lacks (object loaders, the node reader).
class ISceneLoadNotify {
 public:
  virtual ~ISceneLoadNotify() = default;
  // True when the key was taken.
  virtual bool OnExtraKey(void* record, const char* key, const char* value) = 0;
};

enum class TSceneToken { Eof, StartTag, EndTag, KeyValue };

class CSceneLoad : public ISceneLoadNotify {
 public:
  static constexpr int kKeyBufferSize = 5000;    // tag names and keys, NUL included
  static constexpr int kValueBufferStep = 5000;  // the value buffer grows by this
  static constexpr int kPathMax = 999;
  static constexpr int kShowParentMax = 99;

  // Reads `size` bytes at `data` (not copied: they must outlive the parser).
  // The parser is the manager's parse context while it exists.
  CSceneLoad(const void* data, size_t size, const char* fileName, CPropsManager& props = Props());
  ~CSceneLoad() override;
  CSceneLoad(const CSceneLoad&) = delete;
  CSceneLoad& operator=(const CSceneLoad&) = delete;

  // The next token: a tag's name or a key in Key(), a tag's value (empty
  // when none) or a key's value in Value().
  TSceneToken NextToken();
  // Passes over tokens up to the end tag that closes the section `name`,
  // whose start tag has been read.
  void SkipToEnd(const char* name);
  // Reads statements and nested sections into `record` (or a new malloc'ed
  // record), starting from the schema's defaults, up to the end tag
  // `endName`. With no end name (a node section) it stops at the first tag
  // that is no key of the schema, leaving it in Key() with
  // ObjectTypePending() set, or at any end tag.
  void* ReadRecord(void* record, const char* endName, const TPropsStructDef& schema, ISceneLoadNotify* handler);
  template <class T>
  T* ReadRecord(T* record, const char* endName, ISceneLoadNotify* handler) {
    return static_cast<T*>(ReadRecord(record, endName, PropsSchema<T>, handler));
  }
  // Reads `item` sections as elements of `array` up to the end tag `endName`.
  void ReadArray(TPropsArrayHeader& array, const char* endName, const TPropsStructDef& elementSchema);

  const char* Key() const { return key_; }
  const char* Value() const { return value_; }
  size_t ValueLength() const { return valueLength_; }
  TSceneToken LastToken() const { return lastToken_; }
  bool ObjectTypePending() const { return objectTypePending_; }
  int Line() const { return line_; }
  const char* FileName() const { return fileName_.c_str(); }
  size_t Position() const { return pos_; }

  // The extra keys of a node section: `Path` and `ShowParent`.
  bool OnExtraKey(void* record, const char* key, const char* value) override;
  const char* Path() const { return path_; }
  const char* ShowParent() const { return showParent_; }
  void ClearExtraKeys() { path_[0] = showParent_[0] = 0; }

 private:
  enum class TScan { Token, Restart };
  void SkipBetweenTokens();
  void SkipToStatementEnd();
  TScan ReadTag(TSceneToken& token);
  TScan ReadKeyValue(TSceneToken& token);
  void StoreKey(const char* text, size_t length);
  void StoreTagValue(const char* text, size_t length);
  void StoreValue(const char* text, size_t length);
  void ReadVariantArray(void* record, const TPropsItemDef& item);

  const char* data_;
  size_t size_;
  size_t pos_ = 0;
  int line_ = 1;
  std::string fileName_;
  CPropsManager& props_;
  const CSceneLoad* previousContext_;
  TSceneToken lastToken_ = TSceneToken::Eof;
  bool objectTypePending_ = false;
  size_t keyLength_ = 0;
  char key_[kKeyBufferSize];
  char* value_;
  size_t valueCapacity_;
  size_t valueLength_ = 0;
  char skipName_[kKeyBufferSize];
  char path_[kPathMax + 1];
  char showParent_[kShowParentMax + 1];
};
