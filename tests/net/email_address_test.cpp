// The address check, MD5 and the machine identifier.

#include "net/email_address.h"

#include <gtest/gtest.h>

#include <string>

#include "net/machine_id.h"

TEST(EmailAddress, TableOfAddresses) {
  struct TCase {
    std::string address;
    bool valid;
  };
  const TCase cases[] = {
      {"dorno@example.com", true},
      {"a.b-c+d@mail.example.org", true},
      {"dorno@localhost", false},           // no full stop after the at sign
      {"dorno@example..com", false},        // two full stops in a row
      {"dor no@example.com", false},        // a blank in the local part
      {"dorno@.example.com", false},        // a full stop right after the at sign
      {"dorno.@example.com", false},        // the local part ends with a full stop
      {"@example.com", false},              // empty local part
      {"dorno@", false},                    // empty domain
      {"dorno", false},                     // no at sign
      {"dor(no@example.com", false},        // a special character
      {"dorno@exa;mple.com", false},        // a special character in the domain
      {"dorno@exa\x7Fmple.com", false},     // DEL in the domain
      {"dor\tno@example.com", false},       // a control character
      {"\"dorno\"@example.com", true},      // a quoted string at the start
      {"a.\"b c\"@example.com", false},     // an unescaped blank inside quotes
      {"a.\"b\\ c\"@example.com", true},    // an escaped blank inside quotes
      {"\"a\\\"b\"@example.com", true},     // an escaped quote
      {"\"a\".b@example.com", true},        // a full stop after the quoted string
      {"\"a\"b@example.com", false},        // neither at sign nor full stop after it
      {"a\"b\"@example.com", false},        // a quote in the middle
      {"\"abc@example.com", false},         // no closing quote
      {"\"abc\\", false},                   // a backslash at the very end
      {"d\xC3\xB6rno@example.com", true},   // non-ASCII in the local part
      {"dorno@ex\xC3\xA4mple.com", true},   // and in the domain
      {"d\xC3rno@example.com", false},      // broken UTF-8
      {"d\xC0\xAFrno@example.com", false},  // an overlong encoding
  };
  for (const TCase& c : cases) EXPECT_EQ(IsValidEmailAddress(c.address), c.valid) << c.address;

  // 255 bytes of UTF-8 are allowed, 256 are not.
  std::string domain = "@example.com";
  std::string at255 = std::string(255 - domain.size(), 'a') + domain;
  EXPECT_TRUE(IsValidEmailAddress(at255));
  EXPECT_FALSE(IsValidEmailAddress("a" + at255));
  // Counted in bytes, not code points: 2-byte letters pass the bound sooner.
  std::string wide;
  while (wide.size() + 2 + domain.size() <= 255) wide += "\xC3\xB6";
  EXPECT_TRUE(IsValidEmailAddress(wide + domain));
  EXPECT_FALSE(IsValidEmailAddress(wide + "\xC3\xB6" + domain));
}

TEST(EmailMachineId, Md5OfTheReferenceVectorsAndA32DigitIdentifier) {
  const std::pair<std::string, std::string> vectors[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {std::string(80, ' ').replace(0, 80,
                                    "12345678901234567890123456789012345678901234567890"
                                    "123456789012345678901234567890"),
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, digest] : vectors) EXPECT_EQ(Md5Hex(text.data(), text.size()), digest);

  std::vector<uint8_t> input = MachineIdentifierInput();
  std::string id = MachineIdentifier();
  EXPECT_EQ(id, Md5Hex(input.data(), input.size()));
  ASSERT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
}
