#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "db/db_connection.h"
#include "db/db_query.h"
#include "db/tables.h"
#include "support/channel_db.h"
#include "support/temp_dir.h"

namespace vornalite::test {

// A working directory with its own Vornalite.mdb, and the connection and two
// queries the main window holds on it.
class ChannelDbTest : public ::testing::Test {
 protected:
  // Three satellites, and transponders out of order in the file so that the
  // query's sort shows; SatID 9 has no satellite.
  static constexpr const char* kRows = R"sql(
    INSERT INTO Satalites (ID, Name) VALUES (2, 'Hotbird'), (1, 'Türksat'), (3, 'Astra');
    INSERT INTO Transponders VALUES (2, 1, 'Rai', 10992, 'Ver', 27500);
    INSERT INTO Transponders VALUES (1, 2, 'Şov TV', 11096, 'Hor', 30000);
    INSERT INTO Transponders VALUES (1, 1, 'TRT', 11054, 'Ver', 30000);
    INSERT INTO Transponders VALUES (9, 1, 'Orphan', 12000, 'Hor', 1000);
  )sql";

  void SetUp() override {
    MakeChannelDb(Path(), Rows());
    db::UseChannelDatabase(connection_);
    connection_.BusyTimeout = std::chrono::milliseconds(200);
    satellites_ = db::MakeSatelliteQuery(connection_);
    transponders_ = db::MakeTransponderQuery(connection_, *satellites_);
  }

  virtual std::string Rows() const { return kRows; }
  std::string Path() const { return dir_.File(db::kDatabaseFileName); }

  // Start-up of the main window: connect, satellites, transponders.
  void OpenAll() {
    connection_.ConnectDatabase();
    satellites_->ActivateQuery();
    transponders_->ActivateQuery();
  }

  TempDir dir_;
  ScopedChdir chdir_{dir_.path()};
  db::DbConnection connection_;
  std::unique_ptr<db::DbQuery> satellites_;
  std::unique_ptr<db::DbQuery> transponders_;
};

// The message of the exception that statement throws, or "" when none.
#define MESSAGE_OF(statement)           \
  [&]() -> std::string {                \
    try {                               \
      statement;                        \
    } catch (const std::exception& e) { \
      return e.what();                  \
    }                                   \
    return "";                          \
  }()

}  // namespace vornalite::test
