/*
 * Writes the stored channel list as CSV with CRLF line ends. It writes the header, then for each
 * satellite a row of its id and name when it is listed, then one row per transponder. A
 * transponder row holds the satellite id, an empty column, then the transponder's id, name,
 * frequency, polarisation and symbol rate. An absent optional value becomes an empty field. A
 * transponder with every field absent gets an id above the highest in its satellite.
 */
#include <csv.h>

#include <algorithm>

#include "lists/channel_csv.h"

namespace vornalite::lists {
namespace {

// A text quoted by the library (doubling quotes inside); NULL as nothing.
void WriteText(const std::optional<std::string>& text, std::ostream& out) {
  if (!text)
    return;
  // Room for the worst case: every character a quote that is doubled, plus the two enclosing
  // quotes. For example, a"b (3 bytes) becomes "a""b" (6 bytes) in an 8-byte buffer. The resize
  // trims to the length csv_write returns.
  std::string quoted(text->size() * 2 + 2, '\0');
  quoted.resize(csv_write(quoted.data(), quoted.size(), text->data(), text->size()));
  out << quoted;
}

void WriteNumber(const std::optional<std::int64_t>& number, std::ostream& out) {
  if (number)
    out << *number;
}

bool HoldsNothing(const StoredTransponder& transponder) {
  return !transponder.id && !transponder.name && !transponder.frequency &&
         !transponder.polarisation && !transponder.symbolrate;
}

}  // namespace

void WriteChannelCsv(const std::vector<StoredSatellite>& satellites, std::ostream& out) {
  out << kCsvHeader << "\r\n";
  for (const StoredSatellite& satellite : satellites) {
    if (satellite.listed) {
      WriteNumber(satellite.id, out);
      out << ',';
      WriteText(satellite.name, out);
      // A satellite row leaves the five transponder columns empty.
      out << ",,,,,\r\n";
    }
    // This is found before any row is written, so fresh ids go after every existing one and an
    // absent id counts as 0. For example, ids 3 and 7 plus two empty transponders give 8 and 9.
    std::int64_t highest_id = 0;
    for (const StoredTransponder& transponder : satellite.transponders)
      highest_id = std::max(highest_id, transponder.id.value_or(0));
    for (const StoredTransponder& transponder : satellite.transponders) {
      WriteNumber(satellite.id, out);
      out << ",,";
      // Only a transponder with all fields absent gets a fresh id. One that has a name but no id
      // writes an empty id field.
      WriteNumber(
          HoldsNothing(transponder) ? std::optional<std::int64_t>(++highest_id) : transponder.id,
          out);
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

}  // namespace vornalite::lists
