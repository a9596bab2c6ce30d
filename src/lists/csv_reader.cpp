/*
 * Reads a channel-list CSV into SourceSatellite groups for import, in the current format with IDs
 * or the older one without. ReadChannelCsv drops a byte order mark, decodes the bytes to UTF-8,
 * takes the separator from the first line, and parses the whole text with the C csv library
 * through Collector. It then rebuilds the header with commas and hands the records to ReadWithIds
 * or ReadNameOnly. RecordReader checks each field for NUL characters, width and numeric range.
 * Every problem is thrown as SourceError with its file and line, so a file is either read whole or
 * refused.
 */
#include <csv.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <string_view>

#include "db/codepage.h"
#include "db/tables.h"
#include "lists/channel_csv.h"
#include "lists/list_names.h"
#include "lists/list_readers.h"

namespace vornalite::lists {
namespace {

using Field = std::optional<std::string>;

// With CSV_EMPTY_IS_NULL an unquoted empty field arrives as nullopt, while a quoted "" arrives as
// an empty string; the two stay apart from here on.
struct Record {
  int line = 0;
  std::vector<Field> fields;
};

// The parsing library's state, freed however the reading ends.
class CsvParser {
 public:
  CsvParser() {
    // CSV_STRICT makes malformed quoting an error in csv_parse, and CSV_STRICT_FINI makes a quote
    // still open at the end an error in csv_fini.
    if (csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI | CSV_APPEND_NULL | CSV_EMPTY_IS_NULL) != 0)
      throw Error("cannot start the CSV parser");
  }
  CsvParser(const CsvParser&) = delete;
  CsvParser& operator=(const CsvParser&) = delete;
  ~CsvParser() { csv_free(&parser_); }
  csv_parser* get() { return &parser_; }

 private:
  csv_parser parser_{};
};

// The callbacks run inside the C library, so they only collect; every check
// happens afterwards in C++.
struct Collector {
  int line = 0;
  std::vector<Field> fields;
  std::vector<Record> records;

  // data is null only for an empty unquoted field, which becomes a NULL Field.
  static void OnField(void* data, std::size_t size, void* self) {
    static_cast<Collector*>(self)->fields.push_back(
        data == nullptr ? Field() : Field(std::string(static_cast<const char*>(data), size)));
  }
  // The line counter at the end of the record is stored, so a record whose quoted field spans
  // lines is reported on its last line; clear() after the move leaves fields ready for the next
  // record.
  static void OnRecordEnd(int, void* self) {
    auto* collector = static_cast<Collector*>(self);
    collector->records.push_back({collector->line, std::move(collector->fields)});
    collector->fields.clear();
  }
};

int LineAt(std::string_view text, std::size_t offset) {
  return 1 +
         static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
}

// The file's text as UTF-8; bytes that are no text in the given encoding are
// refused with their line rather than stored as something else.
std::string DecodeText(const std::string& file, const std::string& text, CsvEncoding encoding) {
  if (encoding == CsvEncoding::ceWindows1254) {
    // The seven byte values the code page leaves undefined.
    const std::size_t bad = text.find_first_of("\x81\x8D\x8E\x8F\x90\x9D\x9E");
    if (bad != std::string::npos)
      throw SourceError(file, LineAt(text, bad), "a byte that is no character in windows-1254");
    return db::Cp1254ToUtf8(text);
  }
  // A valid length short of the full size means an invalid byte stands at that offset, and the
  // error reports its line.
  const std::size_t valid = db::Utf8ValidLength(text);
  if (valid != text.size())
    throw SourceError(file, LineAt(text, valid),
                      "the text is not UTF-8; a file saved by a spreadsheet program on a Turkish "
                      "system may read with --encoding windows-1254");
  return text;
}

std::vector<Record> ParseRecords(const std::string& file, const std::string& text, char separator) {
  CsvParser parser;
  csv_set_delim(parser.get(), static_cast<unsigned char>(separator));
  Collector collector;
  std::size_t start = 0;
  // Line by line, so that every record knows the line it ends on.
  while (start < text.size()) {
    // A last line without '\n' ends at the text's end; a newline is added to every piece, so
    // "a\nb" is fed as "a\n" and "b\n". The parser keeps its state between calls, so a quoted
    // field can continue into the next piece.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    ++collector.line;
    std::string line = text.substr(start, end - start);
    line += '\n';
    start = end + 1;
    // csv_parse returns how many bytes it consumed; any fewer than the piece's size means it
    // stopped on an error in that line.
    if (csv_parse(parser.get(), line.data(), line.size(), &Collector::OnField,
                  &Collector::OnRecordEnd, &collector) != line.size())
      throw SourceError(file, collector.line, csv_strerror(csv_error(parser.get())));
  }
  // csv_fini ends a record still open, and fails on a quote left open at the end.
  if (csv_fini(parser.get(), &Collector::OnField, &Collector::OnRecordEnd, &collector) != 0)
    throw SourceError(file, collector.line, csv_strerror(csv_error(parser.get())));
  return std::move(collector.records);
}

// Lists typed in a spreadsheet write the polarisation as one letter. The
// device knows only "Hor" and "Ver" (anything else goes out as vertical), so
// the letter is stored as the word it stands for.
Field Polarisation(Field text) {
  // Only the single letters change; "Hor", "Ver" or any other text passes as it is, and NULL stays
  // NULL.
  if (text && (*text == "H" || *text == "h"))
    return "Hor";
  if (text && (*text == "V" || *text == "v"))
    return "Ver";
  return text;
}

// The header line's separator: export writes ',', spreadsheet programs set to
// a locale whose decimal mark is ',' (Turkish among them) write ';'.
std::optional<char> HeaderSeparator(std::string_view line) {
  // Quotes are dropped and trailing CR, spaces and tabs trimmed, so a quoted header or one from a
  // CRLF file still matches.
  std::string bare;
  for (const char c : line)
    if (c != '"')
      bare += c;
  while (!bare.empty() && (bare.back() == '\r' || bare.back() == ' ' || bare.back() == '\t'))
    bare.pop_back();
  // ',' is tried before ';'. A line matching neither yields nullopt, and ReadChannelCsv then
  // parses with ',' and refuses the file by its header.
  for (const char separator : {',', ';'}) {
    for (const std::string_view header : {kCsvHeader, kNameOnlyCsvHeader}) {
      std::string expected(header);
      std::replace(expected.begin(), expected.end(), ',', separator);
      if (bare == expected)
        return separator;
    }
  }
  return std::nullopt;
}

class RecordReader {
 public:
  RecordReader(const std::string& file, const Record& record) : file_(file), record_(record) {}

  // True only for a NULL field; a quoted "" is not empty. The index must be below the record's
  // field count, which RequireFields ensures.
  bool Empty(std::size_t index) const { return !record_.fields[index]; }

  Field Text(std::size_t index, std::size_t width, const char* what) const {
    const Field& field = record_.fields[index];
    if (field && field->find('\0') != std::string::npos)
      throw SourceError(file_, record_.line, std::string(what) + " holds a NUL character");
    // The width is counted by Utf8Length on the decoded text, not in bytes.
    if (field && db::Utf8Length(*field) > width)
      throw SourceError(file_, record_.line,
                        std::string(what) + " '" + *field + "' is longer than " +
                            std::to_string(width) + " characters");
    return field;
  }

  // A whole number within the column's type, or NULL.
  std::optional<std::int64_t> Number(std::size_t index, const char* what, std::int64_t lowest,
                                     std::int64_t highest) const {
    const Field& field = record_.fields[index];
    if (!field)
      return std::nullopt;
    std::int64_t value = 0;
    const char* end = field->data() + field->size();
    // from_chars takes a leading '-' but no '+' or space, so " 12" and "+12" are refused; stop !=
    // end refuses trailing text such as "12a".
    const auto [stop, ec] = std::from_chars(field->data(), end, value);
    // A quoted "" is refused here, while an unquoted empty field has already returned NULL.
    if (field->empty() || ec == std::errc::invalid_argument || stop != end)
      throw SourceError(file_, record_.line,
                        std::string(what) + " '" + *field + "' is not a whole number");
    // For an ID, "40000" gives out of range the same message as a value past the limits: outside
    // -32768 to 32767.
    if (ec == std::errc::result_out_of_range || value < lowest || value > highest)
      throw SourceError(file_, record_.line,
                        std::string(what) + " " + *field + " is outside " + std::to_string(lowest) +
                            " to " + std::to_string(highest) + ", what the list holds");
    return value;
  }
  std::optional<std::int64_t> Id(std::size_t index, const char* what) const {
    return Number(index, what, std::numeric_limits<std::int16_t>::min(),
                  std::numeric_limits<std::int16_t>::max());
  }

  // Name, Frequency, Polarisation and Symbolrate from the given field on.
  StoredTransponder Values(std::size_t first, std::optional<std::int64_t> id) const {
    // Only the 32-bit range is checked here.
    constexpr auto kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr auto kHighest = std::numeric_limits<std::int32_t>::max();
    return {id, Text(first, kTransponderNameWidth, "transponder name"),
            Number(first + 1, "frequency", kLowest, kHighest),
            Polarisation(Text(first + 2, db::kPolarisationWidth, "polarisation")),
            Number(first + 3, "symbol rate", kLowest, kHighest)};
  }

  int Line() const { return record_.line; }

 private:
  const std::string& file_;
  const Record& record_;
};

// Setting exact sends the row to the importer's ImportExact, which stores these values as given,
// with no unit conversion.
SourceTransponder ExactTransponder(int line, StoredTransponder values) {
  SourceTransponder transponder;
  transponder.line = line;
  transponder.exact = std::move(values);
  return transponder;
}

// The count must match exactly; a row with fewer or extra fields is refused.
void RequireFields(const std::string& file, const Record& record, std::size_t count) {
  if (record.fields.size() != count)
    throw SourceError(file, record.line,
                      "expected " + std::to_string(count) + " fields, found " +
                          std::to_string(record.fields.size()));
}

// Satellite,Name,Frequency,Polarisation,Symbolrate: the rows of a satellite
// stand together under its name; a line with the four transponder fields
// empty is a satellite without transponders.
std::vector<SourceSatellite> ReadNameOnly(const std::string& file,
                                          const std::vector<Record>& records) {
  std::vector<SourceSatellite> satellites;
  // Record 0 is the header. A new group starts whenever the name differs from the previous row's,
  // so a name that comes back after another satellite starts a second group.
  for (std::size_t i = 1; i < records.size(); ++i) {
    RequireFields(file, records[i], 5);
    const RecordReader reader(file, records[i]);
    const Field name = reader.Text(0, kSatelliteNameWidth, "satellite name");
    if (satellites.empty() || satellites.back().name != name) {
      satellites.push_back({file, reader.Line(), name, {}, true, std::nullopt, true});
    }
    // A satellite's own line adds no transponder, but its group stays, so the satellite is stored
    // even when it has none.
    if (reader.Empty(1) && reader.Empty(2) && reader.Empty(3) && reader.Empty(4))
      continue;
    satellites.back().transponders.push_back(ExactTransponder(reader.Line(), reader.Values(1, {})));
  }
  return satellites;
}

// SatID,Satellite,ID,Name,Frequency,Polarisation,Symbolrate: a satellite's
// line has the five transponder fields empty; a transponder belongs to the
// satellite of its SatID wherever that stands in the file, and without one
// it stays without a satellite, under its SatID.
std::vector<SourceSatellite> ReadWithIds(const std::string& file,
                                         const std::vector<Record>& records) {
  std::vector<SourceSatellite> satellites;
  std::map<std::optional<std::int64_t>, std::size_t> listed;
  // The first pass takes satellite lines only, so a transponder may refer to a satellite standing
  // later in the file. RequireFields runs here for every record, which the second pass relies on.
  for (std::size_t i = 1; i < records.size(); ++i) {
    RequireFields(file, records[i], 7);
    const RecordReader reader(file, records[i]);
    if (!(reader.Empty(2) && reader.Empty(3) && reader.Empty(4) && reader.Empty(5) &&
          reader.Empty(6)))
      continue;
    SourceSatellite satellite{
        file, reader.Line(), reader.Text(1, kSatelliteNameWidth, "satellite name"),
        {},   true,          reader.Id(0, "satellite ID"),
        true};
    // Only given IDs are checked for repeats; several satellites with an empty SatID are allowed.
    if (satellite.id && !listed.emplace(satellite.id, satellites.size()).second)
      throw SourceError(file, reader.Line(),
                        "satellite ID " + std::to_string(*satellite.id) + " is given twice");
    satellites.push_back(std::move(satellite));
  }
  std::map<std::optional<std::int64_t>, std::size_t> unlisted;
  for (std::size_t i = 1; i < records.size(); ++i) {
    const RecordReader reader(file, records[i]);
    // Satellite lines are read here too, but all five values come out NULL, so they are skipped
    // below.
    const StoredTransponder values = reader.Values(3, reader.Id(2, "transponder ID"));
    if (!values.id && !values.name && !values.frequency && !values.polarisation &&
        !values.symbolrate)
      continue;
    if (!reader.Empty(1))
      throw SourceError(file, reader.Line(),
                        "a transponder's line leaves the satellite name empty: its SatID says "
                        "where it belongs");
    const std::optional<std::int64_t> sat_id = reader.Id(0, "satellite ID");
    auto group = listed.find(sat_id);
    // A SatID that no satellite line lists, NULL included, gets one group of its own, placed where
    // its first transponder stands.
    if (group == listed.end()) {
      group = unlisted.find(sat_id);
      if (group == unlisted.end()) {
        group = unlisted.emplace(sat_id, satellites.size()).first;
        satellites.push_back({file, reader.Line(), std::nullopt, {}, false, sat_id, false});
      }
    }
    satellites[group->second].transponders.push_back(ExactTransponder(reader.Line(), values));
  }
  return satellites;
}

}  // namespace

bool IsChannelCsvHeader(std::string_view line) {
  return HeaderSeparator(line).has_value();
}

std::vector<SourceSatellite> ReadChannelCsv(const std::string& file, const std::string& text,
                                            CsvEncoding encoding) {
  // Spreadsheet programs start a UTF-8 CSV with a byte order mark.
  const std::string_view body = std::string_view(text).starts_with("\xEF\xBB\xBF")
                                    ? std::string_view(text).substr(3)
                                    : std::string_view(text);
  const std::string decoded = DecodeText(file, std::string(body), encoding);
  // Without a newline, find returns npos and the whole text is the first line.
  const std::string_view first_line = std::string_view(decoded).substr(0, decoded.find('\n'));
  const std::vector<Record> records =
      ParseRecords(file, decoded, HeaderSeparator(first_line).value_or(','));
  if (records.empty())
    throw SourceError(file, 1, "the CSV has no header line");
  // The header is rebuilt with ',' from the parsed fields, so neither the separator nor the
  // quoting affects the comparison; a NULL field adds nothing.
  std::string header;
  for (const Field& field : records.front().fields)
    header += (header.empty() ? "" : ",") + field.value_or("");
  if (header == kCsvHeader)
    return ReadWithIds(file, records);
  if (header == kNameOnlyCsvHeader)
    return ReadNameOnly(file, records);
  // The message names only the current header, though the older one is accepted as well.
  throw SourceError(file, records.front().line, std::string("expected the header ") + kCsvHeader);
}

}  // namespace vornalite::lists
