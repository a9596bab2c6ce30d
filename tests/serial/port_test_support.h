#pragma once

#include <gtest/gtest.h>

#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "serial/com_error.h"
#include "serial/com_port.h"
#include "serial/serial_line.h"

namespace vornalite::serial {

// The EComPort that operation raises; a test failure when it raises none.
template <class Operation>
EComPort ErrorOf(Operation&& operation) {
  try {
    operation();
  } catch (const EComPort& error) {
    return error;
  }
  ADD_FAILURE() << "no EComPort was raised";
  return EComPort(0);
}

// Whether some other owner could take the device now.
inline bool IsFree(const std::string& port) {
  SerialLine probe;
  try {
    probe.Open(port);
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

// Records the notifications of opening and closing, in the order they come.
class NotificationLog {
 public:
  void Attach(TCustomComPort& port) {
    port.OnBeforeOpen = Note("BeforeOpen");
    port.OnAfterOpen = Note("AfterOpen");
    port.OnBeforeClose = Note("BeforeClose");
    port.OnAfterClose = Note("AfterClose");
    port.OnCTSChange = Signal("CTS");
    port.OnDSRChange = Signal("DSR");
    port.OnRLSDChange = Signal("RLSD");
  }
  // What came since the previous call.
  std::vector<std::string> Take() { return std::exchange(seen_, {}); }

 private:
  TNotifyEvent Note(const char* name) {
    return [this, name](TCustomComPort&) { seen_.emplace_back(name); };
  }
  TComSignalEvent Signal(const char* name) {
    return [this, name](TCustomComPort&, bool on) {
      seen_.push_back(std::string(name) + (on ? " on" : " off"));
    };
  }

  std::vector<std::string> seen_;
};

using Notes = std::vector<std::string>;

inline const Notes kOpenNotes = {"BeforeOpen", "AfterOpen", "CTS off", "DSR off", "RLSD off"};
inline const Notes kCloseNotes = {"CTS off", "DSR off", "RLSD off", "BeforeClose", "AfterClose"};

}  // namespace vornalite::serial
