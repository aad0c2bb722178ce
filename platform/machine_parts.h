#pragma once
// The parts of the anonymous machine identifier that only the operating
// system knows. A part the system cannot give is reported missing.

#include <cstdint>
#include <string>

// CPUID leaf 1's EAX and EDX; false off x86 or without basic leaves.
bool CpuIdLeaf1(uint32_t& eax, uint32_t& edx);
// The first 4 bytes of the file-system id of the current directory.
bool CurrentVolumeId(uint8_t id[4]);
// /etc/machine-id, else /var/lib/dbus/machine-id, without its line end;
// "" when neither can be read.
std::string MachineIdText();
