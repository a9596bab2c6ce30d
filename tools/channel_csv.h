#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vornalite::tool {

// The channel list as stored, every column as it is, NULL kept apart from
// the empty text.
struct StoredTransponder {
  std::optional<std::string> name;
  std::optional<std::int64_t> frequency;
  std::optional<std::string> polarisation;
  std::optional<std::int64_t> symbolrate;
};

struct StoredSatellite {
  std::optional<std::string> name;
  std::vector<StoredTransponder> transponders;
};

// The first line of the CSV, which is also how import recognises it.
inline constexpr const char* kCsvHeader = "Satellite,Name,Frequency,Polarisation,Symbolrate";

// One line per transponder, in ID order; a satellite without transponders
// gets a line of its own with the four transponder fields empty. Texts are
// quoted, so an empty text ("") stays apart from NULL (nothing).
void WriteChannelCsv(const std::vector<StoredSatellite>& satellites, std::ostream& out);

// satellites.xml with frequencies in kHz and symbol rates in symbols/s.
void WriteSatellitesXml(const std::vector<StoredSatellite>& satellites, std::ostream& out);

}  // namespace vornalite::tool
