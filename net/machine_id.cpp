/*
 * Collects the machine's parts as bytes and hashes them into hex digits. The order and byte layout
 * of the input decide the digest, so a change to either changes the identifier.
 */
#include "net/machine_id.h"

#include <openssl/evp.h>

#include "platform/machine_parts.h"

std::string Md5Hex(const void* data, size_t size) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // A failed digest gives an empty string instead of 32 digits.
  if (!EVP_Digest(data, size, digest, &length, EVP_md5(), nullptr)) return "";
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kDigits[digest[i] >> 4]);
    hex.push_back(kDigits[digest[i] & 15]);
  }
  return hex;
}

std::vector<uint8_t> MachineIdentifierInput() {
  std::vector<uint8_t> input;
  auto put32 = [&](uint32_t v) {
    // Lowest byte first: 0x12345678 goes in as 78 56 34 12.
    for (int i = 0; i < 4; ++i) input.push_back(uint8_t(v >> (8 * i)));
  };
  uint32_t eax = 0, edx = 0;
  if (CpuIdLeaf1(eax, edx)) {
    put32(edx);
    put32(eax);
  }
  uint8_t volume[4];
  if (CurrentVolumeId(volume)) input.insert(input.end(), volume, volume + 4);
  std::string id = MachineIdText();
  input.insert(input.end(), id.begin(), id.end());
  return input;
}

std::string MachineIdentifier() {
  std::vector<uint8_t> input = MachineIdentifierInput();
  return Md5Hex(input.data(), input.size());
}
