/*
 * Formats one unit as a hexdump -C style line. An extra space follows the eighth byte, and bytes
 * 0x20 to 0x7e print as themselves, the rest as dots.
 */
#include "hex_dump.h"

#include <cstdio>

namespace vornalite::tool {

std::string HexDumpLine(std::size_t offset, const upload::Unit& unit) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08zx ", offset);
  std::string line = buf;
  for (std::size_t i = 0; i < unit.size(); ++i) {
    if (i == 8)
      line += ' ';
    std::snprintf(buf, sizeof buf, " %02x", unit[i]);
    line += buf;
  }
  line += "  |";
  for (std::uint8_t byte : unit)
    line += (byte >= 0x20 && byte < 0x7f) ? static_cast<char>(byte) : '.';
  line += '|';
  return line;
}

}  // namespace vornalite::tool
