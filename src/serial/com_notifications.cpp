/*
 * These are the default bodies of the notification calls. Each one calls its slot's handler when
 * one is set, passing the port as sender along with the event's data, and does nothing otherwise.
 * Since the calls are virtual, a derived port can change or drop any notification. The monitoring
 * thread delivers line events through these calls.
 */
#include "serial/com_port.h"

namespace vornalite::serial {

void TCustomComPort::DoAfterClose() {
  // An empty std::function tests false, so an unset slot is skipped instead of raising
  // std::bad_function_call.
  if (OnAfterClose) {
    OnAfterClose(*this);
  }
}

void TCustomComPort::DoAfterOpen() {
  if (OnAfterOpen) {
    OnAfterOpen(*this);
  }
}

void TCustomComPort::DoBeforeClose() {
  if (OnBeforeClose) {
    OnBeforeClose(*this);
  }
}

void TCustomComPort::DoBeforeOpen() {
  if (OnBeforeOpen) {
    OnBeforeOpen(*this);
  }
}

void TCustomComPort::DoRxChar(std::int32_t count) {
  if (OnRxChar) {
    OnRxChar(*this, count);
  }
}

void TCustomComPort::DoRxBuf(std::span<const std::byte> buffer) {
  if (OnRxBuf) {
    OnRxBuf(*this, buffer);
  }
}

void TCustomComPort::DoTxEmpty() {
  if (OnTxEmpty) {
    OnTxEmpty(*this);
  }
}

void TCustomComPort::DoBreak() {
  if (OnBreak) {
    OnBreak(*this);
  }
}

void TCustomComPort::DoRing() {
  if (OnRing) {
    OnRing(*this);
  }
}

void TCustomComPort::DoRxFlag() {
  if (OnRxFlag) {
    OnRxFlag(*this);
  }
}

// on_off is passed through as given, so the handler sees the line state that the caller reports.
void TCustomComPort::DoCTSChange(bool on_off) {
  if (OnCTSChange) {
    OnCTSChange(*this, on_off);
  }
}

void TCustomComPort::DoDSRChange(bool on_off) {
  if (OnDSRChange) {
    OnDSRChange(*this, on_off);
  }
}

void TCustomComPort::DoError(TComErrors errors) {
  if (OnError) {
    OnError(*this, errors);
  }
}

void TCustomComPort::DoRLSDChange(bool on_off) {
  if (OnRLSDChange) {
    OnRLSDChange(*this, on_off);
  }
}

void TCustomComPort::DoRx80Full() {
  if (OnRx80Full) {
    OnRx80Full(*this);
  }
}

}  // namespace vornalite::serial
