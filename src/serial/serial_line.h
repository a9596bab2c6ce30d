#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "serial/line_settings.h"
#include "serial/line_status.h"
#include "serial/stop_signal.h"

namespace vornalite::serial {

enum class TransferDirection : std::uint8_t { tdWrite, tdRead };

// One serial device, opened exclusively: the thin layer between the port
// component and the operating system's terminal interface. Every failing
// operation throws std::system_error carrying the system's error number
// (errno), which the port turns into its own error with its own code.
// Operations on a closed line fail with EBADF, as a system call given no
// device would.
//
// Thread safety: transfers, status reads and the event wait may run on
// different threads at once; Open and Close must not overlap any other call.
class SerialLine {
 public:
  SerialLine();
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;
  ~SerialLine();

  // Opens the device that the port name resolves to (see device_path.h) for
  // reading and writing, refusing with EBUSY a device that another owner holds
  // open, and ENOTTY anything that is not a terminal. The line starts raw.
  void Open(std::string_view port);
  // Restores the terminal settings found at open and releases the device.
  void Close() noexcept;
  bool IsOpen() const noexcept;
  const std::string& DevicePath() const noexcept;

  // Sends a complete set of line settings; EINVAL for values no device takes
  // (a rate of 0 or above 2^31 - 1, a byte size outside 5 to 8).
  void ApplySettings(const LineSettings& settings);
  // The settings the device runs with. Rate, byte size, parity, stop bits,
  // parity checking, XON/XOFF, CTS/RTS handshake and the modem outputs come
  // from the device itself; the rest (limits, special characters, DSR flow)
  // has no place in the kernel and is what this line last applied.
  LineSettings ReadSettings() const;

  // The kernel's queues have fixed sizes; the sizes are kept for the 80
  // percent input event. Negative sizes are refused with EINVAL.
  void SetQueueSizes(std::int32_t input_size, std::int32_t output_size);
  void SetTimeouts(const LineTimeouts& timeouts);
  LineTimeouts Timeouts() const;

  // How many times transfers of one direction have been aborted so far, by a
  // purge with that direction's abort flag or by Close; it never goes back,
  // also across a close and a new open. A transfer that is set up now and run
  // later hands the count it saw to Write or Read, so that an abort in
  // between still ends it. EBADF on a closed line.
  std::uint64_t AbortCount(TransferDirection direction) const;

  // Writes until all bytes are taken, or until the write time limit
  // (multiplier x count + constant, none when both are 0) ends it early; the
  // count written is returned, also when short. ECANCELED when a purge
  // aborted it, or (with abort_count) when one came after that count was
  // taken: then nothing is written. Only a write that sent bytes gives the
  // event wait an output that runs empty.
  std::size_t Write(std::span<const std::byte> data);
  std::size_t Write(std::span<const std::byte> data, std::uint64_t abort_count);
  // Reads by the read time limits: interval all-ones with both totals 0
  // returns at once with what has arrived; interval and multiplier all-ones
  // with a constant between returns as soon as anything arrived, waiting at
  // most the constant; otherwise the read ends when the buffer is full, the
  // total limit passed, or the interval between two bytes passed. ECANCELED
  // when a purge aborted it (abort_count as for Write); EIO when the other
  // end hung up.
  std::size_t Read(std::span<std::byte> buffer);
  std::size_t Read(std::span<std::byte> buffer, std::uint64_t abort_count);
  // kPurge* flags.
  void Purge(std::uint32_t flags);

  std::size_t PendingInput() const;
  std::size_t PendingOutput() const;
  ModemLines ReadModemLines() const;
  LineErrorCounts ReadErrorCounts() const;
  // kLineErr* flags for the errors counted since the previous call (or the
  // open), as a status read that clears what it reports.
  std::uint32_t TakeErrors();

  // Which kLineEv* events WaitEvent reports; starts the watch afresh.
  void SetEventMask(std::uint32_t mask);
  // Blocks until a watched event happens or stop is raised. Changes are seen
  // against the line's state at the previous wake-up, so an event is reported
  // once. Received bytes are counted as they arrive (read, cleared or still
  // queued), so bytes that come while others are read are reported too, and
  // so is a queue that reads took below 80 percent and that filled again. The event character
  // cannot be seen without consuming input on this system and is never reported. After the other
  // end hung up the wait only ends by stop.
  LineWaitResult WaitEvent(const StopSignal& stop);

  // Opaque: defined and used only by the platform layer.
  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace vornalite::serial
