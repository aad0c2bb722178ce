/*
 * Maps Windows-1250 bytes and UTF-16 code units onto each other through two lookup arrays derived
 * from one letter table, and builds upper-casing, formatting and UTF-8 output on them. The arrays
 * are filled once, on first use, and only read afterwards, so callers need no set-up call.
 * Formatted text is made as bytes first and widened byte by byte. The functions that write to a
 * caller's buffer take its size in elements, terminator included, and do nothing when it is null
 * or zero.
 */
#include "render/cp1250.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

// A capital's upperCase is itself, so upper-casing text twice gives the same result as once.
const TCp1250Letter kCp1250Letters[kCp1250LetterCount] = {
    {0x2026, 0x2026, 0x85},  // …
    {0x00E1, 0x00C1, 0xE1},  // á
    {0x00C1, 0x00C1, 0xC1},  // Á
    {0x00E4, 0x00C4, 0xE4},  // ä
    {0x00C4, 0x00C4, 0xC4},  // Ä
    {0x010D, 0x010C, 0xE8},  // č
    {0x010C, 0x010C, 0xC8},  // Č
    {0x0107, 0x0106, 0xE6},  // ć
    {0x0106, 0x0106, 0xC6},  // Ć
    {0x00E7, 0x00C7, 0xE7},  // ç
    {0x00C7, 0x00C7, 0xC7},  // Ç
    {0x010F, 0x010E, 0xEF},  // ď
    {0x010E, 0x010E, 0xCF},  // Ď
    {0x00E9, 0x00C9, 0xE9},  // é
    {0x00C9, 0x00C9, 0xC9},  // É
    {0x011B, 0x011A, 0xEC},  // ě
    {0x011A, 0x011A, 0xCC},  // Ě
    {0x00EB, 0x00CB, 0xEB},  // ë
    {0x00CB, 0x00CB, 0xCB},  // Ë
    {0x00ED, 0x00CD, 0xED},  // í
    {0x00CD, 0x00CD, 0xCD},  // Í
    {0x013A, 0x0139, 0xE5},  // ĺ
    {0x0139, 0x0139, 0xC5},  // Ĺ
    {0x013E, 0x013D, 0xBE},  // ľ
    {0x013D, 0x013D, 0xBC},  // Ľ
    {0x0148, 0x0147, 0xF2},  // ň
    {0x0147, 0x0147, 0xD2},  // Ň
    {0x0144, 0x0143, 0xF1},  // ń
    {0x0143, 0x0143, 0xD1},  // Ń
    {0x00F3, 0x00D3, 0xF3},  // ó
    {0x00D3, 0x00D3, 0xD3},  // Ó
    {0x00F6, 0x00D6, 0xF6},  // ö
    {0x00D6, 0x00D6, 0xD6},  // Ö
    {0x0159, 0x0158, 0xF8},  // ř
    {0x0158, 0x0158, 0xD8},  // Ř
    {0x0155, 0x0154, 0xE0},  // ŕ
    {0x0154, 0x0154, 0xC0},  // Ŕ
    {0x0161, 0x0160, 0x9A},  // š
    {0x0160, 0x0160, 0x8A},  // Š
    {0x015B, 0x015A, 0x9C},  // ś
    {0x015A, 0x015A, 0x8C},  // Ś
    {0x0165, 0x0164, 0x9D},  // ť
    {0x0164, 0x0164, 0x8D},  // Ť
    {0x016F, 0x016E, 0xF9},  // ů
    {0x016E, 0x016E, 0xD9},  // Ů
    {0x00FA, 0x00DA, 0xFA},  // ú
    {0x00DA, 0x00DA, 0xDA},  // Ú
    {0x00FC, 0x00DC, 0xFC},  // ü
    {0x00DC, 0x00DC, 0xDC},  // Ü
    {0x00FD, 0x00DD, 0xFD},  // ý
    {0x00DD, 0x00DD, 0xDD},  // Ý
    {0x017E, 0x017D, 0x9E},  // ž
    {0x017D, 0x017D, 0x8E},  // Ž
    {0x017A, 0x0179, 0x9F},  // ź
    {0x0179, 0x0179, 0x8F},  // Ź
};

namespace {

struct TCharacterTables {
  char16_t byteToWide[256];
  // Row in kCp1250Letters, or -1 for a code point without one. The ellipsis, 0x2026, lies past the
  // end of this array, so it has no entry here and is reached only from its byte.
  int16_t wideIndex[kWideIndexSize];
};

TCharacterTables g_tables;
std::once_flag g_tablesOnce;

void Build() {
  // Identity goes in first because the rows then overwrite single entries: byte 0xE8 starts as
  // U+00E8 and ends as U+010D.
  for (int i = 0; i < 256; ++i) g_tables.byteToWide[i] = static_cast<char16_t>(i);
  for (int i = 0; i < kWideIndexSize; ++i) g_tables.wideIndex[i] = -1;
  for (int i = 0; i < kCp1250LetterCount; ++i) {
    const TCp1250Letter& l = kCp1250Letters[i];
    g_tables.byteToWide[l.cp1250] = l.codePoint;
    if (l.codePoint < kWideIndexSize) g_tables.wideIndex[l.codePoint] = static_cast<int16_t>(i);
  }
}

const TCharacterTables& Tables() {
  // Threads that arrive during the first build wait for it to finish, so none sees half-filled
  // arrays.
  std::call_once(g_tablesOnce, Build);
  return g_tables;
}

char16_t UpperOf(char16_t c, const TCharacterTables& t) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - u'a' + u'A');
  // The range test must come before the array access. U+010D finds row 5 and returns U+010C.
  if (c < kWideIndexSize && t.wideIndex[c] >= 0) return kCp1250Letters[t.wideIndex[c]].upperCase;
  return c;
}

}  // namespace

void BuildCharacterTables() { Tables(); }

char16_t ByteToWide(uint8_t byte) { return Tables().byteToWide[byte]; }

int WideTableIndex(char16_t code) { return code < kWideIndexSize ? Tables().wideIndex[code] : -1; }

void UpperCase(char16_t* text) {
  if (!text) return;
  const TCharacterTables& t = Tables();
  for (; *text; ++text) *text = UpperOf(*text, t);
}

void UpperCase(std::u16string& text) {
  const TCharacterTables& t = Tables();
  // Goes by the string's length, so zeros inside it don't stop the walk as they do in the pointer
  // overload.
  for (char16_t& c : text) c = UpperOf(c, t);
}

size_t WideToUtf8(char* dest, size_t destSize, const char16_t* text) {
  if (!dest || destSize == 0) return 0;
  size_t out = 0;
  for (; text && *text; ++text) {
    unsigned c = *text;
    char bytes[3];
    size_t n;
    if (c < 0x80) {
      bytes[0] = static_cast<char>(c);
      n = 1;
    } else if (c < 0x800) {
      // U+010D gives C4 8D.
      bytes[0] = static_cast<char>(0xC0 | (c >> 6));
      bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
      n = 2;
    } else {
      // U+2026 gives E2 80 A6. Surrogate halves also land here, three bytes each.
      bytes[0] = static_cast<char>(0xE0 | (c >> 12));
      bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
      n = 3;
    }
    // One byte stays reserved for the terminator. With destSize 4, a second two-byte letter would
    // need 4 bytes where 3 are usable, so output ends after the first.
    if (out + n > destSize - 1) break;
    for (size_t i = 0; i < n; ++i) dest[out++] = bytes[i];
  }
  dest[out] = 0;
  return out;
}

std::string WideToUtf8(const char16_t* text) {
  size_t length = WideLength(text);
  // Three bytes is the most a code unit can take, so the conversion never truncates; the resize
  // then trims the excess.
  std::string out(length * 3 + 1, '\0');
  out.resize(WideToUtf8(out.data(), out.size(), text));
  return out;
}

size_t FormatTextV(char16_t* dest, size_t destSize, const char* format, va_list args) {
  if (!dest || destSize == 0) return 0;
  va_list copy;
  // Measuring consumes an argument list, so it runs on a copy and leaves args for the real
  // formatting.
  va_copy(copy, args);
  int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (needed < 0) {
    dest[0] = 0;
    return 0;
  }
  std::vector<char> bytes(static_cast<size_t>(needed) + 1);
  std::vsnprintf(bytes.data(), bytes.size(), format, args);
  const TCharacterTables& t = Tables();
  size_t n = std::min(static_cast<size_t>(needed), destSize - 1);
  // Without the unsigned cast, bytes from 0x80 up would be negative indexes where char is signed.
  for (size_t i = 0; i < n; ++i) dest[i] = t.byteToWide[static_cast<uint8_t>(bytes[i])];
  dest[n] = 0;
  return n;
}

size_t FormatText(char16_t* dest, size_t destSize, const char* format, ...) {
  va_list args;
  va_start(args, format);
  size_t n = FormatTextV(dest, destSize, format, args);
  va_end(args);
  return n;
}

size_t WideLength(const char16_t* text) {
  size_t n = 0;
  if (text)
    while (text[n]) ++n;
  return n;
}

void WideCopy(char16_t* dest, size_t destSize, const char16_t* source) {
  if (!dest || destSize == 0) return;
  // Emptying dest first makes the append start at 0; source must therefore not overlap dest.
  dest[0] = 0;
  WideAppend(dest, destSize, source);
}

void WideAppend(char16_t* dest, size_t destSize, const char16_t* source) {
  if (!dest || destSize == 0) return;
  // Finds the existing end, looking no further than the last slot. If dest is already full,
  // nothing is added and that slot becomes the terminator.
  size_t n = 0;
  while (n < destSize - 1 && dest[n]) ++n;
  for (; source && *source && n < destSize - 1; ++source) dest[n++] = *source;
  dest[n] = 0;
}

int WideCompare(const char16_t* a, const char16_t* b) {
  static const char16_t kEmpty[1] = {0};
  if (!a) a = kEmpty;
  if (!b) b = kEmpty;
  for (; *a && *a == *b; ++a, ++b) {
  }
  // A null counts as empty text. When one text is a prefix of the other, the shorter sorts first:
  // "ab" against "abc" gives 0 - 99 = -99.
  return static_cast<int>(*a) - static_cast<int>(*b);
}
