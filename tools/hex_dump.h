#pragma once

#include <cstddef>
#include <string>

#include "upload/stream.h"

namespace vornalite::tool {

// One unit as a line in the style of "hexdump -C": offset, the 16 bytes in
// hex in two groups of eight, then the printable ASCII bytes between bars.
std::string HexDumpLine(std::size_t offset, const upload::Unit& unit);

}  // namespace vornalite::tool
