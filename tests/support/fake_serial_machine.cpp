/*
 * Builds the fake machine's sysfs and dev trees under one temporary root: the constructor calls
 * the helpers device by device, and each helper makes the directories it needs before the files or
 * links in them. Driver links a device directory to a driver directory under the bus tree.
 * TtyEntry links the class entry to the port directory, and that directory to its device. ByIdLink
 * adds a relative link under serial/by-id. The std::filesystem link calls throw when the link
 * already exists, so each name can be made only once per instance.
 */
#include "support/fake_serial_machine.h"

#include <filesystem>

#include "support/files.h"

namespace vornalite::test {

namespace fs = std::filesystem;

FakeSerialMachine::FakeSerialMachine() {
  // Only the dev root is made here; each helper makes the sysfs directories it needs as it goes.
  fs::create_directories(dev_);
  const std::string usb = "devices/pci0000:00/0000:00:14.0/usb1";
  Attributes(usb + "/1-2", {{"idVendor", "0403"},
                            {"idProduct", "6001"},
                            {"serial", "A1234567"},
                            {"product", "FT232R USB UART"},
                            {"manufacturer", "FTDI"}});
  // Both the interface directory and the ttyUSB0 directory below it get a driver link with the
  // same driver name, but on different buses, so they point to two different directories under
  // bus.
  Driver(usb + "/1-2/1-2:1.0", "usb", "ftdi_sio");
  Driver(usb + "/1-2/1-2:1.0/ttyUSB0", "usb-serial", "ftdi_sio");
  // The port's tty directory lies under the usb-serial directory, and its device link points one
  // level up, at that directory.
  TtyEntry("ttyUSB0", usb + "/1-2/1-2:1.0/ttyUSB0/tty/ttyUSB0", usb + "/1-2/1-2:1.0/ttyUSB0");
  ByIdLink(kFtdiById, "ttyUSB0");

  // An ACM port hangs directly off its USB interface.
  Attributes(usb + "/1-3", {{"idVendor", "2341"}, {"idProduct", "0043"}});
  Driver(usb + "/1-3/1-3:1.0", "usb", "cdc_acm");
  // Unlike ttyUSB0, the device link goes straight to the USB interface, and the USB device has no
  // serial, product or manufacturer attribute.
  TtyEntry("ttyACM0", usb + "/1-3/1-3:1.0/tty/ttyACM0", usb + "/1-3/1-3:1.0");

  Driver("devices/pnp0/00:04", "pnp", "serial");
  TtyEntry("ttyS0", "devices/pnp0/00:04/tty/ttyS0", "devices/pnp0/00:04");
  // The type attribute sits in the port's own tty directory, beside its device link, which is how
  // the 4 of ttyS0 and the 0 of ttyS1 can be told apart.
  Attributes("devices/pnp0/00:04/tty/ttyS0", {{"type", "4"}});
  Driver("devices/platform/serial8250", "platform", "serial8250");
  TtyEntry("ttyS1", "devices/platform/serial8250/tty/ttyS1", "devices/platform/serial8250");
  Attributes("devices/platform/serial8250/tty/ttyS1", {{"type", "0"}});

  // An empty device leaves the port directory without a device link.
  TtyEntry("tty0", "devices/virtual/tty/tty0", "");
}

void FakeSerialMachine::Attributes(
    const std::string& dir,
    std::initializer_list<std::pair<std::string, std::string>> values) const {
  // Each value gets a trailing newline, as a sysfs attribute reads.
  fs::create_directories(Sys(dir));
  for (const auto& [name, value] : values)
    WriteFileBytes(Sys(dir) + "/" + name, value + "\n");
}

void FakeSerialMachine::Driver(const std::string& dir, const std::string& bus,
                               const std::string& driver) const {
  const std::string target = Sys("bus/" + bus + "/drivers/" + driver);
  fs::create_directories(target);
  fs::create_directories(Sys(dir));
  // The target is absolute, so the link resolves wherever the temporary root lies.
  fs::create_directory_symlink(target, Sys(dir) + "/driver");
}

void FakeSerialMachine::TtyEntry(const std::string& name, const std::string& dir,
                                 const std::string& device) const {
  fs::create_directories(Sys(dir));
  fs::create_directories(Sys("class/tty"));
  fs::create_directory_symlink(Sys(dir), Sys("class/tty/" + name));
  if (!device.empty())
    fs::create_directory_symlink(Sys(device), Sys(dir) + "/device");
  // The node is a plain empty file until LinkNode replaces it with a link.
  WriteFileBytes(Dev(name), "");
}

void FakeSerialMachine::LinkNode(const std::string& name, const std::string& target) const {
  // fs::remove returns false instead of throwing when there is no node, so a name with no node can
  // be linked too.
  fs::remove(Dev(name));
  fs::create_symlink(target, Dev(name));
}

void FakeSerialMachine::ByIdLink(const std::string& link, const std::string& node) const {
  fs::create_directories(Dev("serial/by-id"));
  // The target is relative: from dev/serial/by-id, ../../ttyUSB0 reaches dev/ttyUSB0, wherever the
  // dev root is.
  fs::create_symlink("../../" + node, Dev("serial/by-id/" + link));
}

}  // namespace vornalite::test
