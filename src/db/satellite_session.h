#pragma once

#include <cstdint>
#include <memory>

#include "db/db_connection.h"
#include "db/db_query.h"

namespace vornalite::db {

// The satellite list editor's data: a connection of its own with the
// satellite query and no transaction, so every row it posts is stored at
// once and other connections see it. Destroying it disconnects.
class SatelliteSession {
 public:
  SatelliteSession();
  SatelliteSession(const SatelliteSession&) = delete;
  SatelliteSession& operator=(const SatelliteSession&) = delete;
  ~SatelliteSession() = default;

  DbQuery& Satalites() { return *satellites_; }

  // Connects and reads the satellites; a failed connect leaves the query
  // inactive.
  void Open();

  // How many stored transponders name sat_id as their SatID: those that
  // deleting the satellite leaves without one.
  int TransponderCount(std::int64_t sat_id);
  bool TransactionPending() const { return connection_.TransactionPending(); }

 private:
  DbConnection connection_;
  std::unique_ptr<DbQuery> satellites_;
};

}  // namespace vornalite::db
