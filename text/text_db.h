#pragma once
// The text database of the chosen text language: UTF-16 strings looked up by
// text id. Also names the voice recording of a line in the voice language.
//
// File layout (little-endian): the 16 characters "TGE text DB file", int32
// count (at least 1), count entries {int32 id, int32 offset} sorted by id with
// ids strictly increasing and not negative, then each entry's UTF-16LE text
// with a terminating 0 character at its offset.

#include <cstddef>
#include <cstdint>
#include <string>

constexpr char kTextDbMagic[] = "TGE text DB file";  // 16 characters, no terminator in files
constexpr size_t kTextDbMagicSize = 16;
constexpr size_t kTextDbHeaderSize = 20;  // magic and count
constexpr int kTextDbEntrySize = 8;

// Loads the database of `textLang` from the archives and remembers both
// codes for voice look-ups. Codes must have exactly three characters, else
// nothing happens. A file that fails the checks is dropped with a level-1
// message; every text is then "Invalid text ID".
void LoadTextDatabase(const char* textLang, const char* voiceLang);

// The same with the database's bytes at hand (copied). `fileName` is the
// name used in the message when the data are rejected. Returns whether the
// data were accepted.
bool LoadTextDatabaseFromData(const char* textLang, const char* voiceLang, const uint8_t* data,
                              size_t size, const char* fileName);

// True when `data` is a well-formed text database.
bool CheckTextDatabase(const uint8_t* data, size_t size);

// The text of `textId`; "Invalid text ID" when there is none or no database
// is loaded. Valid until the next load; never null.
const char16_t* GetText(int textId);

// The archive name of the voice file of `textId` in the voice language
// ("\Sounds\Dubbing\cze\00197.ogg"); "" for a negative id.
std::string GetVoiceFileName(int textId);
// Its file id, or -1 for a negative id or a file the archives do not hold.
int GetVoiceFile(int textId);

// "\Output\TextDB." plus the code.
std::string TextDatabaseFileName(const char* textLang);

// The codes of the last accepted call of LoadTextDatabase ("Eng" for voices
// before the first one).
const char* TextLanguage();
const char* VoiceLanguage();
bool IsTextDatabaseLoaded();
int TextCount();  // entries of the loaded database, 0 when none

// Conversions for callers that log or compare texts.
std::string Utf16ToUtf8(const char16_t* text);
std::u16string Utf8ToUtf16(const std::string& text);
