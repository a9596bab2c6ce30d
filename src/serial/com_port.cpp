/*
 * Covers construction, destruction, loading and the property setters of the port component. Each
 * setter ignores an equal value, stores the new one and calls the matching Apply, which reaches
 * the device only while the port is open and not loading. BeginLoading and Loaded bracket the
 * reading of stored settings and defer the effect of Connected until the end. The destructor tears
 * down in guarded steps, so one failure does not stop the device's release.
 */
#include "serial/com_port.h"

#include <memory>
#include <utility>

#include "serial/com_error.h"
#include "serial/com_thread.h"

namespace vornalite::serial {

TCustomComPort::TCustomComPort(std::string name)
    : name_(std::move(name)), deliveries_(std::make_shared<PlainDeliveryQueue>()) {}

TCustomComPort::~TCustomComPort() {
  try {
    ClosePort();
  } catch (...) {
    // Nothing can report it now; what the close left undone follows.
  }
  // This keeps new transfers refused for the rest of the teardown, even when ClosePort threw
  // before its own abort.
  closing_ = true;
  try {
    AbortTransfers();
  } catch (...) {
    // Closed already, or nothing runs that an abort could end.
  }
  // Stops a watch that a failed close left running.
  if (monitoring_) {
    StopMonitoring();
    monitoring_ = false;
  }
  // A watch ended by its own handler is waited for here, whether or not the close succeeded.
  ReapEndedMonitoring();
  try {
    CloseDevice();
  } catch (...) {
    // The line releases the device when it goes, just after this.
  }
}

void TCustomComPort::BeginLoading() noexcept {
  loading_ = true;
  // Records the current open state, so a load that never sets Connected keeps it.
  connect_when_loaded_ = open_;
}

void TCustomComPort::Loaded(const ExceptionHandler& handle_exception) {
  loading_ = false;
  // The port is opened only when the loaded value is true and it is closed. An already open port
  // stays open, and a loaded false does not close it.
  if (!connect_when_loaded_ || open_) {
    return;
  }
  try {
    OpenPort();
  } catch (...) {
    // Without a handler, the failure is dropped and the port stays closed.
    if (handle_exception) {
      handle_exception(std::current_exception());
    }
  }
}

// ---- Settings

void TCustomComPort::SetConnected(bool value) {
  // While loading, the device is left alone and only the wish is stored; Connected reports that
  // stored wish.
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
  // A closed port keeps the name for its next open. An open one closes and reopens, running every
  // open and close notification.
  if (CanApply()) {
    ClosePort();
    OpenPort();
  }
}

void TCustomComPort::SetParity(const TComParity& value) {
  // Equal values are not skipped here, so even an identical group is resent while the port is
  // open.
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
  // The check comes before storing, so a refused change leaves the old method in place.
  if (CanApply()) {
    throw EComPort(port_error::kChangeWhileConnected);
  }
  sync_method_ = value;
}

void TCustomComPort::SetDeliveries(std::shared_ptr<DeliveryQueue> queue) {
  // A null queue is replaced by a fresh plain queue, keeping Deliveries non-null.
  deliveries_ = queue ? std::move(queue) : std::make_shared<PlainDeliveryQueue>();
}

}  // namespace vornalite::serial
