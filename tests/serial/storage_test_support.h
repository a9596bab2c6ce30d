/*
 * Helpers shared by the storage tests. DescribeSettings writes every stored setting of a port as
 * text, one group per line, so a failed equality check shows which line differs.
 * kAllStoredSettings is the set of groups the tests pass to store or load every group.
 */
#pragma once

#include <sstream>
#include <string>

#include "serial/com_port.h"
#include "serial/com_text_forms.h"

namespace vornalite::serial {

// Every stored setting of a port, one line each, so that two ports compare
// with a readable difference.
inline std::string DescribeSettings(const TCustomComPort& port) {
  const TComParity& parity = port.Parity();
  const TComFlowControl& flow = port.FlowControl();
  const TComTimeouts& t = port.Timeouts();
  std::ostringstream out;
  // The bools print as 0 or 1 because boolalpha is never set. The port's own Name is left out, so
  // a port loaded under another name, such as "Elsewhere", compares equal.
  out << "Port " << port.Port() << "\nBaudRate " << ToText(port.BaudRate()) << " custom "
      << port.CustomBaudRate() << "\nStopBits " << ToText(port.StopBits()) << "\nDataBits "
      << ToText(port.DataBits()) << "\nEventChar " << CharToText(port.EventChar())
      << "\nDiscardNull " << port.DiscardNull() << "\nParity " << ToText(parity.Bits()) << ' '
      << parity.Check() << parity.Replace() << ' ' << CharToText(parity.ReplaceChar())
      << "\nBuffer " << port.Buffer().InputSize() << ' ' << port.Buffer().OutputSize()
      << "\nTimeouts " << t.ReadInterval() << ' ' << t.ReadTotalMultiplier() << ' '
      << t.ReadTotalConstant() << ' ' << t.WriteTotalMultiplier() << ' ' << t.WriteTotalConstant()
      << "\nFlow RTS " << ToText(flow.ControlRTS()) << " DTR " << ToText(flow.ControlDTR())
      << " CTS " << flow.OutCTSFlow() << " DSR " << flow.OutDSRFlow() << " sens "
      << flow.DSRSensitivity() << " txc " << flow.TxContinueOnXoff() << " xin " << flow.XonXoffIn()
      << " xout " << flow.XonXoffOut() << " xon " << CharToText(flow.XonChar()) << " xoff "
      << CharToText(flow.XoffChar()) << '\n';
  return out.str();
}

// Built from raw bits; the tests use it wherever every group must be stored or loaded.
inline const TStoredSettings kAllStoredSettings = TStoredSettings::FromBits(0x3F);

}  // namespace vornalite::serial
