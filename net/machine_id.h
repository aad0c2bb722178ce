#pragma once
// The anonymous machine identifier sent with an e-mail address: an MD5
// digest over what the system tells about the processor, the current
// volume and the installation, as 32 lower-case hex digits.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// MD5 of the bytes in lower-case hex.
std::string Md5Hex(const void* data, size_t size);
// The digest's input: CPUID leaf 1's EDX and EAX (little-endian), the
// volume id's 4 bytes, the machine-id text; missing parts are skipped.
std::vector<uint8_t> MachineIdentifierInput();
std::string MachineIdentifier();
