#pragma once
// Looking at a file that someone else may have put in place: opened without
// following a symbolic link and without waiting on a FIFO or a device.

#include <cstddef>
#include <string>

// The first `size` bytes of the regular file at `path` (fewer when it is
// shorter). False for a missing file, a symbolic link, anything that is not
// a regular file, or a read error.
bool ReadRegularFileStart(const std::string& path, size_t size, std::string& bytes);
