#include <sys/stat.h>

#include <cstdlib>

#include "serial/device_path.h"

namespace vornalite::serial {
namespace {

// n of "COMn", or nothing when the name has another form.
std::optional<unsigned> ComNumber(std::string_view port) {
  if (port.size() < 4 || port.size() > 7) {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < 3; ++i) {
    const char c = port[i];
    const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (upper != "COM"[i]) {
      return std::nullopt;
    }
  }
  if (port[3] == '0') {
    return std::nullopt;
  }
  unsigned number = 0;
  for (char c : port.substr(3)) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    number = number * 10 + static_cast<unsigned>(c - '0');
  }
  return number;
}

}  // namespace

std::optional<std::string> ResolveDevicePath(std::string_view port) {
  if (port.find('/') != std::string_view::npos) {
    return std::string(port);
  }
  const std::optional<unsigned> number = ComNumber(port);
  if (!number) {
    return std::nullopt;
  }
  const std::string name = "COM" + std::to_string(*number);
  const char* directory = std::getenv("VORNALITE_PORTS");
  if (directory == nullptr || *directory == '\0') {
    return "/dev/ttyS" + std::to_string(*number - 1);
  }
  // Once a ports directory is in use, its entries are the only COM names: an
  // entry that vanished (its stand-in exited and took the link along) must
  // fail like a missing device, never reach whatever on-board port has the
  // number. lstat, not stat: a link whose target has gone is still the
  // configured device, and opening it fails the same way.
  const std::string entry = std::string(directory) + "/" + name;
  struct stat info {};
  if (::lstat(entry.c_str(), &info) != 0) {
    return std::nullopt;
  }
  return entry;
}

}  // namespace vornalite::serial
