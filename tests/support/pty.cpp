/*
 * Opens a pseudo-terminal master at construction and keeps the path of its slave. Reads and writes
 * on the master loop over short transfers and EINTR. CloseMaster can run more than once, so the
 * destructor may call it after a test has already hung up.
 */
#include "support/pty.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace vornalite::test {

PtyPair::PtyPair() {
  // O_NOCTTY keeps the master from becoming the test process's controlling terminal, and O_CLOEXEC
  // keeps it out of the programs the test starts.
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0) {
    throw std::runtime_error("posix_openpt failed");
  }
  char name[128] = {};
  // The slave must be granted and unlocked before the code under test can open its path.
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
      ::ptsname_r(master_, name, sizeof name) != 0) {
    ::close(master_);
    throw std::runtime_error("pseudo-terminal set-up failed");
  }
  slave_path_ = name;
}

PtyPair::~PtyPair() {
  CloseMaster();
}

std::string PtyPair::ReadMaster(std::size_t count, std::chrono::milliseconds timeout) {
  std::string out;
  while (out.size() < count) {
    pollfd entry{master_, POLLIN, 0};
    // The timeout covers each wait separately, not the whole read, so a steady trickle of bytes
    // can keep the loop running well past it.
    const int ready = ::poll(&entry, 1, static_cast<int>(timeout.count()));
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    // A wake-up without POLLIN, such as a bare hang-up, ends the read with whatever has arrived so
    // far.
    if (ready <= 0 || (entry.revents & POLLIN) == 0) {
      break;
    }
    char buffer[4096];
    // It never asks for more than count bytes in total, so any bytes beyond count stay in the
    // master for a later read.
    const std::size_t want = std::min(sizeof buffer, count - out.size());
    const ssize_t got = ::read(master_, buffer, want);
    if (got <= 0) {
      break;
    }
    out.append(buffer, static_cast<std::size_t>(got));
  }
  return out;
}

void PtyPair::WriteMaster(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(master_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    // A write of zero bytes counts as a failure, which keeps the loop from spinning forever.
    if (written <= 0) {
      throw std::runtime_error("write to pseudo-terminal master failed");
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void PtyPair::CloseMaster() {
  if (master_ >= 0) {
    ::close(master_);
    master_ = -1;
  }
}

}  // namespace vornalite::test
