#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/tables.h"

namespace vornalite::lists {

// Column widths in characters: the satellite name column, the transponder
// name column, and the part of a transponder name that the device shows.
inline constexpr std::size_t kSatelliteNameWidth = db::kSatelliteNameWidth;
inline constexpr std::size_t kTransponderNameWidth = db::kTransponderNameWidth;
inline constexpr std::size_t kDeviceTransponderNameWidth = db::kTransponderEntryWidth;

// Fits a satellite name such as "TurkmenlemMonacoSat-52.0E" or
// "Turksat 3A/4A (42.0E)" into the column. The orbital position at the end
// tells satellites apart best, so it is kept whole and the front is cut:
// "TurkmenlemM-52.0E" is too long, "Turkmenlem-52.0E" fits. A position in
// front, as satellites.xml writes it, stays in front with the whole words
// that fit after it ("13.0E Hot Bird 13B/13C/13E" -> "13.0E Hot Bird"); a
// first word too long for the room left is cut. A name without a position
// keeps its whole words the same way.
std::string FitSatelliteName(std::string_view name);

// The satellite name a scan-table file stands for: its file name, fitted.
// Throws vornalite::Error when the file name is not UTF-8.
std::string SatelliteNameFromPath(std::string_view path);

// The orbital position at the end of a satellite name in tenths of a degree,
// east positive ("Turksat-42.0E" -> 420, "Hispasat-30.0W" -> -300); nullopt
// when the name ends in none.
std::optional<int> PositionFromName(std::string_view name);

// A transponder name a user finds on a receiver's list: "12207 H", or
// "12207" without a polarisation. Always within the device's ten characters.
std::string TransponderName(std::int64_t frequency_mhz, std::optional<char> polarisation);

}  // namespace vornalite::lists
