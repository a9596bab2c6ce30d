#include "channel_read.h"

#include "core/error.h"

namespace vornalite::tool {
namespace {

std::optional<std::string> OptionalText(const db::Value& value) {
  return value.IsNull() ? std::nullopt : std::optional<std::string>(value.ToText());
}
std::optional<std::int64_t> OptionalInteger(const db::Value& value) {
  if (value.IsInteger())
    return value.Integer();
  if (value.IsNull())
    return std::nullopt;
  // Another program may have written text into a number column; the list
  // should not quietly show it as something else.
  throw Error("a number column holds '" + value.ToText() + "', which is not a whole number");
}

}  // namespace

std::vector<StoredSatellite> ReadChannelList(db::Engine& engine) {
  std::vector<StoredSatellite> satellites;
  // Satellites in ID order, the order of the upload; each with its
  // transponders in ID order, as the grid shows them.
  db::Statement select = engine.Prepare(
      "SELECT s.ID, s.Name, t.SatID, t.Name, t.Frequency, t.Polarisation, t.Symbolrate "
      "FROM Satalites s LEFT JOIN Transponders t ON t.SatID = s.ID ORDER BY s.ID, t.ID, t.rowid");
  std::optional<std::int64_t> current;
  while (select.Step()) {
    const std::int64_t id = select.ColumnInt64(0);
    if (current != id) {
      satellites.push_back({OptionalText(select.ColumnValue(1)), {}});
      current = id;
    }
    if (select.ColumnValue(2).IsNull())
      continue;
    satellites.back().transponders.push_back(
        {OptionalText(select.ColumnValue(3)), OptionalInteger(select.ColumnValue(4)),
         OptionalText(select.ColumnValue(5)), OptionalInteger(select.ColumnValue(6))});
  }
  return satellites;
}

}  // namespace vornalite::tool
