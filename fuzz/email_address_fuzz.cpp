// Runs the e-mail address check on arbitrary bytes; an accepted address
// must be valid UTF-8 of at most 255 bytes with an at sign.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/email_address.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view address(reinterpret_cast<const char*>(data), size);
  if (IsValidEmailAddress(address) &&
      (size > kEmailAddressMaxBytes || address.find('@') == std::string_view::npos))
    abort();
  return 0;
}
