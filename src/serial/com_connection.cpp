#include <memory>
#include <mutex>
#include <utility>

#include "serial/com_error.h"
#include "serial/com_line_settings.h"
#include "serial/com_port.h"
#include "serial/com_system_error.h"
#include "serial/com_thread.h"

namespace vornalite::serial {

void TCustomComPort::OpenPort() {
  if (open_) {
    return;
  }
  // The previous watch must be gone before the device opens again under it.
  ReapEndedMonitoring();
  DoBeforeOpen();
  OpenDevice();
  open_ = true;
  try {
    ApplySettings();
    // Inside the set-up: a port that cannot be watched as its Events ask is
    // closed again rather than left open and silently unwatched.
    monitoring_ = false;
    if (!events_.empty()) {
      StartMonitoring();
    }
  } catch (...) {
    CloseDevice();
    open_ = false;
    throw;
  }
  DoAfterOpen();
  // Each state is read afresh: a handler of the previous one may have changed
  // the line. A failed read leaves the port open and skips the rest.
  DoCTSChange(ReadLineSignals().Contains(LineSignal::lsCTS));
  DoDSRChange(ReadLineSignals().Contains(LineSignal::lsDSR));
  DoRLSDChange(ReadLineSignals().Contains(LineSignal::lsRLSD));
}

void TCustomComPort::ClosePort() {
  // A handler that the close itself runs (a pending delivery) may close the
  // port again; that close must not pull the device from under this one.
  if (!open_ || closing_) {
    ReapEndedMonitoring();
    return;
  }
  // The lines are reported off as the port lets go of them, not read: the
  // device may be the reason for closing.
  DoCTSChange(false);
  DoDSRChange(false);
  DoRLSDChange(false);
  DoBeforeClose();
  closing_ = true;
  try {
    AbortTransfers();
    if (monitoring_) {
      StopMonitoring();
      monitoring_ = false;
    }
    // Waits for transfers of other threads, which the abort has ended.
    CloseDevice();
  } catch (...) {
    closing_ = false;
    throw;
  }
  open_ = false;
  closing_ = false;
  DoAfterClose();
}

void TCustomComPort::StartMonitoring() {
  // The queue is taken now: a new one set while open waits for the next open,
  // as Events does.
  std::shared_ptr<PortNotifier> notifier;
  if (sync_method_ == TSyncMethod::smWindowSync) {
    notifier = std::make_shared<PortNotifier>(PortNotifier{*this});
  }
  thread_ = std::make_unique<TComThread>(*this, deliveries_, notifier);
  notifier_ = std::move(notifier);
  monitoring_ = true;
  // Only now: a handler on that thread (smNone) may close the port and so
  // use what was just set.
  thread_->Start();
}

void TCustomComPort::StopMonitoring() noexcept {
  if (thread_ && thread_->IsCurrentThread()) {
    // A handler on the monitoring thread closes the port (smNone): the watch
    // is ended here, and the thread runs out once the handler returns.
    thread_->EndFromWithin();
    ended_thread_ = std::move(thread_);
  } else {
    thread_.reset();
  }
  notifier_.reset();
}

void TCustomComPort::ReapEndedMonitoring() noexcept {
  if (ended_thread_ && !ended_thread_->IsCurrentThread()) {
    ended_thread_.reset();
  }
}

bool TCustomComPort::WatchingLineEvents() const noexcept {
  return thread_ && thread_->Running();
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
  const std::unique_lock alone(device_mutex_);
  WithPortError(port_error::kOpenFailed, [this] { line_.Open(port_); });
}

void TCustomComPort::CloseDevice() {
  const std::unique_lock alone(device_mutex_);
  line_.Close();
}

}  // namespace vornalite::serial
