/*
 * Reads the legacy one-line table into one satellite named after the file. Each line is split on
 * whitespace, and blank lines and lines whose first word starts with '#' are skipped. Every other
 * line must be an S or S2 line, which becomes a transponder with frequency, polarisation and
 * symbol rate. Fields after the fourth are counted but not read. Anything else throws with its
 * line number.
 */
#include <sstream>
#include <vector>

#include "lists/list_names.h"
#include "lists/list_readers.h"

namespace vornalite::lists {

SourceSatellite ReadLegacyTable(const std::string& file, const std::string& text) {
  SourceSatellite satellite;
  satellite.file = file;
  satellite.line = 1;
  satellite.name = SatelliteNameFromPath(file);
  std::istringstream lines(text);
  std::string raw;
  int number = 0;
  while (std::getline(lines, raw)) {
    ++number;
    std::istringstream words(raw);
    std::vector<std::string> fields;
    for (std::string word; words >> word;)
      fields.push_back(word);
    // front() on the first word is reached only when fields is non-empty, and a word from >> is
    // never empty.
    if (fields.empty() || fields.front().front() == '#')
      continue;
    // "S freq pol rate fec" and "S2 freq pol rate fec rolloff modulation [stream]".
    if (fields[0] != "S" && fields[0] != "S2")
      throw SourceError(file, number, "'" + fields[0] + "' is not a satellite line (S or S2)");
    // S takes 4 or 5 fields and S2 takes 4 to 8. For example, "S 12207000 H 27500000" has 4 fields
    // and passes.
    if (fields.size() < 4 || fields.size() > (fields[0] == "S" ? 5u : 8u))
      throw SourceError(file, number,
                        "expected '" + fields[0] + " FREQUENCY POLARISATION RATE ...'");
    SourceTransponder transponder;
    transponder.line = number;
    const auto frequency = ParseCount(fields[1]);
    const auto rate = ParseCount(fields[3]);
    if (!frequency || !rate)
      throw SourceError(file, number, "frequency and symbol rate must be whole numbers");
    SetFrequencyFromKhzField(transponder, *frequency);
    transponder.symbol_rate = *rate;
    // The polarisation must be a single upper-case letter. "h" or "Hor" throws.
    if (fields[2].size() != 1 || std::string_view("HVLR").find(fields[2][0]) == std::string::npos)
      throw SourceError(file, number, "polarisation '" + fields[2] + "' is none of H, V, L, R");
    transponder.polarisation = fields[2][0];
    satellite.transponders.push_back(transponder);
  }
  return satellite;
}

}  // namespace vornalite::lists
