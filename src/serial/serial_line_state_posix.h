#pragma once

// Private to the line's *_posix.cpp files.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/unique_fd.h"
#include "serial/line_termios_posix.h"
#include "serial/serial_line.h"

namespace vornalite::serial {
namespace posix {

[[noreturn]] void ThrowErrno(int error, const char* what);

// Totals the driver keeps of line changes and receive errors; zeros from a
// device that keeps none.
struct DriverCounters {
  std::uint32_t cts = 0;
  std::uint32_t dsr = 0;
  std::uint32_t ring = 0;
  std::uint32_t rlsd = 0;
  std::uint32_t rx = 0;
  std::uint32_t frame = 0;
  std::uint32_t overrun = 0;
  std::uint32_t parity = 0;
  std::uint32_t breaks = 0;
  std::uint32_t buffer_overrun = 0;
};

// The status reads, throwing on failure. A device without modem lines or
// counters reports lines off and zero counts.
DriverCounters ReadDriverCounters(int fd, bool* supported = nullptr);
ModemLines ReadModemInputs(int fd, bool* supported = nullptr);
std::size_t QueuedInput(int fd);
std::size_t QueuedOutput(int fd);

}  // namespace posix

struct SerialLine::State {
  struct Transfer {
    StopSignal* abort;
    bool writes;
  };
  // What the event wait compares between two wake-ups.
  struct Watch {
    std::size_t input = 0;
    // Bytes that ever reached the input queue since open: taken plus queued.
    // Unlike the queue level it never falls, so arrivals that follow a read
    // within one wake-up still show.
    std::uint64_t arrived = 0;
    // The lowest level the input queue was left at by a take since the
    // previous look; SIZE_MAX when nothing was taken.
    std::size_t lowest_input = SIZE_MAX;
    std::size_t output = 0;
    std::uint64_t writes = 0;
    posix::DriverCounters counters;
    ModemLines lines;
  };

  // Set by Open, cleared by Close; not changed while other calls run.
  UniqueFd fd;
  std::string device_path;
  posix::SavedTerminalPtr saved;
  bool has_modem_status = false;
  // Raised by each finished write, so that the event wait sees the output
  // queue run empty on devices that show no queue.
  StopSignal write_done;

  // Held around every take from the input queue (a read, a flush) together
  // with its accounting, and around the wait's look at the queue, so that the
  // look never counts a byte both as taken and as queued.
  mutable std::mutex input_mutex;
  // Guarded by input_mutex.
  std::uint64_t input_taken = 0;
  std::size_t lowest_input = SIZE_MAX;

  mutable std::mutex mutex;
  // Guarded by mutex.
  LineSettings applied;
  LineTimeouts timeouts;
  std::int32_t input_size = 0;
  std::int32_t output_size = 0;
  posix::DriverCounters error_base;
  std::vector<Transfer> transfers;
  // Aborts so far, by direction; kept across close and open.
  std::uint64_t write_aborts = 0;
  std::uint64_t read_aborts = 0;
  std::uint64_t writes_done = 0;
  std::uint32_t event_mask = 0;
  Watch last;
  bool hung_up = false;

  int RequireFd() const;
  // With input_mutex held, right after count bytes left the input queue.
  void TookInput(std::size_t count) noexcept;
};

}  // namespace vornalite::serial
