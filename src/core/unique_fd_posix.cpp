#include <unistd.h>

#include "core/unique_fd.h"

namespace vornalite {

void UniqueFd::reset(int fd) noexcept {
  if (fd_ >= 0 && fd_ != fd) {
    // No retry on EINTR: on Linux the descriptor is released even then, and a
    // second close could hit a descriptor another thread has just opened.
    ::close(fd_);
  }
  fd_ = fd;
}

}  // namespace vornalite
