#pragma once

#include <cstdint>

namespace vornalite::serial {

// Input lines of the modem interface. A device without modem lines reports
// them all off.
struct ModemLines {
  bool cts = false;
  bool dsr = false;
  bool ring = false;
  bool rlsd = false;

  friend bool operator==(const ModemLines&, const ModemLines&) = default;
};

// Running totals of receive errors the driver has counted since it started.
// A device that keeps no counts reports zeros.
struct LineErrorCounts {
  std::uint32_t frame = 0;
  std::uint32_t overrun = 0;
  std::uint32_t parity = 0;
  std::uint32_t breaks = 0;
  std::uint32_t buffer_overrun = 0;

  friend bool operator==(const LineErrorCounts&, const LineErrorCounts&) = default;
};

// Line error flags, as the port's error mapping has always known them.
inline constexpr std::uint32_t kLineErrRxOver = 0x0001;
inline constexpr std::uint32_t kLineErrOverrun = 0x0002;
inline constexpr std::uint32_t kLineErrRxParity = 0x0004;
inline constexpr std::uint32_t kLineErrFrame = 0x0008;
inline constexpr std::uint32_t kLineErrBreak = 0x0010;
inline constexpr std::uint32_t kLineErrTxFull = 0x0100;
inline constexpr std::uint32_t kLineErrIO = 0x0400;
inline constexpr std::uint32_t kLineErrMode = 0x8000;

// What Purge does: the abort flags end running transfers of that direction
// (they fail as cancelled); the clear flags discard the queued bytes.
inline constexpr std::uint32_t kPurgeTxAbort = 0x0001;
inline constexpr std::uint32_t kPurgeRxAbort = 0x0002;
inline constexpr std::uint32_t kPurgeTxClear = 0x0004;
inline constexpr std::uint32_t kPurgeRxClear = 0x0008;

// Line events that the event wait reports, as the port's event mask has
// always encoded them.
inline constexpr std::uint32_t kLineEvRxChar = 0x0001;
inline constexpr std::uint32_t kLineEvRxFlag = 0x0002;
inline constexpr std::uint32_t kLineEvTxEmpty = 0x0004;
inline constexpr std::uint32_t kLineEvCts = 0x0008;
inline constexpr std::uint32_t kLineEvDsr = 0x0010;
inline constexpr std::uint32_t kLineEvRlsd = 0x0020;
inline constexpr std::uint32_t kLineEvBreak = 0x0040;
inline constexpr std::uint32_t kLineEvErr = 0x0080;
inline constexpr std::uint32_t kLineEvRing = 0x0100;
inline constexpr std::uint32_t kLineEvRx80Full = 0x0400;

struct LineWaitResult {
  std::uint32_t events = 0;  // kLineEv* bits that happened, within the mask
  bool stopped = false;      // the stop signal ended the wait
};

}  // namespace vornalite::serial
