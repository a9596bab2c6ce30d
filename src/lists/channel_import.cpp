#include "lists/channel_import.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "db/tables.h"
#include "lists/list_names.h"

namespace vornalite::lists {
namespace {

using TransponderKey = std::tuple<std::optional<std::string>, std::optional<std::int64_t>,
                                  std::optional<std::string>, std::optional<std::int64_t>>;

std::optional<std::string> OptionalText(const db::Value& value) {
  return value.IsNull() ? std::nullopt : std::optional<std::string>(value.ToText());
}
std::optional<std::int64_t> OptionalInteger(const db::Value& value) {
  if (value.IsInteger())
    return value.Integer();
  return std::nullopt;
}
db::Value ToValue(const std::optional<std::string>& text) {
  return text ? db::Value(*text) : db::Value();
}

// Whole MHz or kS/s from Hz-like source units, rounded half up. The source
// values are any whole numbers a file holds, up to the largest 64-bit one, so
// the rounding must not add before it divides.
std::int64_t Thousandths(std::int64_t value) {
  return value / 1000 + (value % 1000 >= 500 ? 1 : 0);
}

std::string Describe(std::int64_t mhz, std::optional<char> polarisation, std::int64_t ksps) {
  return std::to_string(mhz) + " MHz" + (polarisation ? std::string(" ") + *polarisation : "") +
         " " + std::to_string(ksps) + " kS/s";
}

db::Value ToValue(const std::optional<std::int64_t>& number) {
  return number ? db::Value(*number) : db::Value();
}

std::string DescribeExact(const StoredTransponder& transponder) {
  const auto number = [](const std::optional<std::int64_t>& value) {
    return value ? std::to_string(*value) : std::string("NULL");
  };
  return "'" + transponder.name.value_or("NULL") + "' " + number(transponder.frequency) + " MHz " +
         transponder.polarisation.value_or("NULL") + " " + number(transponder.symbolrate) + " kS/s";
}

// The largest value of the 16-bit ID columns.
constexpr std::int64_t kHighestId = 32767;

class Importer {
 public:
  explicit Importer(db::Engine& engine) : engine_(engine) {
    db::Statement select = engine_.Prepare("SELECT ID, Name FROM Satalites ORDER BY ID");
    while (select.Step()) {
      const std::int64_t id = select.ColumnInt64(0);
      satellite_ids_.try_emplace(OptionalText(select.ColumnValue(1)), id);
      names_before_.emplace(id, OptionalText(select.ColumnValue(1)));
    }
    satellites_before_ = satellite_ids_;
    for (const auto& [id, name] : names_before_)
      taken_satellite_ids_.insert(id);
  }

  // A satellite of the channel list's own CSV is there even without
  // transponders, so it is placed before any transponder: a transponder
  // without a satellite must not end up under the ID it takes.
  void Place(const SourceSatellite& satellite) {
    if (!satellite.listed || !satellite.keep_when_empty)
      return;
    // A CSV with IDs is a whole list: its satellites join those of the same
    // name that were there before (the one of the same ID first), never each
    // other.
    std::optional<std::int64_t> id;
    if (const auto same = names_before_.find(satellite.id.value_or(0));
        satellite.id && same != names_before_.end() && same->second == satellite.name)
      id = satellite.id;
    else
      id = FindSatellite(satellite.id ? satellites_before_ : satellite_ids_, satellite.name);
    if (!id)
      id = AddSatellite(satellite.name, satellite.id);
    placed_.emplace(&satellite, *id);
  }

  void Import(const SourceSatellite& satellite) {
    std::optional<std::int64_t> id;
    if (!satellite.listed) {
      // Under its own SatID while that names no satellite here either.
      if (!satellite.id || !taken_satellite_ids_.contains(*satellite.id))
        id = satellite.id;
    } else if (const auto placed = placed_.find(&satellite); placed != placed_.end()) {
      id = placed->second;
    } else {
      id = FindSatellite(satellite_ids_, satellite.name);
    }
    const std::string owner = satellite.listed
                                  ? "satellite '" + satellite.name.value_or("") + "'"
                                  : std::string("the transponders without a satellite");
    const std::size_t imported_before = report_.imported;
    for (const SourceTransponder& transponder : satellite.transponders) {
      ++report_.entries;
      if (transponder.exact) {
        ImportExact(satellite, id, owner, transponder);
        continue;
      }
      const std::int64_t mhz = Thousandths(transponder.frequency_khz);
      const std::int64_t ksps = Thousandths(transponder.symbol_rate);
      const std::string what = Describe(mhz, transponder.polarisation, ksps);
      if (transponder.frequency_was_mhz)
        report_.notes.push_back({satellite.file, transponder.line,
                                 "frequency " + std::to_string(transponder.frequency_khz / 1000) +
                                     " read as MHz, not kHz"});
      std::optional<SkipReason> skip;
      if (transponder.polarisation == 'L' || transponder.polarisation == 'R')
        skip = SkipReason::srCircular;
      else if (mhz < db::kMinFrequency || mhz > db::kMaxFrequency)
        skip = SkipReason::srFrequency;
      else if (ksps < db::kMinSymbolrate || ksps > db::kMaxSymbolrate)
        skip = SkipReason::srSymbolRate;
      std::optional<std::string> polarisation;
      if (transponder.polarisation)
        polarisation = transponder.polarisation == 'H' ? "Hor" : "Ver";
      const std::optional<std::string> name = transponder.has_own_name
                                                  ? transponder.own_name
                                                  : TransponderName(mhz, transponder.polarisation);
      const TransponderKey key{name, mhz, polarisation, ksps};
      if (!skip && id && StoredOf(id).values.contains(key))
        skip = SkipReason::srDuplicate;
      if (skip) {
        Skip(*skip, satellite.file, transponder.line, what);
        continue;
      }
      if (!id)
        id = AddSatellite(satellite.name, std::nullopt);
      Stored& stored = StoredOf(id);
      Insert(id, NextId(stored, owner), key);
      stored.values.insert(key);
    }
    Count(satellite, report_.imported - imported_before);
  }

  ImportReport Take() { return std::move(report_); }

 private:
  void Count(const SourceSatellite& satellite, std::size_t imported) {
    if (imported == 0)
      return;
    const std::string name = satellite.listed ? satellite.name.value_or("") : std::string();
    auto& counts = report_.imported_by_satellite;
    const auto [place, added] = count_places_.try_emplace(name, counts.size());
    if (added)
      counts.emplace_back(name, 0);
    counts[place->second].second += imported;
  }

  // What one satellite ID holds: the values of every transponder, to skip a
  // second copy; what was there before the import, to skip a CSV's rows
  // that are there already; and the highest ID, to number the next.
  struct Stored {
    std::set<TransponderKey> values;
    std::set<TransponderKey> values_before;
    std::set<std::pair<std::int64_t, TransponderKey>> rows_before;
    std::set<std::int64_t> ids_before;
    std::int64_t highest_id = 0;
  };

  void ImportExact(const SourceSatellite& satellite, std::optional<std::int64_t> id,
                   const std::string& owner, const SourceTransponder& transponder) {
    const StoredTransponder& row = *transponder.exact;
    const TransponderKey key{row.name, row.frequency, row.polarisation, row.symbolrate};
    if (satellite.listed && !id)
      id = AddSatellite(satellite.name, std::nullopt);
    Stored& stored = StoredOf(id);
    if (row.id ? stored.rows_before.contains({*row.id, key}) : stored.values_before.contains(key)) {
      Skip(SkipReason::srDuplicate, satellite.file, transponder.line, DescribeExact(row));
      return;
    }
    std::int64_t number = 0;
    if (row.id && !stored.ids_before.contains(*row.id)) {
      number = *row.id;
      stored.highest_id = std::max(stored.highest_id, number);
    } else {
      number = NextId(stored, owner);
    }
    Insert(id, number, key);
    stored.values.insert(key);
  }

  void Skip(SkipReason reason, const std::string& file, int line, const std::string& what) {
    ++report_.skipped[static_cast<std::size_t>(reason)];
    report_.skipped_lines.push_back(
        {file, line, "skipped " + what + ": " + SkipReasonText(reason)});
  }

  // The ID a new transponder gets, as the list numbers them: one past the
  // highest of its satellite. The column is 16 bits wide here and on the
  // device, so a list that would need more is refused, not wrapped round.
  static std::int64_t NextId(Stored& stored, const std::string& owner) {
    if (stored.highest_id >= kHighestId)
      throw Error(owner + " cannot hold more transponders: the next would get ID " +
                  std::to_string(stored.highest_id + 1) + ", past " + std::to_string(kHighestId) +
                  ", the largest the list holds");
    return ++stored.highest_id;
  }

  void Insert(std::optional<std::int64_t> sat_id, std::int64_t id, const TransponderKey& key) {
    auto insert = engine_.PrepareCached(
        "INSERT INTO Transponders (SatID, ID, Name, Frequency, Polarisation, Symbolrate) "
        "VALUES (?, ?, ?, ?, ?, ?)");
    insert->Bind(1, ToValue(sat_id));
    insert->Bind(2, id);
    insert->Bind(3, ToValue(std::get<0>(key)));
    insert->Bind(4, ToValue(std::get<1>(key)));
    insert->Bind(5, ToValue(std::get<2>(key)));
    insert->Bind(6, ToValue(std::get<3>(key)));
    insert->Execute();
    ++report_.imported;
  }

  static std::optional<std::int64_t> FindSatellite(
      const std::map<std::optional<std::string>, std::int64_t>& ids,
      const std::optional<std::string>& name) {
    const auto it = ids.find(name);
    return it == ids.end() ? std::nullopt : std::optional<std::int64_t>(it->second);
  }

  // A new satellite, under the ID it asks for while that is free, else
  // under the next one the engine gives.
  std::int64_t AddSatellite(const std::optional<std::string>& name,
                            std::optional<std::int64_t> wanted) {
    auto insert = engine_.PrepareCached("INSERT INTO Satalites (ID, Name) VALUES (?, ?)");
    if (wanted && !taken_satellite_ids_.contains(*wanted))
      insert->Bind(1, *wanted);
    else
      insert->Bind(1, db::Value());
    insert->Bind(2, ToValue(name));
    insert->Execute();
    const std::int64_t id = engine_.LastInsertRowid();
    // The key column is 16 bits wide in the program and on the device.
    if (id > kHighestId)
      throw Error("the channel list cannot hold more satellites: '" + name.value_or("") +
                  "' would get ID " + std::to_string(id) + ", past " + std::to_string(kHighestId) +
                  ", the largest the list holds");
    satellite_ids_.emplace(name, id);
    taken_satellite_ids_.insert(id);
    stored_[id];
    ++report_.satellites_added;
    return id;
  }

  // What a satellite ID holds, read once when first needed.
  Stored& StoredOf(std::optional<std::int64_t> id) {
    const auto [it, added] = stored_.try_emplace(id);
    if (added) {
      Stored& stored = it->second;
      db::Statement select = engine_.Prepare(
          "SELECT ID, Name, Frequency, Polarisation, Symbolrate FROM Transponders "
          "WHERE SatID IS ?");
      select.Bind(1, ToValue(id));
      while (select.Step()) {
        const TransponderKey key{
            OptionalText(select.ColumnValue(1)), OptionalInteger(select.ColumnValue(2)),
            OptionalText(select.ColumnValue(3)), OptionalInteger(select.ColumnValue(4))};
        stored.values.insert(key);
        if (const auto number = OptionalInteger(select.ColumnValue(0))) {
          stored.rows_before.insert({*number, key});
          stored.ids_before.insert(*number);
          stored.highest_id = std::max(stored.highest_id, *number);
        }
      }
      stored.values_before = stored.values;
    }
    return it->second;
  }

  db::Engine& engine_;
  std::map<std::optional<std::string>, std::int64_t> satellite_ids_;
  std::map<std::optional<std::string>, std::int64_t> satellites_before_;
  std::map<std::int64_t, std::optional<std::string>> names_before_;
  std::set<std::int64_t> taken_satellite_ids_;
  std::map<const SourceSatellite*, std::int64_t> placed_;
  std::map<std::optional<std::int64_t>, Stored> stored_;
  // Where each satellite's name stands in report_.imported_by_satellite.
  std::map<std::string, std::size_t> count_places_;
  ImportReport report_;
};

}  // namespace

const char* SkipReasonText(SkipReason reason) {
  switch (reason) {
    case SkipReason::srCircular:
      return "circular polarisation";
    case SkipReason::srFrequency:
      return "frequency outside 10000 to 13000 MHz";
    case SkipReason::srSymbolRate:
      return "symbol rate outside 1000 to 45000 kS/s";
    case SkipReason::srDuplicate:
      return "duplicate of a transponder already in the list";
    case SkipReason::srCount:
      break;
  }
  return "";
}

std::size_t ImportReport::SkippedTotal() const {
  std::size_t total = 0;
  for (const std::size_t count : skipped)
    total += count;
  return total;
}

ImportReport ImportSatellites(db::Engine& engine, const std::vector<SourceSatellite>& satellites) {
  db::Transaction transaction(engine);
  Importer importer(engine);
  for (const SourceSatellite& satellite : satellites)
    importer.Place(satellite);
  for (const SourceSatellite& satellite : satellites)
    importer.Import(satellite);
  transaction.Commit();
  return importer.Take();
}

}  // namespace vornalite::lists
