/*
 * Imports parsed satellites and their transponders into the Satalites and Transponders tables as
 * one transaction. ImportSatellites opens the transaction, passes each SourceSatellite to an
 * Importer, commits, and returns the collected ImportReport; any exception rolls the whole import
 * back. Importer first loads every stored satellite name with its ID. For each transponder it
 * converts units, checks polarisation and ranges, compares it with the satellite's stored
 * transponders (read lazily), and inserts it, updating its maps so later rows of the same import
 * see it. A satellite is created only when one of its transponders is imported or the source marks
 * it to be kept when empty.
 */
#include "channel_import.h"

#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "db/tables.h"
#include "list_names.h"

namespace vornalite::tool {
namespace {

using TransponderKey = std::tuple<std::optional<std::string>, std::optional<std::int64_t>,
                                  std::optional<std::string>, std::optional<std::int64_t>>;

std::optional<std::string> OptionalText(const db::Value& value) {
  return value.IsNull() ? std::nullopt : std::optional<std::string>(value.ToText());
}
// A stored value that is neither an integer nor NULL also becomes no number here, so such a row's
// key matches only an imported key with a missing number.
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
  // Dividing first keeps the largest int64 from overflowing. For example, 10714500 gives 10714 + 1
  // = 10715 and 10714499 gives 10714. For negatives the remainder is negative, so nothing is
  // added: -1500 gives -1.
  return value / 1000 + (value % 1000 >= 500 ? 1 : 0);
}

std::string Describe(std::int64_t mhz, std::optional<char> polarisation, std::int64_t ksps) {
  return std::to_string(mhz) + " MHz" + (polarisation ? std::string(" ") + *polarisation : "") +
         " " + std::to_string(ksps) + " kS/s";
}

class Importer {
 public:
  explicit Importer(db::Engine& engine) : engine_(engine) {
    // try_emplace keeps the lowest ID when names repeat, because rows come in ID order. A NULL
    // name is a key of its own.
    db::Statement select = engine_.Prepare("SELECT ID, Name FROM Satalites ORDER BY ID");
    while (select.Step())
      satellite_ids_.try_emplace(OptionalText(select.ColumnValue(1)), select.ColumnInt64(0));
  }

  void Import(const SourceSatellite& satellite) {
    std::optional<std::int64_t> id = FindSatellite(satellite.name);
    // An empty source satellite that is not stored yet is added now only when it is to be kept;
    // otherwise creation waits until a transponder passes every check.
    if (!id && satellite.keep_when_empty)
      id = AddSatellite(satellite.name);
    for (const SourceTransponder& transponder : satellite.transponders) {
      ++report_.entries;
      const std::int64_t mhz = Thousandths(transponder.frequency_khz);
      const std::int64_t ksps = Thousandths(transponder.symbol_rate);
      const std::string what = Describe(mhz, transponder.polarisation, ksps);
      // The MHz reading is only a note; the transponder still goes through the same checks and may
      // be imported.
      if (transponder.frequency_was_mhz)
        report_.notes.push_back({satellite.file, transponder.line,
                                 "frequency " + std::to_string(transponder.frequency_khz / 1000) +
                                     " read as MHz, not kHz"});
      std::optional<SkipReason> skip;
      // Only the first failing check counts: circular, then frequency, then symbol rate. The
      // duplicate check below runs only when none of these failed.
      if (transponder.polarisation == 'L' || transponder.polarisation == 'R')
        skip = SkipReason::kCircular;
      else if (mhz < db::kMinFrequency || mhz > db::kMaxFrequency)
        skip = SkipReason::kFrequency;
      else if (ksps < db::kMinSymbolrate || ksps > db::kMaxSymbolrate)
        skip = SkipReason::kSymbolRate;
      std::optional<std::string> polarisation;
      // L and R have already been skipped, so every polarisation but 'H' is stored as "Ver"; a
      // missing one is stored as NULL.
      if (transponder.polarisation)
        polarisation = transponder.polarisation == 'H' ? "Hor" : "Ver";
      // When the source has its own name, that name is used even if it is empty of a value, so
      // NULL is stored instead of a generated name.
      const std::optional<std::string> name = transponder.has_own_name
                                                  ? transponder.own_name
                                                  : TransponderName(mhz, transponder.polarisation);
      const TransponderKey key{name, mhz, polarisation, ksps};
      // The key compares name, MHz, polarisation and kS/s. A satellite without an ID holds nothing
      // yet, so it cannot have a duplicate.
      if (!skip && id && StoredOf(*id).contains(key))
        skip = SkipReason::kDuplicate;
      if (skip) {
        ++report_.skipped[static_cast<std::size_t>(*skip)];
        report_.skipped_lines.push_back(
            {satellite.file, transponder.line, "skipped " + what + ": " + SkipReasonText(*skip)});
        continue;
      }
      if (!id)
        id = AddSatellite(satellite.name);
      auto insert = engine_.PrepareCached(
          "INSERT INTO Transponders (SatID, Name, Frequency, Polarisation, Symbolrate) "
          "VALUES (?, ?, ?, ?, ?)");
      insert->Bind(1, *id);
      insert->Bind(2, ToValue(name));
      insert->Bind(3, mhz);
      insert->Bind(4, ToValue(polarisation));
      insert->Bind(5, ksps);
      insert->Execute();
      // Recording the key here makes a second identical transponder later in the same import a
      // duplicate.
      StoredOf(*id).insert(key);
      ++report_.imported;
    }
  }

  // Moves the report out, so it is meant to be taken once, after all satellites.
  ImportReport Take() { return std::move(report_); }

 private:
  std::optional<std::int64_t> FindSatellite(const std::optional<std::string>& name) const {
    const auto it = satellite_ids_.find(name);
    return it == satellite_ids_.end() ? std::nullopt : std::optional<std::int64_t>(it->second);
  }

  // The row is inserted before its ID is checked. An ID of 32768 throws, and ImportSatellites then
  // rolls the insert back.
  std::int64_t AddSatellite(const std::optional<std::string>& name) {
    auto insert = engine_.PrepareCached("INSERT INTO Satalites (Name) VALUES (?)");
    insert->Bind(1, ToValue(name));
    insert->Execute();
    const std::int64_t id = engine_.LastInsertRowid();
    // The key column is 16 bits wide in the program and on the device.
    if (id > 32767)
      throw Error("the channel list cannot hold more satellites (ID " + std::to_string(id) + ")");
    satellite_ids_.emplace(name, id);
    // An empty set for the new ID makes StoredOf treat it as already read, so no query runs for a
    // satellite known to have no rows.
    stored_[id];
    ++report_.satellites_added;
    return id;
  }

  // The transponders a satellite holds, read once when first needed.
  std::set<TransponderKey>& StoredOf(std::int64_t id) {
    // Only the first call for an ID reads the table; later calls return the set that Import keeps
    // up to date.
    const auto [it, added] = stored_.try_emplace(id);
    if (added) {
      db::Statement select = engine_.Prepare(
          "SELECT Name, Frequency, Polarisation, Symbolrate FROM Transponders WHERE SatID = ?");
      select.Bind(1, id);
      while (select.Step())
        it->second.insert(
            {OptionalText(select.ColumnValue(0)), OptionalInteger(select.ColumnValue(1)),
             OptionalText(select.ColumnValue(2)), OptionalInteger(select.ColumnValue(3))});
    }
    return it->second;
  }

  db::Engine& engine_;
  std::map<std::optional<std::string>, std::int64_t> satellite_ids_;
  std::map<std::int64_t, std::set<TransponderKey>> stored_;
  ImportReport report_;
};

}  // namespace

const char* SkipReasonText(SkipReason reason) {
  switch (reason) {
    case SkipReason::kCircular:
      return "circular polarisation";
    case SkipReason::kFrequency:
      return "frequency outside 10000 to 13000 MHz";
    case SkipReason::kSymbolRate:
      return "symbol rate outside 1000 to 45000 kS/s";
    case SkipReason::kDuplicate:
      return "duplicate of a transponder already in the list";
    // kCount is not a reason any transponder is given; it and any other value yield the empty
    // text.
    case SkipReason::kCount:
      break;
  }
  return "";
}

// Sums the per-reason counts, one entry per SkipReason.
std::size_t ImportReport::SkippedTotal() const {
  std::size_t total = 0;
  for (const std::size_t count : skipped)
    total += count;
  return total;
}

ImportReport ImportSatellites(db::Engine& engine, const std::vector<SourceSatellite>& satellites) {
  // The transaction starts before Importer is built, so the name-to-ID map is read inside the same
  // transaction that writes.
  engine.BeginTrans();
  try {
    Importer importer(engine);
    for (const SourceSatellite& satellite : satellites)
      importer.Import(satellite);
    engine.CommitTrans();
    return importer.Take();
  } catch (...) {
    // Rolls back only while a transaction is still open at the engine.
    if (engine.Level() > 0) {
      try {
        engine.RollbackTrans();
      } catch (const std::exception&) {
        // Closing the connection rolls back all the same.
        engine.Close();
      }
    }
    // Rethrows the original error even when rollback failed and the connection was closed.
    throw;
  }
}

}  // namespace vornalite::tool
