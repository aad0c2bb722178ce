/*
 * Reads tagged text from a memory buffer into records laid out by property schemas. NextToken
 * turns the text into start tags, end tags and key=value pairs, leaving the name in key_ and the
 * text after ':' or '=' in value_. ReadRecord, ReadArray and ReadVariantArray call each other, one
 * call per nesting level, and hand values to the manager for conversion. They share one read
 * position and one pair of buffers, so whatever is needed from key_ or value_ must be used before
 * the next token is read. Bad input gives a warning and reading goes on.
 */
#include "props/scene_load.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Character classes of the tokenizer, one table look-up per byte.
enum : uint8_t {
  kSkip = 1,         // passed over between tokens: blank, CR, LF, ';'
  kNameEnd = 2,      // ends a tag name: blank, CR, LF, ';', '>', ':'
  kTagValueEnd = 4,  // ends a tag value: blank, CR, LF, ';', '>'
  kKeyEnd = 8,       // ends a key: blank, CR, LF, ';', '='
  kStatementEnd = 16,  // ends a value and a skipped line: CR, LF, ';'
};

struct TCharClasses {
  uint8_t c[256];
  constexpr TCharClasses() : c() {
    for (char b : {' ', '\t'}) c[static_cast<uint8_t>(b)] = kSkip | kNameEnd | kTagValueEnd | kKeyEnd;
    for (char b : {'\r', '\n', ';'})
      c[static_cast<uint8_t>(b)] = kSkip | kNameEnd | kTagValueEnd | kKeyEnd | kStatementEnd;
    c[static_cast<uint8_t>('>')] = kNameEnd | kTagValueEnd;
    // ':' does not end a tag value, so ReadTag tests for it separately and can report a second
    // value.
    c[static_cast<uint8_t>(':')] = kNameEnd;
    // '=' ends only keys, so a value may itself contain '='.
    c[static_cast<uint8_t>('=')] = kKeyEnd;
  }
};
constexpr TCharClasses kClasses;

// The cast keeps bytes above 127 from becoming negative indexes where char is signed.
inline uint8_t ClassOf(char ch) { return kClasses.c[static_cast<uint8_t>(ch)]; }

}  // namespace

// The buffer is not copied and must stay valid while tokens are read. Null data counts as size 0,
// so the first token is Eof. The manager's current parser is remembered before this one replaces
// it, which lets parsers nest; destroy them innermost first.
CSceneLoad::CSceneLoad(const void* data, size_t size, const char* fileName, CPropsManager& props)
    : data_(static_cast<const char*>(data)),
      size_(data ? size : 0),
      fileName_(fileName ? fileName : ""),
      props_(props),
      previousContext_(props.ParseContext()),
      value_(static_cast<char*>(PropsAlloc(kValueBufferStep))),
      valueCapacity_(kValueBufferStep) {
  key_[0] = 0;
  value_[0] = 0;
  skipName_[0] = 0;
  ClearExtraKeys();
  props_.SetParseContext(this);
}

CSceneLoad::~CSceneLoad() {
  if (props_.ParseContext() == this) props_.SetParseContext(previousContext_);
  free(value_);
}

// The only scan here that passes a line end, and so the only one that advances line_. The others
// stop at CR or LF, which keeps the line named in warnings right.
void CSceneLoad::SkipBetweenTokens() {
  while (pos_ < size_) {
    char c = data_[pos_];
    if (c == ' ' || c == '\t' || c == ';') {
      ++pos_;
    } else if (c == '\r' || c == '\n') {
      // CR LF and LF CR are one line end; two equal characters are two.
      ++line_;
      ++pos_;
      char pair = c == '\r' ? '\n' : '\r';
      if (pos_ < size_ && data_[pos_] == pair) ++pos_;
    } else {
      break;
    }
  }
}

void CSceneLoad::SkipToStatementEnd() {
  while (pos_ < size_ && !(ClassOf(data_[pos_]) & kStatementEnd)) ++pos_;
}

// Cuts the name to the buffer, leaving room for the terminator, and warns once per dropped
// character.
void CSceneLoad::StoreKey(const char* text, size_t length) {
  size_t kept = length < kKeyBufferSize - 1 ? length : kKeyBufferSize - 1;
  memcpy(key_, text, kept);
  key_[kept] = 0;
  keyLength_ = kept;
  for (size_t i = kept; i < length; ++i) props_.Warning("Keyword too long.");
}

void CSceneLoad::StoreTagValue(const char* text, size_t length) {
  size_t kept = length < kKeyBufferSize - 1 ? length : kKeyBufferSize - 1;
  StoreValue(text, kept);
  for (size_t i = kept; i < length; ++i) props_.Warning("Value too long.");
}

// The old value is not kept when the buffer grows, so `text` must not point into value_. Growth is
// in whole steps and counts the terminator: with a capacity of one step and a text two steps long,
// one step plus one byte is lacking, so two steps are added.
void CSceneLoad::StoreValue(const char* text, size_t length) {
  if (length + 1 > valueCapacity_) {
    size_t steps = (length + 1 - valueCapacity_ + kValueBufferStep - 1) / kValueBufferStep;
    valueCapacity_ += steps * kValueBufferStep;
    free(value_);
    value_ = static_cast<char*>(PropsAlloc(valueCapacity_));
  }
  memcpy(value_, text, length);
  value_[length] = 0;
  valueLength_ = length;
}

// Expects pos_ on '<'. "<Keys:Position>" gives key_ "Keys" and value_ "Position". Restart means
// the tag was dropped after a warning and NextToken should try again from the end of the
// statement.
CSceneLoad::TScan CSceneLoad::ReadTag(TSceneToken& token) {
  size_t p = pos_ + 1;
  bool end = false;
  if (p < size_ && data_[p] == '/' && p + 1 < size_) {
    end = true;
    ++p;
  }
  while (p < size_ && (data_[p] == ' ' || data_[p] == '\t')) ++p;
  if (p >= size_) {
    pos_ = p;
    token = TSceneToken::Eof;
    return TScan::Token;
  }
  size_t start = p;
  while (p < size_ && !(ClassOf(data_[p]) & kNameEnd)) ++p;
  StoreKey(data_ + start, p - start);
  // Emptied even when no ':' follows, so a tag never shows the value of an earlier token;
  // ReadVariantArray relies on this.
  valueLength_ = 0;
  value_[0] = 0;
  if (p < size_ && data_[p] == ':') {
    start = ++p;
    for (;;) {
      while (p < size_ && !(ClassOf(data_[p]) & kTagValueEnd) && data_[p] != ':') ++p;
      if (p < size_ && data_[p] == ':') {
        pos_ = p;
        props_.Warning("More than one value in token.");
        // The last value wins: "<A:b:c>" warns once and yields "c".
        start = ++p;
        continue;
      }
      break;
    }
    StoreTagValue(data_ + start, p - start);
  }
  while (p < size_ && (data_[p] == ' ' || data_[p] == '\t')) ++p;
  pos_ = p;
  if (p >= size_) {
    props_.Warning("Could not find '>' character.");
    token = TSceneToken::Eof;
    return TScan::Token;
  }
  if (data_[p] != '>') {
    props_.Warning("Could not find '>' character.");
    SkipToStatementEnd();
    return TScan::Restart;
  }
  ++pos_;
  // Anything between '>' and the next CR, LF or ';' is ignored.
  SkipToStatementEnd();
  token = end ? TSceneToken::EndTag : TSceneToken::StartTag;
  return TScan::Token;
}

CSceneLoad::TScan CSceneLoad::ReadKeyValue(TSceneToken& token) {
  size_t p = pos_;
  size_t start = p;
  while (p < size_ && !(ClassOf(data_[p]) & kKeyEnd)) ++p;
  StoreKey(data_ + start, p - start);
  while (p < size_ && (data_[p] == ' ' || data_[p] == '\t')) ++p;
  pos_ = p;
  if (p >= size_) {
    props_.Warning("Syntax error.");
    token = TSceneToken::Eof;
    return TScan::Token;
  }
  if (data_[p] != '=') {
    props_.Warning("Syntax error.");
    SkipToStatementEnd();
    return TScan::Restart;
  }
  start = ++p;
  while (p < size_ && !(ClassOf(data_[p]) & kStatementEnd)) ++p;
  // Blanks after '=' and at the end belong to the value: "X= 5 " stores " 5 ".
  StoreValue(data_ + start, p - start);
  pos_ = p;
  token = TSceneToken::KeyValue;
  return TScan::Token;
}

TSceneToken CSceneLoad::NextToken() {
  TSceneToken token = TSceneToken::Eof;
  for (;;) {
    SkipBetweenTokens();
    if (pos_ >= size_) {
      token = TSceneToken::Eof;
      break;
    }
    TScan scan = data_[pos_] == '<' ? ReadTag(token) : ReadKeyValue(token);
    if (scan == TScan::Token) break;
  }
  lastToken_ = token;
  return token;
}

// Expects the start tag to have been read already, hence depth 1. Nested sections of the same name
// are counted: after skipping starts at <A>, a further <A> makes the depth 2, the first </A>
// brings it back to 1 and the second returns.
void CSceneLoad::SkipToEnd(const char* name) {
  // Callers pass key_, which NextToken overwrites, so the name is copied first.
  if (name != skipName_) {
    size_t n = strlen(name);
    if (n > kKeyBufferSize - 1) n = kKeyBufferSize - 1;
    memmove(skipName_, name, n);
    skipName_[n] = 0;
  }
  int depth = 1;
  for (;;) {
    TSceneToken token = NextToken();
    if (token == TSceneToken::Eof) return;
    if (token == TSceneToken::StartTag && strcmp(key_, skipName_) == 0) {
      ++depth;
    } else if (token == TSceneToken::EndTag && strcmp(key_, skipName_) == 0) {
      if (depth == 1) return;
      --depth;
    }
  }
}

// The tag's value names the variant, and that picks the element schema. An absent or unknown name
// skips the whole section and leaves the field as it was.
void CSceneLoad::ReadVariantArray(void* record, const TPropsItemDef& item) {
  if (valueLength_ == 0) {
    props_.Warning("Enum array structure without type.");
    SkipToEnd(item.key);
    return;
  }
  int index = item.enumTable ? CPropsManager::EnumIndex(*item.enumTable, value_) : -1;
  const TPropsStructDef* schema = index >= 0 ? item.enumTable->entries[index].schema : nullptr;
  if (!schema) {
    props_.Warning("Unknown enum array type: '%s'.", value_);
    SkipToEnd(item.key);
    return;
  }
  auto& variant = *reinterpret_cast<TPropsVariantArray*>(static_cast<char*>(record) + item.position);
  if (variant.variant != index && (variant.array.items || variant.array.count)) {
    // A second section of another variant replaces the elements: they must
    // never be read under a schema they were not made with.
    const TPropsStructDef* old = props_.VariantSchema(*item.enumTable, variant.variant);
    // Steps by the old schema's size, as the elements were laid out with it. Release frees only
    // what each element owns; the block itself goes afterwards.
    for (int i = 0; old && i < variant.array.count; ++i)
      props_.Release(*old, static_cast<char*>(variant.array.items) + static_cast<size_t>(i) * old->size, false);
    free(variant.array.items);
    variant.array = {0, 0, nullptr};
  }
  variant.variant = index;
  ReadArray(variant.array, item.key, *schema);
}

// Overwrites `record` with defaults without freeing anything, so it must own nothing on entry;
// null allocates a new one. With an endName, only that end tag or the end of the text finishes the
// record. With a null endName, any end tag does, as does a start tag that is no readable section
// of the schema.
void* CSceneLoad::ReadRecord(void* record, const char* endName, const TPropsStructDef& schema,
                             ISceneLoadNotify* handler) {
  const void* defaults = props_.Defaults(schema);
  if (!record) record = PropsAlloc(schema.size);
  memcpy(record, defaults, schema.size);
  char* base = static_cast<char*>(record);
  for (;;) {
    switch (NextToken()) {
      case TSceneToken::KeyValue: {
        const TPropsItemDef* item = props_.FindItem(schema, key_, false);
        if (item)
          props_.SetValue(*item, record, value_);
        else if (!handler || !handler->OnExtraKey(record, key_, value_))
          props_.Warning("Key '%s' not found.", key_);
        break;
      }
      case TSceneToken::StartTag: {
        const TPropsItemDef* item = props_.FindItem(schema, key_, false);
        if (item && item->type == TPropsType::Struct && item->schema) {
          // A repeated section reads over the earlier one: free what it owns.
          props_.Release(*item->schema, base + item->position, false);
          ReadRecord(base + item->position, item->key, *item->schema, handler);
        } else if (item && item->type == TPropsType::Array && item->schema) {
          // A repeated array section adds to the elements already there, unlike a repeated nested
          // record, which starts again from defaults.
          ReadArray(*reinterpret_cast<TPropsArrayHeader*>(base + item->position), item->key, *item->schema);
        } else if (item && item->type == TPropsType::Array) {
          ReadVariantArray(record, *item);
        } else if (!endName) {
          // key_ and value_ still hold the tag that ended the record, so the caller can go on from
          // it without reading another token.
          objectTypePending_ = true;
          return record;
        } else {
          if (item)
            props_.Warning("Value '%s' cannot be use as a token. Skipping...", key_);
          else
            props_.Warning("Token '%s' not found. Skipping...", key_);
          SkipToEnd(key_);
        }
        break;
      }
      case TSceneToken::EndTag:
        if (!endName) {
          objectTypePending_ = false;
          return record;
        }
        if (strcmp(key_, endName) == 0) return record;
        props_.Warning("Unexpected token end '%s'.", key_);
        break;
      case TSceneToken::Eof:
        if (endName)
          props_.Warning("Expected end token '%s', but not found.", endName);
        else
          props_.Warning("Expected object type token, but not found.");
        // Clears the last name read, so that it cannot be taken for a pending tag.
        key_[0] = 0;
        keyLength_ = 0;
        objectTypePending_ = false;
        return record;
    }
  }
}

// The array's length comes from the "item" sections read; Count only reserves room, and a second
// Count is reported as unexpected.
void CSceneLoad::ReadArray(TPropsArrayHeader& array, const char* endName, const TPropsStructDef& elementSchema) {
  bool countSeen = false;
  for (;;) {
    switch (NextToken()) {
      case TSceneToken::StartTag:
        if (strcmp(key_, "item") == 0) {
          // Insert leaves the new element uninitialised and may move the block, so the address is
          // worked out afterwards and ReadRecord fills the element at once.
          int index = props_.Insert(elementSchema, array, 1);
          ReadRecord(static_cast<char*>(array.items) + static_cast<size_t>(index) * elementSchema.size, "item",
                     elementSchema, nullptr);
        } else {
          props_.Warning("Unexpected token '%s'. Skipping...", key_);
          SkipToEnd(key_);
        }
        break;
      case TSceneToken::KeyValue:
        if (!countSeen && strcmp(key_, "Count") == 0) {
          countSeen = true;
          // Room for the announced items, but never more than the rest of
          // the file could hold ("<item>" is six bytes).
          int64_t wanted = PropsParseInteger(value_);
          // With 600 bytes left, Count=1000000 reserves room for 100 elements. The cap below keeps
          // the result within int.
          int64_t possible = static_cast<int64_t>((size_ - pos_) / 6);
          if (possible > INT32_MAX) possible = INT32_MAX;
          if (wanted > possible) wanted = possible;
          if (wanted > 0) props_.Reserve(elementSchema, array, static_cast<int>(wanted));
        } else {
          props_.Warning("Unexpected key-value '%s'.", key_);
        }
        break;
      case TSceneToken::EndTag:
        if (strcmp(key_, endName) == 0) return;
        props_.Warning("Unexpected token end '%s'.", key_);
        break;
      case TSceneToken::Eof:
        props_.Warning("Expected end token '%s', but not found.", endName);
        return;
    }
  }
}

// Keeps two keys in the parser instead of the record; a later one replaces an earlier one. False
// makes ReadRecord warn about the key.
bool CSceneLoad::OnExtraKey(void*, const char* key, const char* value) {
  char* target;
  size_t max;
  if (strcmp(key, "Path") == 0) {
    target = path_;
    max = kPathMax;
  } else if (strcmp(key, "ShowParent") == 0) {
    target = showParent_;
    max = kShowParentMax;
  } else {
    return false;
  }
  size_t n = strlen(value);
  // Longer text is cut silently; the terminator needs one byte beyond max.
  if (n > max) n = max;
  memcpy(target, value, n);
  target[n] = 0;
  return true;
}
