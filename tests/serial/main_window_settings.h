/*
 * Gives a port the main window's stored settings: COM3 at 9600 baud, eight data bits, no parity,
 * one stop bit, all events, and CTS, DSR, DTR, RTS and XON/XOFF flow control all off.
 */
#pragma once

#include "serial/com_port.h"

namespace vornalite::serial {

// The settings the main window's stored description gives its port.
inline void UseMainWindowSettings(TCustomComPort& port) {
  port.SetBaudRate(TBaudRate::br9600);
  port.SetPort("COM3");
  port.Parity().SetBits(TParityBits::prNone);
  port.SetStopBits(TStopBits::sbOneStopBit);
  port.SetDataBits(TDataBits::dbEight);
  port.SetEvents(kAllComEvents);
  port.FlowControl().SetOutCTSFlow(false);
  port.FlowControl().SetOutDSRFlow(false);
  port.FlowControl().SetControlDTR(TDTRFlowControl::dtrDisable);
  port.FlowControl().SetControlRTS(TRTSFlowControl::rtsDisable);
  port.FlowControl().SetXonXoffOut(false);
  port.FlowControl().SetXonXoffIn(false);
}

}  // namespace vornalite::serial
