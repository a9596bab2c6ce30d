/*
 * Turns a port's settings into the records the device takes. BuildLineSettings reads the port
 * together with its parity, flow control and buffer groups and packs them into one LineSettings
 * record. BuildLineTimeouts reinterprets the five signed time-outs as unsigned fields. Both only
 * read, so the port can call them whenever it resends a record.
 */
#include "serial/com_line_settings.h"

#include <array>

#include "serial/com_port.h"

namespace vornalite::serial {
namespace {

// The table is indexed by the ordinal of TBaudRate. An ordinal past its 16 entries gives 0, the
// same as the first entry.
constexpr std::array<std::uint32_t, 16> kRates = {0,     110,    300,    600,   1200,  2400,
                                                  4800,  9600,   14400,  19200, 38400, 56000,
                                                  57600, 115200, 128000, 256000};

// This keeps the bit pattern rather than the value: -1 becomes 0xFFFFFFFF.
std::uint32_t Bits(std::int32_t value) {
  return static_cast<std::uint32_t>(value);
}

std::uint32_t Flag(bool on, std::uint32_t flag) {
  return on ? flag : 0;
}

}  // namespace

std::uint32_t BaudRateValue(TBaudRate rate) {
  const auto index = static_cast<std::size_t>(rate);
  // The bounds test keeps an out-of-range enum value from reading past the table.
  return index < kRates.size() ? kRates[index] : 0;
}

LineSettings BuildLineSettings(const TCustomComPort& port) {
  const TComParity& parity = port.Parity();
  const TComFlowControl& flow = port.FlowControl();
  // Replacement needs both flags: Replace without Check sets neither kLineErrorChar nor an error
  // character.
  const bool replace = parity.Check() && parity.Replace();

  LineSettings s;
  s.baud_rate = port.BaudRate() == TBaudRate::brCustom ? Bits(port.CustomBaudRate())
                                                       : BaudRateValue(port.BaudRate());
  s.flags = kLineBinary | Flag(parity.Check(), kLineParityCheck) |
            Flag(flow.OutCTSFlow(), kLineOutCtsFlow) | Flag(flow.OutDSRFlow(), kLineOutDsrFlow) |
            (static_cast<std::uint32_t>(flow.ControlDTR()) << kLineDtrControlShift) |
            Flag(flow.DSRSensitivity(), kLineDsrSensitivity) |
            Flag(flow.TxContinueOnXoff(), kLineTxContinueOnXoff) |
            Flag(flow.XonXoffOut(), kLineOutX) | Flag(flow.XonXoffIn(), kLineInX) |
            Flag(replace, kLineErrorChar) | Flag(port.DiscardNull(), kLineDiscardNull) |
            (static_cast<std::uint32_t>(flow.ControlRTS()) << kLineRtsControlShift);
  // A quarter of the input queue either way, cut to the record's 16 bits.
  const auto limit = static_cast<std::uint16_t>(Bits(port.Buffer().InputSize() / 4) & 0xFFFFu);
  s.xon_limit = limit;
  s.xoff_limit = limit;
  // Adding 5 means the first TDataBits ordinal stands for 5 data bits.
  s.byte_size = static_cast<std::uint8_t>(5 + static_cast<int>(port.DataBits()));
  s.parity = static_cast<std::uint8_t>(parity.Bits());
  s.stop_bits = static_cast<std::uint8_t>(port.StopBits());
  s.xon_char = flow.XonChar();
  s.xoff_char = flow.XoffChar();
  s.error_char = replace ? parity.ReplaceChar() : '\0';
  s.eof_char = '\0';
  s.event_char = port.EventChar();
  return s;
}

LineTimeouts BuildLineTimeouts(const TComTimeouts& timeouts) {
  return LineTimeouts{Bits(timeouts.ReadInterval()), Bits(timeouts.ReadTotalMultiplier()),
                      Bits(timeouts.ReadTotalConstant()), Bits(timeouts.WriteTotalMultiplier()),
                      Bits(timeouts.WriteTotalConstant())};
}

}  // namespace vornalite::serial
