/*
 * Reads the texture limits from GL, so a context must be current, and searches the extension
 * string for names of non-power-of-two support.
 */
#include "engine/gl_caps.h"

#include <GL/gl.h>

#include <cstring>

bool HasNonPowerOfTwoExtension(const char* extensions) {
  static const char* const kNames[] = {"GL_ARB_texture_non_power_of_two", "GL_OES_texture_npot",
                                       "GL_IMG_texture_npot", "GL_APPLE_texture_2D_limited_npot"};
  // glGetString returns null on an error, which counts as no support.
  if (!extensions) return false;
  const char* p = extensions;
  while (*p) {
    while (*p == ' ' || *p == '\t') ++p;
    const char* start = p;
    while (*p && *p != ' ' && *p != '\t') ++p;
    size_t length = size_t(p - start);
    // Only trailing blanks give an empty token; p is then at the terminator and the loop ends.
    if (length == 0) continue;
    // Whole tokens only: a name that is the prefix of a longer token does not count.
    for (const char* name : kNames)
      if (std::strlen(name) == length && std::memcmp(name, start, length) == 0) return true;
  }
  return false;
}

void ProbeGlCaps(int& maxTextureSize, bool& nonPowerOfTwo) {
  GLint size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
  maxTextureSize = size;
  nonPowerOfTwo =
      HasNonPowerOfTwoExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
}
