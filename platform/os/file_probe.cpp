/*
 * Reads the start of a file through one descriptor, checking the type on that descriptor so the
 * path can't be swapped in between.
 */
#include "platform/file_probe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool ReadRegularFileStart(const std::string& path, size_t size, std::string& bytes) {
  bytes.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  bytes.resize(size);
  size_t got = 0;
  while (ok && got < size) {
    const ssize_t n = read(fd, &bytes[got], size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    // Short reads are added up until size bytes or the file's end.
    got += size_t(n);
  }
  close(fd);
  bytes.resize(ok ? got : 0);
  return ok;
}
