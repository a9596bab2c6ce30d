#pragma once

#include <cstdint>

namespace vornalite::serial {

// The complete set of line settings that the port sends to its device in one
// step. The layout of the flag word and the numeric codes are the device
// control record that the port component has always used, so a record can be
// compared field by field with a known-good one.
struct LineSettings {
  std::uint32_t baud_rate = 0;  // bits per second
  std::uint32_t flags = 0;      // kLine* bits below
  std::uint16_t xon_limit = 0;
  std::uint16_t xoff_limit = 0;
  std::uint8_t byte_size = 8;  // 5 to 8
  std::uint8_t parity = 0;     // kParity* below
  std::uint8_t stop_bits = 0;  // kStopBits* below
  char xon_char = 0;
  char xoff_char = 0;
  char error_char = 0;
  char eof_char = 0;
  char event_char = 0;

  friend bool operator==(const LineSettings&, const LineSettings&) = default;
};

inline constexpr std::uint32_t kLineBinary = 0x0001;
inline constexpr std::uint32_t kLineParityCheck = 0x0002;
inline constexpr std::uint32_t kLineOutCtsFlow = 0x0004;
inline constexpr std::uint32_t kLineOutDsrFlow = 0x0008;
inline constexpr std::uint32_t kLineDtrControlMask = 0x0030;
inline constexpr std::uint32_t kLineDtrControlShift = 4;
inline constexpr std::uint32_t kLineDsrSensitivity = 0x0040;
inline constexpr std::uint32_t kLineTxContinueOnXoff = 0x0080;
inline constexpr std::uint32_t kLineOutX = 0x0100;
inline constexpr std::uint32_t kLineInX = 0x0200;
inline constexpr std::uint32_t kLineErrorChar = 0x0400;
inline constexpr std::uint32_t kLineDiscardNull = 0x0800;
inline constexpr std::uint32_t kLineRtsControlMask = 0x3000;
inline constexpr std::uint32_t kLineRtsControlShift = 12;
inline constexpr std::uint32_t kLineAbortOnError = 0x4000;

// Values of the two control fields of the flag word.
inline constexpr std::uint32_t kDtrControlDisable = 0;
inline constexpr std::uint32_t kDtrControlEnable = 1;
inline constexpr std::uint32_t kDtrControlHandshake = 2;
inline constexpr std::uint32_t kRtsControlDisable = 0;
inline constexpr std::uint32_t kRtsControlEnable = 1;
inline constexpr std::uint32_t kRtsControlHandshake = 2;
inline constexpr std::uint32_t kRtsControlToggle = 3;

inline constexpr std::uint8_t kParityNone = 0;
inline constexpr std::uint8_t kParityOdd = 1;
inline constexpr std::uint8_t kParityEven = 2;
inline constexpr std::uint8_t kParityMark = 3;
inline constexpr std::uint8_t kParitySpace = 4;

inline constexpr std::uint8_t kStopBitsOne = 0;
inline constexpr std::uint8_t kStopBitsOneAndHalf = 1;
inline constexpr std::uint8_t kStopBitsTwo = 2;

inline constexpr std::uint32_t DtrControl(const LineSettings& s) {
  return (s.flags & kLineDtrControlMask) >> kLineDtrControlShift;
}
inline constexpr std::uint32_t RtsControl(const LineSettings& s) {
  return (s.flags & kLineRtsControlMask) >> kLineRtsControlShift;
}

// Transfer time limits in milliseconds; multipliers are per byte. The all-ones
// value has the special meanings the port's settings give -1.
struct LineTimeouts {
  std::uint32_t read_interval = 0;
  std::uint32_t read_total_multiplier = 0;
  std::uint32_t read_total_constant = 0;
  std::uint32_t write_total_multiplier = 0;
  std::uint32_t write_total_constant = 0;

  friend bool operator==(const LineTimeouts&, const LineTimeouts&) = default;
};

inline constexpr std::uint32_t kTimeoutAllOnes = 0xFFFFFFFFu;

}  // namespace vornalite::serial
