#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vornalite::lists {

// The channel list as stored, every column as it is, NULL kept apart from
// the empty text.
struct StoredTransponder {
  std::optional<std::int64_t> id;
  std::optional<std::string> name;
  std::optional<std::int64_t> frequency;
  std::optional<std::string> polarisation;
  std::optional<std::int64_t> symbolrate;
};

// A satellite of Satalites, or (listed false) the transponders whose SatID
// names no satellite, under that SatID or none: the upload sends those too.
struct StoredSatellite {
  std::optional<std::int64_t> id;
  bool listed = true;
  std::optional<std::string> name;
  std::vector<StoredTransponder> transponders;
};

// The first line of the CSV, which is also how import recognises it. Each
// satellite has a line of its own (its ID and name, the transponder fields
// empty), and each transponder a line with its satellite's ID and its own ID;
// so a transponder whose satellite ID names no satellite has its place too.
inline constexpr const char* kCsvHeader =
    "SatID,Satellite,ID,Name,Frequency,Polarisation,Symbolrate";
// The CSV of earlier versions, without IDs: one line per transponder under
// its satellite's name. Import still reads it.
inline constexpr const char* kNameOnlyCsvHeader =
    "Satellite,Name,Frequency,Polarisation,Symbolrate";

// The list in the order of the upload: by satellite ID, each satellite's
// transponders by ID. Texts are quoted, so an empty text ("") stays apart
// from NULL (nothing). A transponder with no ID and nothing else would read
// back as a satellite's line, so it is written with the ID the list gives it
// on import: one past the highest of its satellite.
void WriteChannelCsv(const std::vector<StoredSatellite>& satellites, std::ostream& out);

// satellites.xml with frequencies in kHz and symbol rates in symbols/s. The
// format has no place for transponders without a satellite; they are left out.
void WriteSatellitesXml(const std::vector<StoredSatellite>& satellites, std::ostream& out);

}  // namespace vornalite::lists
