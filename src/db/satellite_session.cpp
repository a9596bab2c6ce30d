#include "db/satellite_session.h"

#include "db/tables.h"

namespace vornalite::db {

SatelliteSession::SatelliteSession() : satellites_(MakeSatelliteQuery(connection_)) {
  UseChannelDatabase(connection_);
}

void SatelliteSession::Open() {
  connection_.ConnectDatabase();
  satellites_->ActivateQuery();
}

}  // namespace vornalite::db
