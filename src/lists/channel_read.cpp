/*
 * Reads the Satalites and Transponders tables into the grouped list that export and upload take.
 * Satellites are read first into a map keyed by ID; each transponder is then appended to the group
 * of its SatID, and a group marked as not listed is made for a SatID that no satellite has. Every
 * number goes through OptionalInteger, so a value that is neither an integer nor NULL stops the
 * read with an Error.
 */
#include "lists/channel_read.h"

#include <map>

#include "core/error.h"

namespace vornalite::lists {
namespace {

std::optional<std::string> OptionalText(const db::Value& value) {
  return value.IsNull() ? std::nullopt : std::optional<std::string>(value.ToText());
}
std::optional<std::int64_t> OptionalInteger(const db::Value& value) {
  if (value.IsInteger())
    return value.Integer();
  // Only integers and NULL pass; text, or any other value that is not an integer, reaches the
  // throw below.
  if (value.IsNull())
    return std::nullopt;
  // Another program may have written text into a number column; the list
  // should not quietly show it as something else.
  throw Error("a number column holds '" + value.ToText() + "', which is not a whole number");
}

}  // namespace

std::vector<StoredSatellite> ReadChannelList(db::Engine& engine) {
  // std::optional orders nullopt first, as SQL orders NULL.
  std::map<std::optional<std::int64_t>, StoredSatellite> groups;
  db::Statement satellites = engine.Prepare("SELECT ID, Name FROM Satalites ORDER BY ID");
  while (satellites.Step()) {
    const std::optional<std::int64_t> id = OptionalInteger(satellites.ColumnValue(0));
    // emplace keeps the first satellite read for an ID, so a later row with the same ID adds
    // nothing.
    groups.emplace(id, StoredSatellite{id, true, OptionalText(satellites.ColumnValue(1)), {}});
  }
  // rowid orders transponders that share SatID and ID, including NULL IDs, so each read gives them
  // in the same order.
  db::Statement transponders = engine.Prepare(
      "SELECT SatID, ID, Name, Frequency, Polarisation, Symbolrate FROM Transponders "
      "ORDER BY SatID, ID, rowid");
  while (transponders.Step()) {
    const std::optional<std::int64_t> sat_id = OptionalInteger(transponders.ColumnValue(0));
    auto group = groups.find(sat_id);
    if (group == groups.end())
      group = groups.emplace(sat_id, StoredSatellite{sat_id, false, std::nullopt, {}}).first;
    group->second.transponders.push_back(
        {OptionalInteger(transponders.ColumnValue(1)), OptionalText(transponders.ColumnValue(2)),
         OptionalInteger(transponders.ColumnValue(3)), OptionalText(transponders.ColumnValue(4)),
         OptionalInteger(transponders.ColumnValue(5))});
  }
  std::vector<StoredSatellite> list;
  list.reserve(groups.size());
  // The map's key order is the order of the upload, so the groups are moved out in that order.
  for (auto& [id, group] : groups)
    list.push_back(std::move(group));
  return list;
}

}  // namespace vornalite::lists
