#pragma once
// The game's desktop icon in the icon theme's sizes.

#include <string>

// The sizes written, in pixels (square).
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// Writes FOLDER/NxN/apps/NAME.png for every size, the layout of an icon
// theme's folder; a failure ends the generator.
void WriteGameIcons(const std::string& folder, const std::string& name);
