#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vornalite::serial {

// The device behind a port name. A name containing "/" is a path as it
// stands. "COMn" (n from 1, letters in any case) is the entry "COMn" of the
// directory named by the environment variable VORNALITE_PORTS (a link to a USB
// adapter or a pseudo-terminal, say), and names no device when that entry is
// missing; only while the variable is unset or empty is it the n-th on-board
// port /dev/ttyS<n-1>. Any other name names no device.
std::optional<std::string> ResolveDevicePath(std::string_view port);

}  // namespace vornalite::serial
