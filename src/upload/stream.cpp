#include "upload/stream.h"

#include <algorithm>

namespace vornalite::upload {
namespace {

constexpr std::uint8_t kSpace = 0x20;
constexpr std::size_t kTransponderNameWidth = 10;
constexpr std::size_t kPolarisationOffset = 10;
constexpr std::size_t kFrequencyOffset = 11;
constexpr std::size_t kSymbolrateOffset = 13;

// Cuts the text to the field and leaves the rest of the field as it is (spaces).
void CopyName(std::string_view name, Unit& unit, std::size_t width) {
  const std::size_t length = std::min(name.size(), width);
  for (std::size_t i = 0; i < length; ++i) {
    unit[i] = static_cast<std::uint8_t>(name[i]);
  }
}

// A number field has 16 bits; a larger or negative value keeps its low 16 bits
// (two's complement), low byte first.
void StoreLow16(std::int32_t value, Unit& unit, std::size_t offset) {
  const auto low16 = static_cast<std::uint16_t>(value);
  unit[offset] = static_cast<std::uint8_t>(low16 & 0xFFu);
  unit[offset + 1] = static_cast<std::uint8_t>(low16 >> 8u);
}

}  // namespace

const Unit UploadPreamble = {'U', 'U', 'U', 'U', 'U', 'U', 'U', 'U',
                             'U', 'U', 'U', 'U', 'U', 'Z', 'R', 'V'};

Unit EncodeSatelliteNameRecord(std::string_view name) {
  Unit unit;
  unit.fill(kSpace);
  CopyName(name, unit, unit.size());
  return unit;
}

Unit EncodeTransponderRecord(std::string_view name, std::string_view polarisation,
                             std::int32_t frequency, std::int32_t symbolrate) {
  Unit unit{};
  std::fill_n(unit.begin(), kTransponderNameWidth, kSpace);
  CopyName(name, unit, kTransponderNameWidth);
  // Exact and case-sensitive: anything but "Hor" counts as vertical.
  unit[kPolarisationOffset] = polarisation == "Hor" ? 0x01 : 0x00;
  StoreLow16(frequency, unit, kFrequencyOffset);
  StoreLow16(symbolrate, unit, kSymbolrateOffset);
  return unit;
}

}  // namespace vornalite::upload
