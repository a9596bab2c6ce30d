// Port discovery over a tree of real files and links laid out as the kernel
// and udev lay out /sys and /dev.
#include "serial/port_discovery.h"

#include <gtest/gtest.h>

#include "support/fake_serial_machine.h"
#include "support/temp_dir.h"

namespace vornalite::test {
namespace {

using serial::FoundPort;

// The sys root comes first and the dev root second, both from the machine's tree.
serial::DiscoveryRoots Roots(const FakeSerialMachine& machine) {
  return {machine.SysRoot(), machine.DevRoot()};
}

// Keeps the order FindSerialPorts returned, so tests can compare it.
std::vector<std::string> Names(const std::vector<FoundPort>& ports) {
  std::vector<std::string> names;
  for (const FoundPort& port : ports)
    names.push_back(port.name);
  return names;
}

TEST(PortDiscoveryTest, FindsThePortsWithHardwareInNaturalOrder) {
  FakeSerialMachine machine;
  // The machine already has ttyACM0, ttyS0 and ttyUSB0. These extras show that names sort by
  // prefix and then by number value, so ttyUSB2 comes before ttyUSB10.
  machine.TtyEntry("ttyUSB10", "devices/x/ttyUSB10", "devices/x");
  machine.TtyEntry("ttyUSB2", "devices/y/ttyUSB2", "devices/y");
  EXPECT_EQ(Names(serial::FindSerialPorts(Roots(machine))),
            (std::vector<std::string>{"ttyACM0", "ttyS0", "ttyUSB0", "ttyUSB2", "ttyUSB10"}));
}

TEST(PortDiscoveryTest, DescribesEachPortFromItsDeviceAndTheUsbDeviceAboveIt) {
  FakeSerialMachine machine;
  const std::vector<FoundPort> ports = serial::FindSerialPorts(Roots(machine));
  ASSERT_EQ(ports.size(), 3u);

  const FoundPort& acm = ports[0];
  EXPECT_EQ(acm.driver, "cdc_acm");
  EXPECT_EQ(acm.usb_vendor, "2341");
  EXPECT_EQ(acm.usb_product, "0043");
  EXPECT_EQ(acm.usb_serial, "");
  // With no product name, the label falls back to vendor:product.
  EXPECT_EQ(acm.Label(), "USB: 2341:0043 (ttyACM0)");
  // No by-id link exists for this port, so PortName is its device node.
  EXPECT_EQ(acm.by_id_path, "");
  EXPECT_EQ(acm.PortName(), machine.Dev("ttyACM0"));

  const FoundPort& uart = ports[1];
  EXPECT_EQ(uart.driver, "serial");
  EXPECT_FALSE(uart.IsUsb());
  EXPECT_EQ(uart.Label(), "Serial: ttyS0");
  EXPECT_EQ(uart.PortName(), machine.Dev("ttyS0"));

  const FoundPort& ftdi = ports[2];
  EXPECT_EQ(ftdi.driver, "ftdi_sio");
  EXPECT_EQ(ftdi.usb_vendor, "0403");
  EXPECT_EQ(ftdi.usb_product, "6001");
  EXPECT_EQ(ftdi.usb_serial, "A1234567");
  EXPECT_EQ(ftdi.manufacturer, "FTDI");
  // A product name, when present, makes the label.
  EXPECT_EQ(ftdi.Label(), "USB: FT232R USB UART (ttyUSB0)");
  EXPECT_EQ(ftdi.device_path, machine.Dev("ttyUSB0"));
  EXPECT_EQ(ftdi.by_id_path,
            machine.Dev(std::string("serial/by-id/") + FakeSerialMachine::kFtdiById));
  // With a by-id link, PortName prefers it to the node.
  EXPECT_EQ(ftdi.PortName(), ftdi.by_id_path);
}

TEST(PortDiscoveryTest, AProductNameWithControlCharactersCannotReachATerminal) {
  FakeSerialMachine machine;
  // Overwrites the product attribute of the USB device above ttyUSB0, the third port found.
  machine.Attributes("devices/pci0000:00/0000:00:14.0/usb1/1-2", {{"product", "Evil\x1b]0;x\x07"}});
  const std::vector<FoundPort> ports = serial::FindSerialPorts(Roots(machine));
  ASSERT_EQ(ports.size(), 3u);
  // Each control character became '?', and the rest was kept.
  EXPECT_EQ(ports[2].product_name, "Evil?]0;x?");
}

TEST(PortDiscoveryTest, MissingRootsFindNothing) {
  TempDir empty;
  // Missing roots yield an empty list rather than an error.
  EXPECT_TRUE(serial::FindSerialPorts({empty.File("sys"), empty.File("dev")}).empty());
  FakeSerialMachine machine;
  // Without udev's links the ports are still found, by their nodes.
  const std::vector<FoundPort> ports =
      serial::FindSerialPorts({machine.SysRoot(), empty.File("dev")});
  ASSERT_EQ(ports.size(), 3u);
  EXPECT_EQ(ports[2].by_id_path, "");
  // The name is built from the dev root although no node exists there.
  EXPECT_EQ(ports[2].PortName(), empty.File("dev") + "/ttyUSB0");
}

}  // namespace
}  // namespace vornalite::test
