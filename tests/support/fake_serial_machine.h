#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "support/temp_dir.h"

namespace vornalite::test {

// A sysfs and a /dev tree of real files and links, laid out as the kernel
// and udev lay them out, for port discovery to read: a USB FTDI adapter
// (ttyUSB0, with a by-id link), a CDC ACM device without serial number or
// product name (ttyACM0), a 16550 UART (ttyS0, type 4), a ttyS the kernel
// reserves without hardware (ttyS1, type 0) and a virtual terminal (tty0).
class FakeSerialMachine {
 public:
  static constexpr const char* kFtdiById = "usb-FTDI_FT232R_USB_UART_A1234567-if00-port0";

  FakeSerialMachine();

  const std::string& SysRoot() const { return sys_; }
  const std::string& DevRoot() const { return dev_; }
  std::string Dev(const std::string& name) const { return dev_ + "/" + name; }
  std::string Sys(const std::string& name) const { return sys_ + "/" + name; }

  // Files of one line each in the directory (made when missing).
  void Attributes(const std::string& dir,
                  std::initializer_list<std::pair<std::string, std::string>> values) const;
  // The class entry is a link to the port's own directory, which links to
  // device (none when empty, as for a virtual terminal); its node under the
  // dev root is an empty file.
  void TtyEntry(const std::string& name, const std::string& dir, const std::string& device) const;
  // Makes the node under the dev root a link to target, a pseudo-terminal's
  // slave say, so that opening the port reaches it.
  void LinkNode(const std::string& name, const std::string& target) const;

 private:
  void Driver(const std::string& dir, const std::string& bus, const std::string& driver) const;
  void ByIdLink(const std::string& link, const std::string& node) const;

  TempDir root_;
  std::string sys_ = root_.File("sys");
  std::string dev_ = root_.File("dev");
};

}  // namespace vornalite::test
