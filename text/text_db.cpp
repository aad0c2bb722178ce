/*
 * Keeps one decoded text table for the whole process and answers look-ups by id from it. Loading
 * checks the raw bytes as a whole first, then copies ids and texts into two parallel vectors; the
 * look-up halves its way through the ids and returns a pointer into the texts, so a load ends the
 * life of earlier pointers. The language codes sit beside the table and change even when the data
 * are rejected, so voice names follow the new language. The UTF-8 conversions touch no shared
 * state.
 */
#include "text/text_db.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/log.h"

namespace {

const char16_t kInvalidText[] = u"Invalid text ID";

struct TTextDatabase {
  char textLang[4] = "";
  char voiceLang[4] = "Eng";
  bool loaded = false;
  // ids[i] belongs to texts[i]; the ids stay strictly increasing, which the search in GetText
  // relies on.
  std::vector<int32_t> ids;
  std::vector<std::u16string> texts;  // copied out, so every text is aligned and terminated
};

TTextDatabase& Db() {
  static TTextDatabase db;
  return db;
}

// Builds the value byte by byte, so p needs no alignment and the machine's own byte order does not
// matter.
int32_t ReadInt32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 |
                              static_cast<uint32_t>(p[3]) << 24);
}

// Exactly three, because the loader copies four bytes, terminator included, into a char[4].
bool IsLanguageCode(const char* code) { return code && std::strlen(code) == 3; }

}  // namespace

bool CheckTextDatabase(const uint8_t* data, size_t size) {
  if (!data || size < kTextDbHeaderSize) return false;
  if (std::memcmp(data, kTextDbMagic, kTextDbMagicSize) != 0) return false;
  int32_t count = ReadInt32(data + kTextDbMagicSize);
  if (count <= 0) return false;
  // The table itself must lie inside the file.
  if (static_cast<uint64_t>(count) * kTextDbEntrySize > size - kTextDbHeaderSize) return false;
  // Starting at -1 lets one comparison reject negative ids as well as duplicates and disorder.
  int64_t previous = -1;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* entry = data + kTextDbHeaderSize + static_cast<size_t>(i) * kTextDbEntrySize;
    int32_t id = ReadInt32(entry);
    int32_t offset = ReadInt32(entry + 4);
    if (id <= previous) return false;
    // An offset on the very last byte passes; the loader then finds no whole character there and
    // stores an empty text.
    if (offset < 0 || static_cast<uint64_t>(offset) >= size) return false;
    previous = id;
  }
  return true;
}

bool LoadTextDatabaseFromData(const char* textLang, const char* voiceLang, const uint8_t* data,
                              size_t size, const char* fileName) {
  if (!IsLanguageCode(textLang) || !IsLanguageCode(voiceLang)) return false;
  TTextDatabase& db = Db();
  std::memcpy(db.textLang, textLang, 4);
  std::memcpy(db.voiceLang, voiceLang, 4);
  // The old content goes before the check, so a rejected file leaves no texts of the previous
  // language behind.
  db.loaded = false;
  db.ids.clear();
  db.texts.clear();

  if (!CheckTextDatabase(data, size)) {
    Log(LogWarning,
        "Could not read localization file: '%s'. Application will continue without texts.",
        fileName ? fileName : "");
    return false;
  }
  int32_t count = ReadInt32(data + kTextDbMagicSize);
  db.ids.reserve(count);
  db.texts.reserve(count);
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* entry = data + kTextDbHeaderSize + static_cast<size_t>(i) * kTextDbEntrySize;
    db.ids.push_back(ReadInt32(entry));
    std::u16string text;
    // A text that runs to the end of the file without its 0 ends there.
    for (size_t at = static_cast<size_t>(ReadInt32(entry + 4)); at + 1 < size; at += 2) {
      char16_t c = static_cast<char16_t>(data[at] | data[at + 1] << 8);
      if (c == 0) break;
      text.push_back(c);
    }
    db.texts.push_back(std::move(text));
  }
  db.loaded = true;
  return true;
}

const char16_t* GetText(int textId) {
  const TTextDatabase& db = Db();
  if (!db.loaded) return kInvalidText;
  size_t low = 0;
  size_t high = db.ids.size();
  while (low < high) {
    // The range [low, high) excludes high. With ids 3, 7, 9 and textId 9, middle 1 holds 7, low
    // becomes 2, and middle 2 matches.
    size_t middle = low + (high - low) / 2;
    if (db.ids[middle] == textId) return db.texts[middle].c_str();
    if (db.ids[middle] < textId) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return kInvalidText;
}

std::string GetVoiceFileName(int textId) {
  if (textId < 0) return std::string();
  char name[96];
  // Ids are padded to five digits, 197 to 00197; with a three-letter code and a ten-digit id the
  // name takes 34 characters.
  std::snprintf(name, sizeof name, "\\Sounds\\Dubbing\\%s\\%.5i.%s", Db().voiceLang, textId, "ogg");
  return name;
}

std::string TextDatabaseFileName(const char* textLang) {
  return std::string("\\Output\\TextDB.") + (textLang ? textLang : "");
}

const char* TextLanguage() { return Db().textLang; }
const char* VoiceLanguage() { return Db().voiceLang; }
bool IsTextDatabaseLoaded() { return Db().loaded; }
int TextCount() { return static_cast<int>(Db().ids.size()); }

std::string Utf16ToUtf8(const char16_t* text) {
  std::string out;
  if (!text) return out;
  for (; *text; ++text) {
    uint32_t c = *text;
    // Reading text[1] is fine since *text is not 0: at worst it is the terminator. A surrogate
    // without its partner falls through to the three-byte form.
    if (c >= 0xD800 && c <= 0xDBFF && text[1] >= 0xDC00 && text[1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written below as F0 9F 98 80.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[1] - 0xDC00);
      ++text;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | c >> 6));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | c >> 12));
      out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | c >> 18));
      out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::u16string Utf8ToUtf16(const std::string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    uint32_t c;
    size_t extra;
    if (b < 0x80) {
      c = b;
      extra = 0;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      c = b & 0x07;
      extra = 3;
    } else {
      c = 0xFFFD;  // a stray byte
      extra = 0;
    }
    ++i;
    for (size_t k = 0; k < extra; ++k, ++i) {
      // The byte that breaks a sequence is not consumed, so the outer loop decodes it afresh: C3
      // 41 gives U+FFFD and then 'A'.
      if (i >= text.size() || (static_cast<uint8_t>(text[i]) & 0xC0) != 0x80) {
        c = 0xFFFD;
        break;
      }
      c = c << 6 | (static_cast<uint8_t>(text[i]) & 0x3F);
    }
    if (c >= 0x10000) {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}
