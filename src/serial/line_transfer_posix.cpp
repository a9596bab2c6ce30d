#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <optional>

#include "serial/serial_line.h"
#include "serial/serial_line_state_posix.h"

namespace vornalite::serial {
namespace {

using Clock = std::chrono::steady_clock;
using Deadline = std::optional<Clock::time_point>;

// A time limit longer than this is no limit: it cannot pass while the program
// runs, and adding it to the clock could overflow.
constexpr std::uint64_t kEndlessMs = std::uint64_t{1} << 40;

Deadline After(std::uint64_t ms) {
  if (ms == 0 || ms >= kEndlessMs) {
    return std::nullopt;
  }
  return Clock::now() + std::chrono::milliseconds(ms);
}

Deadline Earlier(Deadline a, Deadline b) {
  if (!a) {
    return b;
  }
  if (!b) {
    return a;
  }
  return std::min(*a, *b);
}

enum class Ready { rdDevice, rdAborted, rdTimedOut };

// Waits until fd is ready for events, the abort signal is raised or the
// deadline passes, waiting each time only for the time that remains.
Ready WaitReady(int fd, short events, const StopSignal& abort, Deadline deadline) {
  for (;;) {
    int timeout_ms = -1;
    if (deadline) {
      const auto left = *deadline - Clock::now();
      if (left <= Clock::duration::zero()) {
        return Ready::rdTimedOut;
      }
      const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
      timeout_ms = static_cast<int>(std::min<decltype(ms)>(ms, INT_MAX));
    }
    pollfd entries[2] = {{fd, events, 0}, {abort.pollable_fd(), POLLIN, 0}};
    const int ready = ::poll(entries, 2, timeout_ms);
    if (ready < 0) {
      if (errno == EINTR) {
        continue;
      }
      posix::ThrowErrno(errno, "poll");
    }
    if ((entries[1].revents & POLLIN) != 0) {
      return Ready::rdAborted;
    }
    if ((entries[0].revents & POLLNVAL) != 0) {
      posix::ThrowErrno(EBADF, "poll");
    }
    // A hang-up or error also counts as ready: the next transfer call reports it.
    if (entries[0].revents != 0) {
      return Ready::rdDevice;
    }
  }
}

// Registers a running transfer so that Purge can abort it. The count of
// aborts is compared in the same step, so an abort either comes before (and
// the count shows it) or finds the transfer registered: none is missed.
class TransferScope {
 public:
  TransferScope(SerialLine::State& state, bool writes, std::uint64_t abort_count) : state_(state) {
    std::lock_guard lock(state_.mutex);
    state_.transfers.push_back({&abort_, writes});
    if ((writes ? state_.write_aborts : state_.read_aborts) != abort_count) {
      abort_.Raise();
    }
  }
  TransferScope(const TransferScope&) = delete;
  TransferScope& operator=(const TransferScope&) = delete;
  ~TransferScope() {
    std::lock_guard lock(state_.mutex);
    auto& list = state_.transfers;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const auto& t) { return t.abort == &abort_; }),
               list.end());
  }
  const StopSignal& abort() const { return abort_; }

 private:
  SerialLine::State& state_;
  StopSignal abort_;
};

std::size_t DropNulBytes(std::byte* data, std::size_t count) {
  std::byte* const end = std::remove(data, data + count, std::byte{0});
  return static_cast<std::size_t>(end - data);
}

}  // namespace

std::size_t SerialLine::Write(std::span<const std::byte> data) {
  return Write(data, AbortCount(TransferDirection::tdWrite));
}

std::size_t SerialLine::Write(std::span<const std::byte> data, std::uint64_t abort_count) {
  State& s = *state_;
  const int fd = s.RequireFd();
  TransferScope scope(s, /*writes=*/true, abort_count);
  if (scope.abort().IsRaised()) {
    posix::ThrowErrno(ECANCELED, "write aborted");
  }
  if (data.empty()) {
    return 0;
  }
  LineTimeouts limits;
  {
    std::lock_guard lock(s.mutex);
    limits = s.timeouts;
  }
  const Deadline deadline = After(std::uint64_t{limits.write_total_multiplier} * data.size() +
                                  limits.write_total_constant);
  std::size_t done = 0;
  // Tells the event wait that output may run empty, once the write ends in
  // any way, but only when bytes went out: a write that sent nothing (held by
  // XOFF until its time ran out) leaves nothing to drain.
  struct AnnounceSent {
    SerialLine::State& state;
    const std::size_t& sent;
    ~AnnounceSent() {
      if (sent == 0) {
        return;
      }
      {
        std::lock_guard lock(state.mutex);
        ++state.writes_done;
      }
      state.write_done.Raise();
    }
  } announce{s, done};
  while (done < data.size()) {
    const ssize_t written = ::write(fd, data.data() + done, data.size() - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      posix::ThrowErrno(errno, "write");
    }
    const Ready ready = WaitReady(fd, POLLOUT, scope.abort(), deadline);
    if (ready == Ready::rdAborted) {
      posix::ThrowErrno(ECANCELED, "write aborted");
    }
    if (ready == Ready::rdTimedOut) {
      break;
    }
  }
  return done;
}

std::size_t SerialLine::Read(std::span<std::byte> buffer) {
  return Read(buffer, AbortCount(TransferDirection::tdRead));
}

std::size_t SerialLine::Read(std::span<std::byte> buffer, std::uint64_t abort_count) {
  State& s = *state_;
  const int fd = s.RequireFd();
  TransferScope scope(s, /*writes=*/false, abort_count);
  if (scope.abort().IsRaised()) {
    posix::ThrowErrno(ECANCELED, "read aborted");
  }
  if (buffer.empty()) {
    return 0;
  }
  LineTimeouts limits;
  bool drop_nul = false;
  {
    std::lock_guard lock(s.mutex);
    limits = s.timeouts;
    drop_nul = (s.applied.flags & kLineDiscardNull) != 0;
  }
  const bool interval_all_ones = limits.read_interval == kTimeoutAllOnes;
  const bool at_once =
      interval_all_ones && limits.read_total_multiplier == 0 && limits.read_total_constant == 0;
  const bool first_bytes = interval_all_ones && limits.read_total_multiplier == kTimeoutAllOnes &&
                           limits.read_total_constant > 0 &&
                           limits.read_total_constant < kTimeoutAllOnes;
  const Deadline total = first_bytes
                             ? After(limits.read_total_constant)
                             : After(std::uint64_t{limits.read_total_multiplier} * buffer.size() +
                                     limits.read_total_constant);
  const std::uint32_t interval_ms =
      (at_once || first_bytes || interval_all_ones) ? 0 : limits.read_interval;

  std::size_t got = 0;
  Deadline interval_end;
  while (got < buffer.size()) {
    ssize_t count = 0;
    int error = 0;
    {
      std::lock_guard lock(s.input_mutex);
      count = ::read(fd, buffer.data() + got, buffer.size() - got);
      error = errno;
      if (count > 0) {
        s.TookInput(static_cast<std::size_t>(count));
      }
    }
    if (count > 0) {
      std::size_t kept = static_cast<std::size_t>(count);
      if (drop_nul) {
        kept = DropNulBytes(buffer.data() + got, kept);
      }
      got += kept;
      if (kept > 0 && first_bytes) {
        break;
      }
      if (kept > 0 && interval_ms != 0) {
        interval_end = After(interval_ms);
      }
      continue;
    }
    if (count < 0 && error == EINTR) {
      continue;
    }
    if (count == 0 || (error != EAGAIN && error != EWOULDBLOCK)) {
      // A terminal in non-blocking raw mode only reads nothing when hung up.
      // Bytes already read are handed out first; the next read reports it.
      if (got > 0) {
        break;
      }
      posix::ThrowErrno(count == 0 ? EIO : error, "read");
    }
    if (at_once) {
      break;
    }
    const Ready ready = WaitReady(fd, POLLIN, scope.abort(), Earlier(total, interval_end));
    if (ready == Ready::rdAborted) {
      posix::ThrowErrno(ECANCELED, "read aborted");
    }
    if (ready == Ready::rdTimedOut) {
      break;
    }
  }
  return got;
}

}  // namespace vornalite::serial
