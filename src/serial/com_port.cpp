#include "serial/com_port.h"

#include <system_error>
#include <utility>

#include "serial/com_error.h"
#include "serial/com_line_settings.h"

namespace vornalite::serial {
namespace {

// Runs a line operation and reports its system failure as the port's error
// with the given code.
template <class Operation>
void WithPortError(std::int32_t port_error_code, Operation&& operation) {
  try {
    std::forward<Operation>(operation)();
  } catch (const std::system_error& error) {
    throw EComPort(port_error_code, error.code().value());
  }
}

}  // namespace

TCustomComPort::TCustomComPort(std::string name) : name_(std::move(name)) {}

TCustomComPort::~TCustomComPort() {
  try {
    ClosePort();
  } catch (...) {
    // Nothing can report it now; the line releases the device below.
  }
}

void TCustomComPort::BeginLoading() noexcept {
  loading_ = true;
  connect_when_loaded_ = open_;
}

void TCustomComPort::Loaded(const ExceptionHandler& handle_exception) {
  loading_ = false;
  if (!connect_when_loaded_ || open_) {
    return;
  }
  try {
    OpenPort();
  } catch (...) {
    if (handle_exception) {
      handle_exception(std::current_exception());
    }
  }
}

// ---- Settings

void TCustomComPort::SetConnected(bool value) {
  if (loading_) {
    connect_when_loaded_ = value;
    return;
  }
  if (value == open_) {
    return;
  }
  if (value) {
    OpenPort();
  } else {
    ClosePort();
  }
}

void TCustomComPort::SetBaudRate(TBaudRate value) {
  if (value == baud_rate_) {
    return;
  }
  baud_rate_ = value;
  ApplyLineSettings();
}

void TCustomComPort::SetCustomBaudRate(std::int32_t value) {
  if (value == custom_baud_rate_) {
    return;
  }
  custom_baud_rate_ = value;
  ApplyLineSettings();
}

void TCustomComPort::SetPort(const std::string& value) {
  if (value == port_) {
    return;
  }
  port_ = value;
  if (CanApply()) {
    ClosePort();
    OpenPort();
  }
}

void TCustomComPort::SetParity(const TComParity& value) {
  parity_.Assign(value);
  ApplyLineSettings();
}

void TCustomComPort::SetStopBits(TStopBits value) {
  if (value == stop_bits_) {
    return;
  }
  stop_bits_ = value;
  ApplyLineSettings();
}

void TCustomComPort::SetDataBits(TDataBits value) {
  if (value == data_bits_) {
    return;
  }
  data_bits_ = value;
  ApplyLineSettings();
}

void TCustomComPort::SetDiscardNull(bool value) {
  if (value == discard_null_) {
    return;
  }
  discard_null_ = value;
  ApplyLineSettings();
}

void TCustomComPort::SetEventChar(char value) {
  if (value == event_char_) {
    return;
  }
  event_char_ = value;
  ApplyLineSettings();
}

void TCustomComPort::SetBuffer(const TComBuffer& value) {
  buffer_.Assign(value);
  ApplyQueueSizes();
}

void TCustomComPort::SetFlowControl(const TComFlowControl& value) {
  flow_control_.Assign(value);
  ApplyLineSettings();
}

void TCustomComPort::SetTimeouts(const TComTimeouts& value) {
  timeouts_.Assign(value);
  ApplyTimeoutSettings();
}

void TCustomComPort::SetSyncMethod(TSyncMethod value) {
  if (value == sync_method_) {
    return;
  }
  if (CanApply()) {
    throw EComPort(port_error::kChangeWhileConnected);
  }
  sync_method_ = value;
}

// ---- Connection

void TCustomComPort::OpenPort() {
  if (open_) {
    return;
  }
  OpenDevice();
  open_ = true;
  try {
    ApplySettings();
  } catch (...) {
    CloseDevice();
    open_ = false;
    throw;
  }
}

void TCustomComPort::ClosePort() {
  if (!open_) {
    return;
  }
  CloseDevice();
  open_ = false;
}

void TCustomComPort::ApplySettings() {
  ApplyQueueSizes();
  ApplyLineSettings();
  ApplyTimeoutSettings();
}

void TCustomComPort::ApplyLineSettings() {
  if (!CanApply()) {
    return;
  }
  WithPortError(port_error::kLineSettingsFailed,
                [this] { line_.ApplySettings(BuildLineSettings(*this)); });
}

void TCustomComPort::ApplyTimeoutSettings() {
  if (!CanApply()) {
    return;
  }
  WithPortError(port_error::kTimeoutsFailed,
                [this] { line_.SetTimeouts(BuildLineTimeouts(timeouts_)); });
}

void TCustomComPort::ApplyQueueSizes() {
  if (!CanApply()) {
    return;
  }
  WithPortError(port_error::kQueueSizesFailed,
                [this] { line_.SetQueueSizes(buffer_.InputSize(), buffer_.OutputSize()); });
}

void TCustomComPort::OpenDevice() {
  WithPortError(port_error::kOpenFailed, [this] { line_.Open(port_); });
}

void TCustomComPort::CloseDevice() {
  line_.Close();
}

// ---- Notification calls

void TCustomComPort::DoAfterClose() {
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
