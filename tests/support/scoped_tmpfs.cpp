/*
 * Mounts a tmpfs of a fixed size over a fresh temporary directory and detaches it on destruction.
 * It can also remount that tmpfs read-only or writable. DiskFiller writes one file until the file
 * system holding it reports ENOSPC, and removes that file when freed or destroyed.
 */
#include "support/scoped_tmpfs.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace vornalite::test {

ScopedTmpfs::ScopedTmpfs(std::size_t size_bytes) {
  // With mode=0777 any user may write to the root of the mount, and not only the root user who
  // mounted it.
  const std::string options = "size=" + std::to_string(size_bytes) + ",mode=0777";
  if (::mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, options.c_str()) != 0) {
    // The failure is stored in why_ instead of being thrown, so the test can skip with the reason.
    why_ = std::string("cannot mount a tmpfs (needs root): ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

ScopedTmpfs::~ScopedTmpfs() {
  if (mounted_)
    ::umount2(dir_.path().c_str(), MNT_DETACH);
}

int ScopedTmpfs::Remount(bool read_only) {
  unsigned long flags = MS_REMOUNT;
  if (read_only)
    flags |= MS_RDONLY;
  // errno is read right after mount fails, before anything else can change it.
  return ::mount("tmpfs", dir_.path().c_str(), "tmpfs", flags, nullptr) == 0 ? 0 : errno;
}

DiskFiller::DiskFiller(const std::string& dir) : path_(dir + "/filler") {
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0)
    throw std::runtime_error("cannot create " + path_ + ": " + std::strerror(errno));
  present_ = true;
  const std::vector<char> block(4096, 'x');
  // Whole blocks first, then single bytes, until the file system says no.
  for (std::size_t chunk : {block.size(), std::size_t{1}}) {
    for (;;) {
      const ssize_t n = ::write(fd, block.data(), chunk);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        break;
    }
  }
  // errno is saved before close can change it; only ENOSPC means the disk really filled.
  const int error = errno;
  ::close(fd);
  if (error != ENOSPC)
    throw std::runtime_error("filling " + path_ + " stopped on " + std::strerror(error));
}

DiskFiller::~DiskFiller() {
  Free();
}

void DiskFiller::Free() {
  if (present_)
    ::unlink(path_.c_str());
  // Free can be called more than once; only the first call removes the file.
  present_ = false;
}

}  // namespace vornalite::test
