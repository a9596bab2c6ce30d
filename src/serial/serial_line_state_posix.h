#pragma once

// Private to the line's *_posix.cpp files.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "serial/line_termios_posix.h"
#include "serial/serial_line.h"
#include "serial/unique_fd.h"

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
};

}  // namespace vornalite::serial
