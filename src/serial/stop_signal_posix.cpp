/*
 * A cross-thread flag built on an eventfd: Raise adds 1 to its counter, Clear reads the counter
 * back to zero, and IsRaised polls it without waiting.
 */
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "serial/stop_signal.h"

namespace vornalite::serial {

StopSignal::StopSignal() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (!fd_.valid()) {
    throw std::system_error(errno, std::generic_category(), "eventfd");
  }
}

void StopSignal::Raise() noexcept {
  const std::uint64_t one = 1;
  // Only a counter at its limit refuses, and then the signal is raised anyway.
  while (::write(fd_.get(), &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void StopSignal::Clear() noexcept {
  std::uint64_t count = 0;
  // On a cleared signal the non-blocking read fails with EAGAIN, which leaves it cleared.
  while (::read(fd_.get(), &count, sizeof count) < 0 && errno == EINTR) {
  }
}

bool StopSignal::IsRaised() const noexcept {
  pollfd entry{fd_.get(), POLLIN, 0};
  int ready = 0;
  do {
    ready = ::poll(&entry, 1, 0);
  } while (ready < 0 && errno == EINTR);
  return ready > 0 && (entry.revents & POLLIN) != 0;
}

}  // namespace vornalite::serial
