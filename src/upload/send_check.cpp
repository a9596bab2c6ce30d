/*
 * Finds what would go wrong when the list is sent, by walking the same stream as the upload with a
 * sink that inspects the query row behind each unit. Satellite names are checked for width and
 * code page. Transponders are checked for a known satellite, frequency and symbol-rate ranges,
 * polarisation, name and duplicates. Each finding carries the unit as the receiver would decode
 * it. Satellites without transponders are known only after the walk, so Finish inserts them after
 * each satellite's own findings, keeping the findings in stream order.
 */
#include "upload/send_check.h"

#include <initializer_list>
#include <map>
#include <optional>
#include <set>

#include "db/codepage.h"
#include "db/db_query.h"
#include "db/tables.h"
#include "upload/channel_stream.h"
#include "upload/stream_decoder.h"

namespace vornalite::upload {
namespace {

// The unit as the receiver reads it, in words.
std::string SentText(const Unit& unit) {
  // The preamble goes in first, as in the real stream, then the unit alone. Anything but exactly
  // one decoded record gives empty text.
  StreamDecoder decoder;
  decoder.Feed(UploadPreamble);
  const std::vector<DecodedUnit> decoded = decoder.Feed(unit);
  if (decoded.size() != 1)
    return {};
  const DecodedUnit& record = decoded.front();
  if (record.kind == UnitKind::ukSatellite)
    return "\"" + record.name + "\"";
  return "\"" + record.name + "\" " + (record.horizontal ? "Hor" : "Ver") + " " +
         std::to_string(record.frequency) + " MHz " + std::to_string(record.symbolrate) + " kS/s";
}

// What a name field does to a stored name: cut at the field's width, and
// characters the code page lacks replaced by '?'.
void CheckName(const db::Value& value, std::size_t width, const char* what,
               std::vector<std::string>& problems) {
  if (!value.IsText())
    return;
  const std::string& name = value.Text();
  // The width counts UTF-8 characters, not bytes.
  if (db::Utf8Length(name) > width)
    problems.push_back(std::string(what) + " longer than " + std::to_string(width) +
                       " characters: cut");
  // A name that does not survive the round trip through Windows-1254 unchanged holds a character
  // the code page lacks.
  if (db::Cp1254ToUtf8(db::Utf8ToCp1254(name)) != name)
    problems.push_back(std::string(what) + " holds characters that Windows-1254 lacks: sent as ?");
}

void CheckRange(const db::Value& value, int lowest, int highest, const char* what, const char* unit,
                std::vector<std::string>& problems) {
  // NULL and empty text count as empty. Any other non-integer, such as the text "12a", is reported
  // as outside the range, shown as its text.
  if (value.IsNull() || (value.IsText() && value.Text().empty())) {
    problems.push_back(std::string(what) + " empty");
    return;
  }
  if (!value.IsInteger() || value.Integer() < lowest || value.Integer() > highest)
    problems.push_back(std::string(what) + " " + value.ToText() + " outside " +
                       std::to_string(lowest) + " to " + std::to_string(highest) + " " + unit);
}

std::string SatIdText(const db::Value& id) {
  return id.IsNull() ? "no SatID" : "SatID " + id.ToText();
}

// The values as one text, NULL apart from every stored value and a number
// apart from the same digits as text.
std::string Key(std::initializer_list<db::Value> values) {
  std::string key;
  for (const db::Value& value : values) {
    // The type letter keeps the integer 12 ("I12") apart from the text "12" ("T12"). The NUL after
    // each value stops neighbouring values from running together.
    key += value.IsNull() ? 'N' : value.IsInteger() ? 'I' : 'T';
    key += value.ToText();
    key += '\0';
  }
  return key;
}

// Sees each unit as the stream writes it, with its row current in its query.
class CheckingSink : public UnitSink {
 public:
  CheckingSink(db::DbQuery& satellites, db::DbQuery& transponders)
      : satellites_(satellites), transponders_(transponders) {}

  void TransponderStarting(int row_number) override {
    in_transponders_ = true;
    row_ = row_number;
  }

  void Write(const Unit& unit) override {
    // The first unit is the preamble, which has no row to check.
    if (!preamble_seen_) {
      preamble_seen_ = true;
      return;
    }
    if (in_transponders_)
      Transponder(unit);
    else
      Satellite(unit);
  }

  // Satellites without transponders can be told only once all are seen.
  std::vector<SendFinding> Finish() {
    // From the last, so that each insertion leaves the places before it.
    for (auto satellite = satellite_units_.rbegin(); satellite != satellite_units_.rend();
         ++satellite) {
      // For example, with finding_end values 1 and 3, inserting at 3 first leaves position 1 in
      // place for the second insertion.
      if (!satellite->has_transponders)
        findings_.insert(
            findings_.begin() + static_cast<long>(satellite->finding_end),
            {satellite->name, "", 0, "satellite without transponders", SentText(satellite->unit)});
    }
    return std::move(findings_);
  }

 private:
  struct SatelliteSeen {
    std::string name;
    Unit unit{};
    std::size_t finding_end = 0;  // where its own findings end, for the order
    bool has_transponders = false;
  };

  void Satellite(const Unit& unit) {
    const db::Value id = satellites_.ColumnValue("ID");
    const db::Value name = satellites_.ColumnValue("Name");
    std::vector<std::string> problems;
    CheckName(name, db::kSatelliteNameWidth, "name", problems);
    for (const std::string& problem : problems)
      findings_.push_back({name.ToText(), "", 0, problem, SentText(unit)});
    const std::size_t index = satellite_units_.size();
    // finding_end is taken after this satellite's own findings are added.
    satellite_units_.push_back({name.ToText(), unit, findings_.size(), false});
    // A satellite whose ID is not an integer, or repeats an ID already mapped, gets no
    // transponders and is reported as without transponders.
    if (id.IsInteger())
      satellite_of_id_.emplace(id.Integer(), index);
  }

  void Transponder(const Unit& unit) {
    const db::Value sat_id = transponders_.ColumnValue("SatID");
    const db::Value name = transponders_.ColumnValue("Name");
    const db::Value frequency = transponders_.ColumnValue("Frequency");
    const db::Value polarisation = transponders_.ColumnValue("Polarisation");
    const db::Value symbolrate = transponders_.ColumnValue("Symbolrate");
    std::vector<std::string> problems;
    std::string satellite;
    // A SatID that is not an integer, or that names no satellite seen so far, counts as a missing
    // owner.
    const auto owner =
        sat_id.IsInteger() ? satellite_of_id_.find(sat_id.Integer()) : satellite_of_id_.end();
    if (owner == satellite_of_id_.end()) {
      satellite = SatIdText(sat_id) + " (no satellite)";
      problems.push_back("its satellite does not exist: the receiver pairs it with another");
    } else {
      SatelliteSeen& seen = satellite_units_.at(owner->second);
      seen.has_transponders = true;
      satellite = seen.name;
    }
    CheckRange(frequency, db::kMinFrequency, db::kMaxFrequency, "frequency", "MHz", problems);
    CheckRange(symbolrate, db::kMinSymbolrate, db::kMaxSymbolrate, "symbol rate", "kS/s", problems);
    if (!(polarisation.IsText() && (polarisation.Text() == "Ver" || polarisation.Text() == "Hor")))
      problems.push_back(polarisation.IsNull() ? "polarisation empty"
                                               : "polarisation \"" + polarisation.ToText() +
                                                     "\" is neither \"Ver\" nor \"Hor\"");
    CheckName(name, db::kTransponderEntryWidth, "name", problems);
    // The key is checked against transponders already walked, so the first of a pair passes and
    // each later one is reported. The name is not part of the key.
    if (!seen_.insert(Key({sat_id, frequency, polarisation, symbolrate})).second)
      problems.push_back("duplicate: same satellite, frequency, polarisation and symbol rate");
    for (const std::string& problem : problems)
      findings_.push_back({satellite, name.ToText(), row_, problem, SentText(unit)});
  }

  db::DbQuery& satellites_;
  db::DbQuery& transponders_;
  bool preamble_seen_ = false;
  bool in_transponders_ = false;
  int row_ = 0;
  std::vector<SatelliteSeen> satellite_units_;
  std::map<std::int64_t, std::size_t> satellite_of_id_;
  std::set<std::string> seen_;
  std::vector<SendFinding> findings_;
};

}  // namespace

std::vector<SendFinding> FindSendProblems(db::DbQuery& satellites, db::DbQuery& transponders) {
  CheckingSink sink(satellites, transponders);
  // The caller's own queries are walked, so their current rows move.
  StreamChannelList(satellites, transponders, sink);
  return sink.Finish();
}

}  // namespace vornalite::upload
