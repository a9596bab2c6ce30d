#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vornalite::upload {

// Every unit of the upload stream, header and records alike, is 16 bytes.
inline constexpr std::size_t kUnitSize = 16;
using Unit = std::array<std::uint8_t, kUnitSize>;

// The synchronisation header "UUUUUUUUUUUUUZRV".
extern const Unit UploadPreamble;

// name: 8-bit (Windows-1254) text, possibly empty. First 16 bytes, padded
// with spaces; no terminator.
Unit EncodeSatelliteNameRecord(std::string_view name);

// name, polarisation: 8-bit texts, possibly empty (NULL given as empty).
// frequency, symbolrate: NULL given as 0; the low 16 bits go out little-endian.
Unit EncodeTransponderRecord(std::string_view name, std::string_view polarisation,
                             std::int32_t frequency, std::int32_t symbolrate);

}  // namespace vornalite::upload
