#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/error.h"
#include "lists/channel_csv.h"

namespace vornalite::lists {

// One transponder as a source file lists it, in the units of the source
// formats (kHz, symbols/s), before it is checked against what the channel
// list can hold.
struct SourceTransponder {
  int line = 0;  // where the entry stands, for the report
  std::int64_t frequency_khz = 0;
  // The file gave a number in MHz where kHz belonged; the value above is
  // already converted.
  bool frequency_was_mhz = false;
  // 'H', 'V', 'L' or 'R'; none for a stored NULL (CSV only).
  std::optional<char> polarisation;
  std::int64_t symbol_rate = 0;  // symbols per second
  // Only CSV carries names of its own (a NULL name stays NULL); the other
  // formats get a name made from frequency and polarisation.
  bool has_own_name = false;
  std::optional<std::string> own_name;
  // A row of the channel list's own CSV: stored exactly as it stands, with
  // none of the checks, conversions or names above, so that an exported list
  // comes back whole (NULLs and values the grid would refuse included).
  std::optional<StoredTransponder> exact;
};

// One satellite with its transponders, as read from one file or one <sat>.
struct SourceSatellite {
  std::string file;
  int line = 0;
  std::optional<std::string> name;  // already fitted to the column
  std::vector<SourceTransponder> transponders;
  // A CSV row may list a satellite without transponders; it is kept so that
  // an exported list comes back whole. Satellites of the other formats are
  // only added when at least one of their transponders is.
  bool keep_when_empty = false;
  // The ID the satellite had where the CSV came from; kept when it is free.
  std::optional<std::int64_t> id;
  // False for the transponders of a CSV whose satellite ID names no
  // satellite: they are stored under that ID (or none) without one.
  bool listed = true;
};

// A malformed source file: the message names the file and the line.
inline Error SourceError(const std::string& file, int line, const std::string& what) {
  return Error(file + ":" + std::to_string(line) + ": " + what);
}

// Parses an unsigned decimal number as a whole field ("12207000"); nullopt
// for anything else, including an overflow.
std::optional<std::int64_t> ParseCount(std::string_view text);

// A frequency field that the formats give in kHz. No satellite transponder
// sits below 100 MHz, so a smaller number is a slip into MHz and is read as
// such (and flagged), rather than dropped or stored a thousand times too low.
void SetFrequencyFromKhzField(SourceTransponder& transponder, std::int64_t value);

}  // namespace vornalite::lists
