#pragma once
// The engine's character functions: Windows-1250 bytes to UTF-16, the 55
// accented letters (and the ellipsis) it knows how to upper-case, UTF-8
// output, and the small wide-string helpers the text code uses.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

struct TCp1250Letter {
  char16_t codePoint;
  char16_t upperCase;
  uint8_t cp1250;  // the Windows-1250 byte
};

constexpr int kCp1250LetterCount = 55;
constexpr int kWideIndexSize = 4096;

// The 55 rows: the ellipsis first, then the letters in pairs small, capital.
extern const TCp1250Letter kCp1250Letters[kCp1250LetterCount];

// Builds the byte and code point tables; later calls do nothing. Every
// function below builds them on first use too.
void BuildCharacterTables();

// The UTF-16 code unit of a Windows-1250 byte: identity except for the 55.
char16_t ByteToWide(uint8_t byte);
// The row of kCp1250Letters for a code point below 4096, else -1.
int WideTableIndex(char16_t code);

// a-z to A-Z and the table's letters to their capitals, in place.
void UpperCase(char16_t* text);
void UpperCase(std::u16string& text);

// UTF-8 of each code unit on its own (1 to 3 bytes). Writes at most
// destSize - 1 bytes and never cuts a character; always terminates when
// destSize > 0. Returns the bytes written, without the terminator.
size_t WideToUtf8(char* dest, size_t destSize, const char16_t* text);
std::string WideToUtf8(const char16_t* text);

// printf-style formatting into bytes, each byte then mapped through
// ByteToWide. Writes at most destSize - 1 code units and terminates; returns
// the code units written.
size_t FormatText(char16_t* dest, size_t destSize, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
size_t FormatTextV(char16_t* dest, size_t destSize, const char* format, va_list args);

// Wide helpers. Copy and append truncate to destSize - 1 code units and
// terminate; compare orders by code unit.
size_t WideLength(const char16_t* text);
void WideCopy(char16_t* dest, size_t destSize, const char16_t* source);
void WideAppend(char16_t* dest, size_t destSize, const char16_t* source);
int WideCompare(const char16_t* a, const char16_t* b);
