#pragma once
// What the GL driver offers textures: its largest texture size and whether
// it takes textures whose sides are not powers of two. Read once with the
// context current, by the engine initialisation and by whoever else sets
// up textures (tools, tests), so all read the driver alike.

// True when a blank- or tab-separated token of the GL extension string names
// one of the non-power-of-two texture extensions.
bool HasNonPowerOfTwoExtension(const char* extensions);

// GL_MAX_TEXTURE_SIZE (0 without a context) and the extension test above on
// the driver's extension string.
void ProbeGlCaps(int& maxTextureSize, bool& nonPowerOfTwo);
