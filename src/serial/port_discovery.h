#pragma once

#include <string>
#include <vector>

namespace vornalite::serial {

// Where the kernel describes its devices and where their nodes live; tests
// point both at a tree of their own.
struct DiscoveryRoots {
  std::string sysfs = "/sys";
  std::string dev = "/dev";
};

// A serial device present on this machine.
struct FoundPort {
  std::string name;         // the kernel's name: "ttyUSB0"
  std::string device_path;  // its node under the dev root
  std::string by_id_path;   // its stable link under <dev>/serial/by-id, or empty
  std::string driver;       // "ftdi_sio", "cdc_acm", "serial8250"; may be empty
  // Of the USB device the port belongs to; all empty for other buses.
  std::string usb_vendor;   // "0403"
  std::string usb_product;  // "6001"
  std::string usb_serial;
  std::string product_name;  // "FT232R USB UART"
  std::string manufacturer;

  bool IsUsb() const noexcept { return !usb_vendor.empty(); }
  // What a port list names it by: "USB: FT232R USB UART (ttyUSB0)", or
  // "Serial: ttyS0" off USB.
  std::string Label() const;
  // The name to open it by: the by-id link, which keeps naming this adapter
  // whichever socket it is plugged into, else the device node.
  const std::string& PortName() const noexcept {
    return by_id_path.empty() ? device_path : by_id_path;
  }
};

// The serial devices that have hardware behind them, in natural order of
// their names (ttyS2 before ttyS10). On-board ports that the kernel reserves
// without a UART (a ttyS whose type reads 0) and virtual terminals (no
// device) are left out. A root that cannot be read gives no ports; never
// throws for what the tree holds.
std::vector<FoundPort> FindSerialPorts(const DiscoveryRoots& roots = {});

}  // namespace vornalite::serial
