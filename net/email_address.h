#pragma once
// The syntax test of an e-mail address: the send button is enabled only for
// an address that passes it.

#include <string_view>

constexpr size_t kEmailAddressMaxBytes = 255;

// `address` is UTF-8; the test runs on its code points. Invalid UTF-8 and
// addresses over 255 bytes are invalid.
bool IsValidEmailAddress(std::string_view address);
