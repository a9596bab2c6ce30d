#include <poll.h>

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>

#include "serial/serial_line.h"
#include "serial/serial_line_state_posix.h"

namespace vornalite::serial {
namespace {

// How often the wait looks again at state that the kernel cannot wake it for
// (modem lines, counters, bytes arriving while others already wait). Long
// enough to cost nothing, short against a human watching a device.
constexpr int kRecheckMs = 50;

constexpr std::uint32_t kInputEvents = kLineEvRxChar | kLineEvRx80Full;
constexpr std::uint32_t kStatusEvents =
    kLineEvCts | kLineEvDsr | kLineEvRlsd | kLineEvRing | kLineEvBreak | kLineEvErr;

// The state the event wait compares; the input side only when with_input,
// else it stays as in the watch's previous look. A device that has hung up
// answers its status reads with EIO; that sets hung_up instead of failing the
// wait.
SerialLine::State::Watch Look(SerialLine::State& s, int fd, bool with_input, bool& hung_up) {
  SerialLine::State::Watch now;
  {
    std::lock_guard lock(s.mutex);
    now.writes = s.writes_done;
    if (!with_input) {
      now.input = s.last.input;
      now.arrived = s.last.arrived;
    }
  }
  if (hung_up) {
    return now;  // the queues and lines of a hung-up device are gone
  }
  try {
    if (with_input) {
      std::lock_guard lock(s.input_mutex);
      now.input = posix::QueuedInput(fd);
      now.arrived = s.input_taken + now.input;
      now.lowest_input = std::exchange(s.lowest_input, SIZE_MAX);
    }
    now.output = posix::QueuedOutput(fd);
    if (s.has_modem_status) {
      now.counters = posix::ReadDriverCounters(fd);
      now.lines = posix::ReadModemInputs(fd);
    }
  } catch (const std::system_error& error) {
    if (error.code().value() != EIO) {
      throw;
    }
    hung_up = true;
    SerialLine::State::Watch gone;
    gone.writes = now.writes;
    return gone;
  }
  return now;
}

std::uint32_t Changes(const SerialLine::State::Watch& before, const SerialLine::State::Watch& now,
                      std::int32_t input_size) {
  std::uint32_t events = 0;
  if (now.arrived > before.arrived || now.counters.rx != before.counters.rx) {
    events |= kLineEvRxChar;
  }
  if (now.output == 0 && (before.output > 0 || now.writes != before.writes)) {
    events |= kLineEvTxEmpty;
  }
  if (now.lines.cts != before.lines.cts || now.counters.cts != before.counters.cts) {
    events |= kLineEvCts;
  }
  if (now.lines.dsr != before.lines.dsr || now.counters.dsr != before.counters.dsr) {
    events |= kLineEvDsr;
  }
  if (now.lines.rlsd != before.lines.rlsd || now.counters.rlsd != before.counters.rlsd) {
    events |= kLineEvRlsd;
  }
  if ((now.lines.ring && !before.lines.ring) || now.counters.ring != before.counters.ring) {
    events |= kLineEvRing;
  }
  if (now.counters.breaks != before.counters.breaks) {
    events |= kLineEvBreak;
  }
  if (now.counters.frame != before.counters.frame ||
      now.counters.overrun != before.counters.overrun ||
      now.counters.parity != before.counters.parity ||
      now.counters.buffer_overrun != before.counters.buffer_overrun) {
    events |= kLineEvErr;
  }
  if (input_size > 0) {
    const std::size_t threshold = static_cast<std::size_t>(input_size) * 8 / 10;
    // Also when reads took the queue below the mark and it filled up again
    // between two looks.
    if (now.input >= threshold && (before.input < threshold || now.lowest_input < threshold)) {
      events |= kLineEvRx80Full;
    }
  }
  return events;
}

}  // namespace

void SerialLine::SetEventMask(std::uint32_t mask) {
  State& s = *state_;
  const int fd = s.RequireFd();
  bool hung_up = false;
  {
    std::lock_guard lock(s.mutex);
    hung_up = s.hung_up;
  }
  // The input side keeps counting from the open: bytes that arrived before
  // the watch began are still to be announced.
  const State::Watch now = Look(s, fd, /*with_input=*/false, hung_up);
  s.write_done.Clear();
  std::lock_guard lock(s.mutex);
  s.event_mask = mask;
  s.last = now;
  s.hung_up = hung_up;
}

LineWaitResult SerialLine::WaitEvent(const StopSignal& stop) {
  State& s = *state_;
  const int fd = s.RequireFd();
  for (;;) {
    if (stop.IsRaised()) {
      return LineWaitResult{0, true};
    }
    std::uint32_t mask = 0;
    std::int32_t input_size = 0;
    bool hung_up = false;
    State::Watch before;
    {
      std::lock_guard lock(s.mutex);
      mask = s.event_mask;
      input_size = s.input_size;
      hung_up = s.hung_up;
      before = s.last;
    }
    s.write_done.Clear();
    const State::Watch now = Look(s, fd, /*with_input=*/true, hung_up);
    {
      std::lock_guard lock(s.mutex);
      s.last = now;
      s.hung_up = hung_up;
    }
    if (!hung_up) {
      if (const std::uint32_t events = Changes(before, now, input_size) & mask; events != 0) {
        return LineWaitResult{events, false};
      }
    }

    // Sleep until something can have changed: input arriving on an empty
    // queue wakes poll at once; a finished write raises write_done; the rest
    // is looked at again after a short while.
    const bool watch_input = (mask & kInputEvents) != 0 && !hung_up;
    const bool recheck = !hung_up && (((mask & kInputEvents) != 0 && now.input > 0) ||
                                      ((mask & kLineEvTxEmpty) != 0 && now.output > 0) ||
                                      ((mask & kStatusEvents) != 0 && s.has_modem_status));
    pollfd entries[3] = {};
    nfds_t count = 0;
    entries[count++] = {stop.pollable_fd(), POLLIN, 0};
    if ((mask & kLineEvTxEmpty) != 0) {
      entries[count++] = {s.write_done.pollable_fd(), POLLIN, 0};
    }
    const nfds_t device = count;
    if (!hung_up) {
      // Even without POLLIN asked for, poll reports a hang-up of the device.
      const short events = watch_input && now.input == 0 ? POLLIN : 0;
      entries[count++] = {fd, events, 0};
    }
    const int ready = ::poll(entries, count, recheck ? kRecheckMs : -1);
    if (ready < 0) {
      if (errno == EINTR) {
        continue;
      }
      posix::ThrowErrno(errno, "poll");
    }
    if (!hung_up && (entries[device].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      // From now on the device would wake every poll at once; only stop ends
      // the wait, so that a watcher of a vanished device does not spin.
      std::lock_guard lock(s.mutex);
      s.hung_up = true;
    }
  }
}

}  // namespace vornalite::serial
