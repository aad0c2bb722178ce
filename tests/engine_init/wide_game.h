#pragma once
// A game folder whose project has a 1280x720 logical screen and whose one
// scene, "\Scenes\Wide.scn", shows a background of that size.

#include <cstdint>
#include <string>

// The background's colour at (x, y): four quadrants in a light frame.
void WideGameColour(int x, int y, uint8_t rgb[3]);
// Writes resource.res into `dir`, with a resolution table of the one art
// resolution 1280x720 when `artTable` is set; false with `error` set on failure.
bool WriteWideGame(const std::string& dir, std::string& error, bool artTable = false);
