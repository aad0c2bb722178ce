#pragma once
// The platform on SDL2: a window with an OpenGL 2.1 compatibility context,
// input, clock, clipboard, message boxes, folders and language. This header
// does not include SDL, so the game's main can include it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

std::unique_ptr<IPlatform> CreateSdlPlatform();

// The back buffer of the current GL context as RGBA rows, top row first.
bool ReadBackBuffer(std::vector<uint8_t>& rgba, int& width, int& height);
// Writes RGBA rows (top first) as an 8-bit RGBA PNG file.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

// The rules behind UserLanguage and UserDataFolder, given the environment
// values (nullptr for unset).
std::string LanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang);
std::string UserDataFolderFrom(const char* xdgDataHome, const char* home);
// 8-bit text (each code point below 256 one byte, others dropped) from UTF-8.
std::string Utf8ToLatin1(const char* utf8, size_t maxBytes);
