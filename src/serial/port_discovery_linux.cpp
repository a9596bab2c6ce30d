#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "serial/port_discovery.h"

namespace vornalite::serial {
namespace {

namespace fs = std::filesystem;

// Attributes are one short line; a longer file is not what we look for.
constexpr std::size_t kAttributeLimit = 256;

// The attribute's text without its line end, or empty when it is missing.
// Product names come from the device itself, so control characters are
// replaced before they can reach a terminal or a label.
std::string ReadAttribute(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in)
    return {};
  std::string text(kAttributeLimit, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\r'))
    text.pop_back();
  for (char& c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f)
      c = '?';
  }
  return text;
}

// A ttyS entry exists for every port number the kernel reserves; only those
// where a UART was detected have a type other than 0 (PORT_UNKNOWN).
bool IsReservedWithoutHardware(const std::string& name, const fs::path& entry) {
  return name.starts_with("ttyS") && ReadAttribute(entry / "type") == "0";
}

fs::path Canonical(const fs::path& path) {
  std::error_code error;
  fs::path result = fs::canonical(path, error);
  return error ? fs::path() : result;
}

// Fills in the USB device that the port's device belongs to: the nearest
// ancestor with a vendor ID (the interface and the port node lie below it).
void ReadUsbDevice(const fs::path& device, const fs::path& sysfs_root, FoundPort& port) {
  const std::string root = sysfs_root.string();
  for (fs::path dir = device; dir.has_relative_path() && dir.string().size() > root.size();
       dir = dir.parent_path()) {
    const std::string vendor = ReadAttribute(dir / "idVendor");
    if (vendor.empty())
      continue;
    port.usb_vendor = vendor;
    port.usb_product = ReadAttribute(dir / "idProduct");
    port.usb_serial = ReadAttribute(dir / "serial");
    port.product_name = ReadAttribute(dir / "product");
    port.manufacturer = ReadAttribute(dir / "manufacturer");
    return;
  }
}

// The by-id links udev made, each with the node it ends at.
std::vector<std::pair<fs::path, fs::path>> ByIdLinks(const fs::path& dev_root) {
  std::vector<std::pair<fs::path, fs::path>> links;
  std::error_code error;
  for (fs::directory_iterator it(dev_root / "serial" / "by-id", error), end; !error && it != end;
       it.increment(error)) {
    const fs::path target = Canonical(it->path());
    if (!target.empty())
      links.emplace_back(it->path(), target);
  }
  std::sort(links.begin(), links.end());
  return links;
}

std::string ByIdPath(const std::vector<std::pair<fs::path, fs::path>>& links,
                     const fs::path& node) {
  const fs::path target = Canonical(node);
  if (target.empty())
    return {};
  for (const auto& [link, link_target] : links) {
    if (link_target == target)
      return link.string();
  }
  return {};
}

// ttyS2 before ttyS10: the digits at the end compare as a number.
bool NaturalLess(std::string_view a, std::string_view b) {
  const auto split = [](std::string_view s) {
    std::size_t digits = s.size();
    while (digits > 0 && s[digits - 1] >= '0' && s[digits - 1] <= '9')
      --digits;
    return std::pair{s.substr(0, digits), s.substr(digits)};
  };
  const auto [a_stem, a_number] = split(a);
  const auto [b_stem, b_number] = split(b);
  if (a_stem != b_stem)
    return a_stem < b_stem;
  if (a_number.size() != b_number.size())
    return a_number.size() < b_number.size();
  return a_number < b_number;
}

}  // namespace

std::string FoundPort::Label() const {
  if (IsUsb()) {
    const std::string what = product_name.empty() ? usb_vendor + ":" + usb_product : product_name;
    return "USB: " + what + " (" + name + ")";
  }
  // The driver's name ("serial", "port", "serial8250") tells a user nothing.
  return "Serial: " + name;
}

std::vector<FoundPort> FindSerialPorts(const DiscoveryRoots& roots) {
  std::vector<FoundPort> ports;
  const fs::path sysfs_root = Canonical(roots.sysfs);
  if (sysfs_root.empty())
    return ports;
  const fs::path dev_root(roots.dev);
  const auto links = ByIdLinks(dev_root);
  std::error_code error;
  for (fs::directory_iterator it(sysfs_root / "class" / "tty", error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    // Virtual terminals, the console and pseudo-terminals have no device.
    const fs::path device = Canonical(it->path() / "device");
    if (device.empty() || IsReservedWithoutHardware(name, it->path()))
      continue;
    FoundPort port;
    port.name = name;
    port.device_path = (dev_root / name).string();
    port.by_id_path = ByIdPath(links, dev_root / name);
    port.driver = Canonical(device / "driver").filename().string();
    ReadUsbDevice(device, sysfs_root, port);
    ports.push_back(std::move(port));
  }
  std::sort(ports.begin(), ports.end(),
            [](const FoundPort& a, const FoundPort& b) { return NaturalLess(a.name, b.name); });
  return ports;
}

}  // namespace vornalite::serial
