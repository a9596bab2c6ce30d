/*
 * Implements SerialLine on Linux terminal devices, with helpers that turn the driver's status
 * ioctls into counter and modem-line structs. Open resolves the port, takes two exclusive holds on
 * the device, saves the terminal, makes it raw and flushes it, then snapshots the driver counters
 * and modem lines as the baseline for TakeErrors and the event wait; only then does it publish
 * everything into State. Close raises the abort counts and every registered transfer's stop
 * signal, then puts the terminal back. Settings, timeouts and queue sizes are stored under
 * State::mutex, while takes from the input queue are accounted under input_mutex.
 */
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>

#include "serial/device_path.h"
#include "serial/line_termios_posix.h"
#include "serial/serial_line.h"
#include "serial/serial_line_state_posix.h"

namespace vornalite::serial {
namespace posix {

// The generic category lets callers compare the code against std::errc values.
void ThrowErrno(int error, const char* what) {
  throw std::system_error(error, std::generic_category(), what);
}

namespace {

// A driver without the requested ioctl answers with one of these two, so they mean a feature that
// is absent, not a failure.
bool NotOffered(int error) {
  return error == ENOTTY || error == EINVAL;
}

}  // namespace

// When the driver keeps no counters this returns all zeros and reports false through supported,
// which may be null; any other ioctl failure throws.
DriverCounters ReadDriverCounters(int fd, bool* supported) {
  serial_icounter_struct raw{};
  if (::ioctl(fd, TIOCGICOUNT, &raw) != 0) {
    if (!NotOffered(errno)) {
      ThrowErrno(errno, "TIOCGICOUNT");
    }
    if (supported != nullptr) {
      *supported = false;
    }
    return {};
  }
  if (supported != nullptr) {
    *supported = true;
  }
  // The kernel keeps these as int; TakeErrors and the event wait only test them for inequality, so
  // a wrap to unsigned changes no result.
  auto count = [](int value) { return static_cast<std::uint32_t>(value); };
  DriverCounters counters;
  counters.cts = count(raw.cts);
  counters.dsr = count(raw.dsr);
  counters.ring = count(raw.rng);
  counters.rlsd = count(raw.dcd);
  counters.rx = count(raw.rx);
  counters.frame = count(raw.frame);
  counters.overrun = count(raw.overrun);
  counters.parity = count(raw.parity);
  counters.breaks = count(raw.brk);
  counters.buffer_overrun = count(raw.buf_overrun);
  return counters;
}

// Same pattern as ReadDriverCounters: a device without modem lines gives all lines off and false
// through supported.
ModemLines ReadModemInputs(int fd, bool* supported) {
  int bits = 0;
  if (::ioctl(fd, TIOCMGET, &bits) != 0) {
    if (!NotOffered(errno)) {
      ThrowErrno(errno, "TIOCMGET");
    }
    if (supported != nullptr) {
      *supported = false;
    }
    return {};
  }
  if (supported != nullptr) {
    *supported = true;
  }
  ModemLines lines;
  lines.cts = (bits & TIOCM_CTS) != 0;
  lines.dsr = (bits & TIOCM_DSR) != 0;
  lines.ring = (bits & TIOCM_RNG) != 0;
  lines.rlsd = (bits & TIOCM_CAR) != 0;
  return lines;
}

std::size_t QueuedInput(int fd) {
  int count = 0;
  if (::ioctl(fd, TIOCINQ, &count) != 0) {
    ThrowErrno(errno, "TIOCINQ");
  }
  // A negative count from the driver is clamped to 0.
  return static_cast<std::size_t>(count < 0 ? 0 : count);
}

std::size_t QueuedOutput(int fd) {
  int count = 0;
  if (::ioctl(fd, TIOCOUTQ, &count) != 0) {
    ThrowErrno(errno, "TIOCOUTQ");
  }
  return static_cast<std::size_t>(count < 0 ? 0 : count);
}

}  // namespace posix

int SerialLine::State::RequireFd() const {
  if (!fd.valid()) {
    posix::ThrowErrno(EBADF, "serial line is closed");
  }
  return fd.get();
}

// Adds count to the total taken and then lowers lowest_input to what the queue still holds.
// Example: 100 queued, a read takes 30 and 70 are left, so lowest_input becomes 70; a later read
// of 70 brings it to 0. It relies on input_mutex being held and does not check fd.
void SerialLine::State::TookInput(std::size_t count) noexcept {
  input_taken += count;
  int left = 0;
  if (::ioctl(fd.get(), TIOCINQ, &left) != 0 || left < 0) {
    left = 0;  // a device that cannot say has nothing left to fill up
  }
  lowest_input = std::min(lowest_input, static_cast<std::size_t>(left));
}

SerialLine::SerialLine() : state_(std::make_unique<State>()) {}

SerialLine::~SerialLine() {
  Close();
}

void SerialLine::Open(std::string_view port) {
  // A second open of the same object is refused with the same code as a device held elsewhere.
  if (state_->fd.valid()) {
    posix::ThrowErrno(EBUSY, "serial line is already open");
  }
  const std::optional<std::string> path = ResolveDevicePath(port);
  if (!path) {
    posix::ThrowErrno(ENOENT, "no such serial port");
  }
  UniqueFd fd;
  do {
    // O_NONBLOCK keeps the open from waiting on the modem lines, and O_NOCTTY keeps the device
    // from becoming this process's controlling terminal; an interrupted open is retried.
    fd.reset(::open(path->c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  } while (!fd.valid() && errno == EINTR);
  if (!fd.valid()) {
    posix::ThrowErrno(errno, "open");
  }
  // flock first: TIOCEXCL does not stop root, a held lock stops everyone who
  // asks for it. Another owner shows as "busy", as a held device does.
  int locked = 0;
  do {
    locked = ::flock(fd.get(), LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    // EWOULDBLOCK means another descriptor holds the lock; it is reported as EBUSY.
    posix::ThrowErrno(errno == EWOULDBLOCK ? EBUSY : errno, "flock");
  }
  // TIOCEXCL makes further opens of the device by unprivileged processes fail while this one holds
  // it.
  if (::ioctl(fd.get(), TIOCEXCL) != 0) {
    posix::ThrowErrno(errno, "TIOCEXCL");
  }
  posix::SavedTerminalPtr saved;
  // A failure from here on leaves the device as it was found.
  struct UndoOnFailure {
    int fd;
    const posix::SavedTerminal* saved = nullptr;
    bool armed = true;
    // Declared after fd, so the language destroys it first and it still acts on an open
    // descriptor; it restores the terminal only once saved is set, and always drops exclusive
    // mode.
    ~UndoOnFailure() {
      if (armed) {
        if (saved != nullptr) {
          posix::RestoreTerminal(fd, *saved);
        }
        ::ioctl(fd, TIOCNXCL);
      }
    }
  } undo{fd.get()};
  if (const int error = posix::SaveTerminal(fd.get(), saved); error != 0) {
    posix::ThrowErrno(error, "tcgetattr");
  }
  // Set only after SaveTerminal succeeded, so a failed save is never "restored".
  undo.saved = saved.get();
  if (const int error = posix::MakeTerminalRaw(fd.get()); error != 0) {
    posix::ThrowErrno(error, "tcsetattr");
  }
  // Bytes that arrived before this open belong to nobody.
  if (::tcflush(fd.get(), TCIOFLUSH) != 0) {
    posix::ThrowErrno(errno, "tcflush");
  }
  bool has_lines = false;
  bool has_counters = false;
  // Either read may throw, and undo still covers that.
  const ModemLines lines = posix::ReadModemInputs(fd.get(), &has_lines);
  const posix::DriverCounters counters = posix::ReadDriverCounters(fd.get(), &has_counters);

  // Nothing below this point runs a system call, so the device is kept from here on.
  undo.armed = false;
  State& s = *state_;
  std::lock_guard lock(s.mutex);
  s.saved = std::move(saved);
  s.device_path = *path;
  s.has_modem_status = has_lines || has_counters;
  s.applied = LineSettings{};
  s.timeouts = LineTimeouts{};
  s.input_size = 0;
  s.output_size = 0;
  // Errors counted before this open are the baseline, so the first TakeErrors reports only later
  // ones.
  s.error_base = counters;
  s.transfers.clear();
  s.event_mask = 0;
  {
    // Here mutex is taken before input_mutex.
    std::lock_guard input_lock(s.input_mutex);
    s.input_taken = 0;
    s.lowest_input = SIZE_MAX;
  }
  s.last = State::Watch{};
  s.last.counters = counters;
  s.last.lines = lines;
  // writes_done is not reset, so copying it keeps the first wait from seeing a write that never
  // happened.
  s.last.writes = s.writes_done;
  s.hung_up = false;
  s.write_done.Clear();
  // The descriptor is stored last, so IsOpen turns true only once the rest of State is set.
  s.fd = std::move(fd);
}

void SerialLine::Close() noexcept {
  State& s = *state_;
  if (!s.fd.valid()) {
    return;
  }
  {
    std::lock_guard lock(s.mutex);
    // Both counts rise, so any transfer that took a count before this close fails with ECANCELED,
    // even on a later open.
    ++s.write_aborts;
    ++s.read_aborts;
    for (const State::Transfer& transfer : s.transfers) {
      // Wakes transfers that are blocked right now; the counts above stop those that have not
      // started yet.
      transfer.abort->Raise();
    }
  }
  // Leave the device as it was found; failures change nothing for us now.
  posix::RestoreTerminal(s.fd.get(), *s.saved);
  ::ioctl(s.fd.get(), TIOCNXCL);
  s.fd.reset();
  s.device_path.clear();
}

bool SerialLine::IsOpen() const noexcept {
  return state_->fd.valid();
}

const std::string& SerialLine::DevicePath() const noexcept {
  return state_->device_path;
}

// applied changes only when the device took the settings, so ReadSettings fills its non-kernel
// fields from the last successful call.
void SerialLine::ApplySettings(const LineSettings& settings) {
  const int fd = state_->RequireFd();
  if (const int error = posix::ApplyTerminalSettings(fd, settings); error != 0) {
    posix::ThrowErrno(error, "line settings");
  }
  std::lock_guard lock(state_->mutex);
  state_->applied = settings;
}

LineSettings SerialLine::ReadSettings() const {
  const int fd = state_->RequireFd();
  LineSettings applied;
  {
    std::lock_guard lock(state_->mutex);
    // Copied under the lock so that the ioctl below runs without holding it.
    applied = state_->applied;
  }
  LineSettings out;
  if (const int error = posix::ReadTerminalSettings(fd, applied, out); error != 0) {
    posix::ThrowErrno(error, "line settings");
  }
  return out;
}

void SerialLine::SetQueueSizes(std::int32_t input_size, std::int32_t output_size) {
  // A closed line gives EBADF before the sizes are checked.
  state_->RequireFd();
  if (input_size < 0 || output_size < 0) {
    posix::ThrowErrno(EINVAL, "queue sizes");
  }
  std::lock_guard lock(state_->mutex);
  state_->input_size = input_size;
  state_->output_size = output_size;
}

void SerialLine::SetTimeouts(const LineTimeouts& timeouts) {
  state_->RequireFd();
  std::lock_guard lock(state_->mutex);
  state_->timeouts = timeouts;
}

// Needs no open device; it returns the last stored timeouts, which Open resets.
LineTimeouts SerialLine::Timeouts() const {
  std::lock_guard lock(state_->mutex);
  return state_->timeouts;
}

void SerialLine::Purge(std::uint32_t flags) {
  const int fd = state_->RequireFd();
  {
    std::lock_guard lock(state_->mutex);
    if ((flags & kPurgeTxAbort) != 0) {
      ++state_->write_aborts;
    }
    if ((flags & kPurgeRxAbort) != 0) {
      ++state_->read_aborts;
    }
    // Only transfers of a direction whose abort flag was given are woken.
    for (const State::Transfer& transfer : state_->transfers) {
      if ((transfer.writes && (flags & kPurgeTxAbort) != 0) ||
          (!transfer.writes && (flags & kPurgeRxAbort) != 0)) {
        transfer.abort->Raise();
      }
    }
  }
  if ((flags & kPurgeTxClear) != 0 && ::tcflush(fd, TCOFLUSH) != 0) {
    posix::ThrowErrno(errno, "tcflush");
  }
  if ((flags & kPurgeRxClear) != 0) {
    // The cleared bytes count as taken, so that the event wait keeps telling
    // new arrivals from old ones.
    std::lock_guard lock(state_->input_mutex);
    // Measuring and flushing under input_mutex keeps the event wait from looking between the two
    // and counting these bytes as still queued.
    const std::size_t queued = posix::QueuedInput(fd);
    if (::tcflush(fd, TCIFLUSH) != 0) {
      posix::ThrowErrno(errno, "tcflush");
    }
    // The flushed bytes count as taken, and lowest_input drops to what the queue holds after the
    // flush.
    state_->TookInput(queued);
  }
}

std::uint64_t SerialLine::AbortCount(TransferDirection direction) const {
  state_->RequireFd();
  std::lock_guard lock(state_->mutex);
  return direction == TransferDirection::tdWrite ? state_->write_aborts : state_->read_aborts;
}

std::size_t SerialLine::PendingInput() const {
  return posix::QueuedInput(state_->RequireFd());
}

std::size_t SerialLine::PendingOutput() const {
  return posix::QueuedOutput(state_->RequireFd());
}

ModemLines SerialLine::ReadModemLines() const {
  return posix::ReadModemInputs(state_->RequireFd());
}

LineErrorCounts SerialLine::ReadErrorCounts() const {
  const posix::DriverCounters c = posix::ReadDriverCounters(state_->RequireFd());
  return LineErrorCounts{c.frame, c.overrun, c.parity, c.breaks, c.buffer_overrun};
}

// Counters are read before the lock is taken. Example: a frame count of 3 at the previous call and
// 5 now sets kLineErrFrame; the base then becomes 5, so a call with no new errors returns 0.
std::uint32_t SerialLine::TakeErrors() {
  const posix::DriverCounters now = posix::ReadDriverCounters(state_->RequireFd());
  std::lock_guard lock(state_->mutex);
  const posix::DriverCounters& base = state_->error_base;
  std::uint32_t flags = 0;
  if (now.frame != base.frame) {
    flags |= kLineErrFrame;
  }
  if (now.overrun != base.overrun) {
    flags |= kLineErrOverrun;
  }
  if (now.parity != base.parity) {
    flags |= kLineErrRxParity;
  }
  if (now.breaks != base.breaks) {
    flags |= kLineErrBreak;
  }
  if (now.buffer_overrun != base.buffer_overrun) {
    flags |= kLineErrRxOver;
  }
  state_->error_base = now;
  return flags;
}

}  // namespace vornalite::serial
