// The whole upload stream produced from the main window's two queries.
#include "upload/channel_stream.h"

#include <gtest/gtest.h>

#include "db/db_connection.h"
#include "db/tables.h"
#include "support/channel_db.h"
#include "support/temp_dir.h"

namespace vornalite::test {
namespace {

using upload::Unit;

// Fills a zeroed Unit from the front, so any bytes not listed stay 0. Each int is cut to its low 8
// bits.
Unit Bytes(std::initializer_list<int> bytes) {
  Unit unit{};
  std::size_t i = 0;
  for (int b : bytes)
    unit[i++] = static_cast<std::uint8_t>(b);
  return unit;
}

// Members are built in declaration order. The directory exists before the chdir into it, and the
// transponder query is made after the satellite query it takes. Destruction runs in reverse, so
// the queries go before the connection.
class ChannelStreamTest : public ::testing::Test {
 protected:
  // Writes the rows into a fresh database file, connects, and opens both queries before encoding,
  // since the encoder walks open queries.
  std::vector<Unit> Stream(const std::string& rows) {
    MakeChannelDb(dir_.File(db::kDatabaseFileName), rows);
    db::UseChannelDatabase(connection_);
    connection_.ConnectDatabase();
    satellites_->ActivateQuery();
    transponders_->ActivateQuery();
    return upload::EncodeChannelList(*satellites_, *transponders_);
  }

  TempDir dir_;
  ScopedChdir chdir_{dir_.path()};
  db::DbConnection connection_;
  std::unique_ptr<db::DbQuery> satellites_ = db::MakeSatelliteQuery(connection_);
  std::unique_ptr<db::DbQuery> transponders_ = db::MakeTransponderQuery(connection_, *satellites_);
};

// Satellites come out by ID ('Şat A', ID 1, before 'Sat B' though inserted after). Transponders
// come out by satellite and then by second column: A1, A2, B1.
TEST_F(ChannelStreamTest, PreambleThenSatellitesThenTranspondersInTheirOrder) {
  const auto units = Stream(
      "INSERT INTO Satalites (ID, Name) VALUES (2, 'Sat B'), (1, 'Şat A');"
      "INSERT INTO Transponders VALUES (2, 1, 'B1', 12000, 'Ver', 27500);"
      "INSERT INTO Transponders VALUES (1, 2, 'A2', 11000, 'Hor', 30000);"
      "INSERT INTO Transponders VALUES (1, 1, 'A1', 70000, NULL, -1);");
  ASSERT_EQ(units.size(), 1u + 2u + 3u);
  EXPECT_EQ(units[0], upload::UploadPreamble);
  // Ş is expected as the byte 0xDE, which Utf8ToCp1254 gives for it. The literal is split so that
  // \xDE does not also swallow the hex digit 'a'.
  EXPECT_EQ(units[1], upload::EncodeSatelliteNameRecord("\xDE"
                                                        "at A"));
  EXPECT_EQ(units[2], upload::EncodeSatelliteNameRecord("Sat B"));
  // 70000 keeps its low 16 bits, 0x1170 → 70 11. -1 → FF FF. A NULL polarisation gives flag 00.
  EXPECT_EQ(units[3],
            Bytes({'A', '1', 32, 32, 32, 32, 32, 32, 32, 32, 0x00, 0x70, 0x11, 0xFF, 0xFF, 0x00}));
  // 'Hor' gives flag 01. 11000 = 0x2AF8 → F8 2A; 30000 = 0x7530 → 30 75.
  EXPECT_EQ(units[4],
            Bytes({'A', '2', 32, 32, 32, 32, 32, 32, 32, 32, 0x01, 0xF8, 0x2A, 0x30, 0x75, 0x00}));
  EXPECT_EQ(units[5], upload::EncodeTransponderRecord("B1", "Ver", 12000, 27500));
  // The walk leaves the satellites on their last row.
  EXPECT_EQ(satellites_->RowNumber(), 2);
}

// With no rows the stream is the preamble alone.
TEST_F(ChannelStreamTest, EmptyTablesGiveThePreambleAlone) {
  EXPECT_EQ(Stream(""), std::vector<Unit>{upload::UploadPreamble});
}

// A transponder is sent even though no satellite row exists for its SatID.
TEST_F(ChannelStreamTest, TranspondersFollowThePreambleWhenThereAreNoSatellites) {
  const auto units = Stream("INSERT INTO Transponders VALUES (1, 1, 'Lone', 11000, 'Hor', 1000);");
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(units[1], upload::EncodeTransponderRecord("Lone", "Hor", 11000, 1000));
}

// QueryColumn reads the file directly, so this shows the edit was written to the database and not
// only encoded.
TEST_F(ChannelStreamTest, ARowStillBeingEditedIsPostedAndSentWithItsNewValues) {
  Stream("INSERT INTO Transponders VALUES (1, 1, 'Old', 11000, 'Ver', 1000);");
  transponders_->EditRow();
  transponders_->SetColumn("Name", "New");
  const auto units = upload::EncodeChannelList(*satellites_, *transponders_);
  EXPECT_EQ(units[1], upload::EncodeTransponderRecord("New", "Ver", 11000, 1000));
  EXPECT_EQ(QueryColumn(dir_.File(db::kDatabaseFileName), "SELECT Name FROM Transponders"),
            std::vector<std::string>{"New"});
}

// With no satellite rows the log is the preamble unit, then each transponder's 1-based row number
// just before its unit.
TEST_F(ChannelStreamTest, ProgressIsReportedBeforeEachTransponder) {
  Stream("INSERT INTO Transponders (SatID, Name) VALUES (1,'a'),(1,'b'),(2,'c');");
  struct Recorder : upload::UnitSink {
    std::vector<std::string> log;
    void TransponderStarting(int row) override { log.push_back("row" + std::to_string(row)); }
    void Write(const Unit&) override { log.push_back("unit"); }
  } recorder;
  upload::StreamChannelList(*satellites_, *transponders_, recorder);
  EXPECT_EQ(recorder.log,
            (std::vector<std::string>{"unit", "row1", "unit", "row2", "unit", "row3", "unit"}));
}

}  // namespace
}  // namespace vornalite::test
