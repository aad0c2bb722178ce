/*
 * Decides whether UTF-8 text has the form of an e-mail address. The bytes are first decoded
 * strictly into code points, so the later tests see whole characters. One index then walks the
 * local part, plain or quoted, up to the at sign, and a second walks the domain, which needs a
 * full stop. The first broken rule ends the test with false.
 */
#include "net/email_address.h"

#include <vector>

namespace {

// The code points of UTF-8 text; false when it is broken.
bool CodePoints(std::string_view text, std::vector<char32_t>& out) {
  // The smallest code allowed for each count of extra bytes, which refuses overlong forms: C0 AF
  // decodes to 0x2F, below 0x80.
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t extra;
    char32_t code;
    if (lead < 0x80) {
      extra = 0, code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, code = lead & 0x07;
    } else {
      return false;
    }
    // Refuses a sequence cut off by the end of the text, before its missing bytes are read.
    if (text.size() - i <= extra) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false;
    out.push_back(code);
    i += extra + 1;
  }
  return true;
}

bool IsSpecial(char32_t c) {
  switch (c) {
    case '(':
    case ')':
    case '<':
    case '>':
    case '@':
    case ',':
    case ';':
    case ':':
    case '"':
    case '[':
    case ']':
      return true;
    default:
      return false;
  }
}

}  // namespace

bool IsValidEmailAddress(std::string_view address) {
  if (address.size() > kEmailAddressMaxBytes) return false;
  std::vector<char32_t> c;
  if (!CodePoints(address, c)) return false;
  c.push_back(0);  // a terminator keeps every look-ahead in bounds
  const size_t n = c.size() - 1;

  // Local part, up to the at sign.
  size_t i = 0;
  for (; i < n; ++i) {
    if (c[i] == '"' && (i == 0 || c[i - 1] == '.' || c[i - 1] == '"')) {
      ++i;
      for (; i < n && c[i] != '"'; ++i) {
        // An escaped space is skipped here because the test for codes below 33 would refuse it.
        if (c[i] == '\\' && c[i + 1] == ' ') {
          ++i;
          continue;
        }
        if (c[i] == '\\' && i + 1 < n) ++i;  // the escaped character is tested below
        if (c[i] < 33 || c[i] == 127) return false;
      }
      if (i >= n) return false;  // no closing quote
      // After the closing quote: the at sign or a full stop.
      if (c[i + 1] == '@') {
        // Moves from the closing quote to the at sign, where the domain code expects i.
        ++i;
        break;
      }
      if (c[i + 1] != '.') return false;
      continue;
    }
    if (c[i] == '@') break;
    if (c[i] < 33 || IsSpecial(c[i])) return false;
  }
  if (i >= n || i == 0 || c[i - 1] == '.') return false;

  // Domain, after the at sign.
  const size_t domain = i + 1;
  if (domain >= n) return false;
  int fullStops = 0;
  for (size_t k = domain; k < n; ++k) {
    if (c[k] == '.') {
      if (k == domain || c[k - 1] == '.') return false;
      ++fullStops;
    }
    if (c[k] < 33 || c[k] == 127 || IsSpecial(c[k])) return false;
  }
  return fullStops >= 1;
}
