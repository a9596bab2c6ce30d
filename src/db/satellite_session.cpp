/*
 * Builds the satellite query on this session's own connection and sets that connection to open the
 * channel database; Open connects and reads the satellites, and the count runs a one-off statement
 * on the same engine.
 */
#include "db/satellite_session.h"

#include "db/engine.h"
#include "db/tables.h"

namespace vornalite::db {

// connection_ is declared before satellites_, so it is built before the query that refers to it.
SatelliteSession::SatelliteSession() : satellites_(MakeSatelliteQuery(connection_)) {
  UseChannelDatabase(connection_);
}

void SatelliteSession::Open() {
  connection_.ConnectDatabase();
  satellites_->ActivateQuery();
}

int SatelliteSession::TransponderCount(std::int64_t sat_id) {
  Statement count =
      connection_.GetEngine().Prepare("select count(*) from Transponders where SatID = ?1");
  count.Bind(1, Value(sat_id));
  // count(*) always yields exactly one row, so a single Step reads the result; the 64-bit count is
  // narrowed to int.
  count.Step();
  return static_cast<int>(count.ColumnInt64(0));
}

}  // namespace vornalite::db
