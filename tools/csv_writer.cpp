/*
 * Writes satellites as CSV with the shared header and CRLF line ends. A satellite without
 * transponders gets one row with only its name, and an absent value becomes an empty field, which
 * the reader takes back as absent.
 */
#include <csv.h>

#include "channel_csv.h"

namespace vornalite::tool {
namespace {

// A text quoted by the library (doubling quotes inside); NULL as nothing.
void WriteText(const std::optional<std::string>& text, std::ostream& out) {
  if (!text)
    return;
  // The worst case is every character a quote, doubled, plus the two enclosing quotes, so 2n + 2
  // bytes. The string is then cut to the length csv_write returns.
  std::string quoted(text->size() * 2 + 2, '\0');
  quoted.resize(csv_write(quoted.data(), quoted.size(), text->data(), text->size()));
  out << quoted;
}

void WriteNumber(const std::optional<std::int64_t>& number, std::ostream& out) {
  if (number)
    out << *number;
}

}  // namespace

void WriteChannelCsv(const std::vector<StoredSatellite>& satellites, std::ostream& out) {
  out << kCsvHeader << "\r\n";
  for (const StoredSatellite& satellite : satellites) {
    if (satellite.transponders.empty()) {
      WriteText(satellite.name, out);
      out << ",,,,\r\n";
    }
    for (const StoredTransponder& transponder : satellite.transponders) {
      WriteText(satellite.name, out);
      out << ',';
      WriteText(transponder.name, out);
      out << ',';
      WriteNumber(transponder.frequency, out);
      out << ',';
      WriteText(transponder.polarisation, out);
      out << ',';
      WriteNumber(transponder.symbolrate, out);
      out << "\r\n";
    }
  }
}

}  // namespace vornalite::tool
