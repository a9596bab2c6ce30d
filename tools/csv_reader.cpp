/*
 * Reads the channel CSV with libcsv. ParseRecords feeds the text line by line to the parser, and
 * the Collector callbacks gather the fields into records stamped with a line number.
 * ReadChannelCsv checks the header and groups consecutive rows with the same satellite name into
 * one SourceSatellite. It converts each field through RecordReader, and every failure throws
 * SourceError with the file and line.
 */
#include <csv.h>

#include <limits>
#include <sstream>

#include "channel_csv.h"
#include "db/codepage.h"
#include "list_names.h"
#include "list_readers.h"

namespace vornalite::tool {
namespace {

using Field = std::optional<std::string>;

// line is the line on which the record ended.
struct Record {
  int line = 0;
  std::vector<Field> fields;
};

// The parsing library's state, freed however the reading ends.
class CsvParser {
 public:
  // With CSV_EMPTY_IS_NULL an unquoted empty field reaches OnField with null data and becomes an
  // absent Field, so an empty cell is told apart from a quoted "".
  CsvParser() {
    if (csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI | CSV_APPEND_NULL | CSV_EMPTY_IS_NULL) != 0)
      throw Error("cannot start the CSV parser");
  }
  CsvParser(const CsvParser&) = delete;
  CsvParser& operator=(const CsvParser&) = delete;
  // Frees the parser whether reading finished or threw.
  ~CsvParser() { csv_free(&parser_); }
  csv_parser* get() { return &parser_; }

 private:
  csv_parser parser_{};
};

// The callbacks run inside the C library, so they only collect; every check
// happens afterwards in C++.
struct Collector {
  // Set by ParseRecords before each line is parsed, so a record whose quoted field spans lines is
  // stamped with its last line.
  int line = 0;
  std::vector<Field> fields;
  std::vector<Record> records;

  static void OnField(void* data, std::size_t size, void* self) {
    static_cast<Collector*>(self)->fields.push_back(
        data == nullptr ? Field() : Field(std::string(static_cast<const char*>(data), size)));
  }
  static void OnRecordEnd(int, void* self) {
    auto* collector = static_cast<Collector*>(self);
    // The moved-from vector is left in an unspecified state, so clear makes it empty for the next
    // record.
    collector->records.push_back({collector->line, std::move(collector->fields)});
    collector->fields.clear();
  }
};

std::vector<Record> ParseRecords(const std::string& file, const std::string& text) {
  CsvParser parser;
  Collector collector;
  std::istringstream lines(text);
  std::string line;
  // Line by line, so that every record knows the line it ends on.
  while (std::getline(lines, line)) {
    ++collector.line;
    // getline drops the newline, and putting it back lets the parser end the record and keep line
    // breaks inside quoted fields.
    line += '\n';
    // csv_parse returns the bytes it consumed; fewer than the line means a syntax error on this
    // line.
    if (csv_parse(parser.get(), line.data(), line.size(), &Collector::OnField,
                  &Collector::OnRecordEnd, &collector) != line.size())
      throw SourceError(file, collector.line, csv_strerror(csv_error(parser.get())));
  }
  // Under CSV_STRICT_FINI, a quote still open at the end of the text fails here and is reported on
  // the last line.
  if (csv_fini(parser.get(), &Collector::OnField, &Collector::OnRecordEnd, &collector) != 0)
    throw SourceError(file, collector.line, csv_strerror(csv_error(parser.get())));
  return std::move(collector.records);
}

class RecordReader {
 public:
  RecordReader(const std::string& file, const Record& record) : file_(file), record_(record) {}

  // The width is counted in UTF-8 characters. An absent field passes through unchecked.
  Field Text(std::size_t index, std::size_t width, const char* what) const {
    const Field& field = record_.fields[index];
    if (field && db::Utf8Length(*field) > width)
      throw SourceError(file_, record_.line,
                        std::string(what) + " '" + *field + "' is longer than " +
                            std::to_string(width) + " characters");
    return field;
  }

  // Rejects an absent field, text that ParseCount refuses, and values above INT32_MAX. The int64
  // result keeps the later multiplication by 1000 from overflowing: 2147483647 * 1000 fits.
  std::int64_t Number(std::size_t index, const char* what) const {
    const Field& field = record_.fields[index];
    const auto value = field ? ParseCount(*field) : std::nullopt;
    if (!value || *value > std::numeric_limits<std::int32_t>::max())
      throw SourceError(file_, record_.line,
                        std::string(what) + " '" + field.value_or("") + "' is not a whole number");
    return *value;
  }

 private:
  // References only: the reader must not outlive the file name or the record.
  const std::string& file_;
  const Record& record_;
};

}  // namespace

std::vector<SourceSatellite> ReadChannelCsv(const std::string& file, const std::string& text) {
  const std::vector<Record> records = ParseRecords(file, text);
  if (records.empty())
    throw SourceError(file, 1, "the CSV has no header line");
  std::vector<SourceSatellite> satellites;
  for (const Record& record : records) {
    if (&record == &records.front()) {
      std::string header;
      // Absent header fields join as empty text.
      for (const Field& field : record.fields)
        header += (header.empty() ? "" : ",") + field.value_or("");
      if (header != kCsvHeader)
        throw SourceError(file, record.line, std::string("expected the header ") + kCsvHeader);
      continue;
    }
    // A row needs exactly five fields, such as "Astra,,11778,Ver,27500".
    if (record.fields.size() != 5)
      throw SourceError(file, record.line,
                        "expected 5 fields, found " + std::to_string(record.fields.size()));
    const RecordReader reader(file, record);
    const Field satellite_name = reader.Text(0, kSatelliteNameWidth, "satellite name");
    // Rows of one satellite stand together; a new name starts the next one.
    if (satellites.empty() || satellites.back().name != satellite_name) {
      satellites.push_back({file, record.line, satellite_name, {}, false});
    }
    const auto& fields = record.fields;
    // A row with only a satellite name keeps that satellite even without transponders, matching
    // the "name,,,," rows the writer emits.
    if (!fields[1] && !fields[2] && !fields[3] && !fields[4]) {
      satellites.back().keep_when_empty = true;
      continue;
    }
    SourceTransponder transponder;
    transponder.line = record.line;
    transponder.has_own_name = true;
    transponder.own_name = reader.Text(1, kTransponderNameWidth, "transponder name");
    // 11778 becomes 11778000.
    transponder.frequency_khz = reader.Number(2, "frequency") * 1000;
    // The comparison is case-sensitive. An absent field leaves the polarisation unset; otherwise
    // only 'H' or 'V' is stored.
    if (fields[3] == "Hor" || fields[3] == "Ver")
      transponder.polarisation = fields[3]->front();
    else if (fields[3])
      throw SourceError(file, record.line,
                        "polarisation '" + *fields[3] + "' is neither Hor nor Ver");
    transponder.symbol_rate = reader.Number(4, "symbol rate") * 1000;
    satellites.back().transponders.push_back(std::move(transponder));
  }
  return satellites;
}

}  // namespace vornalite::tool
