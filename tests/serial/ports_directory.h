#pragma once

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "serial/com_port.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace vornalite::serial {

// Points VORNALITE_PORTS at a fresh directory for the life of the object, so
// that "COMn" names resolve to links made in it, and restores the variable.
class PortsDirectory {
 public:
  PortsDirectory() = default;
  PortsDirectory(const PortsDirectory&) = delete;
  PortsDirectory& operator=(const PortsDirectory&) = delete;

  const std::string& path() const { return dir_.path(); }
  std::string Entry(const std::string& name) const { return dir_.File(name); }
  void Link(const std::string& name, const std::string& target) const {
    if (::symlink(target.c_str(), Entry(name).c_str()) != 0) {
      throw std::runtime_error("symlink failed");
    }
  }

 private:
  test::TempDir dir_;
  test::ScopedEnv variable_{"VORNALITE_PORTS", dir_.path()};
};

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
