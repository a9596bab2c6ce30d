// Reading the channel list through the main window's two queries.
#include <gtest/gtest.h>

#include <vector>

#include "db/errors.h"
#include "db/query_view.h"
#include "db_fixture.h"

namespace vornalite::test {
namespace {

using db::QueryState;

// Adds nothing to ChannelDbTest. The queries `transponders_` and `satellites_`, the connection and
// `OpenAll` all come from that base, and so do its rows unless a subclass overrides `Rows()`.
class QueryTest : public ChannelDbTest {};

// Calls `FirstRow` first, so the result does not depend on where the query stood. The query is
// left at end, still standing on its last row. Names are read through `ColumnValue(...).ToText()`,
// not `ColumnText`, so they compare equal to the UTF-8 literals in the tests.
std::vector<std::string> WalkNames(db::DbQuery& query) {
  std::vector<std::string> names;
  for (query.FirstRow(); !query.AtEnd(); query.NextRow())
    names.push_back(query.ColumnValue("Name").ToText());
  return names;
}

// Transponders are ordered by SatID, then ID. The two SatID 1 rows (TRT, Şov TV) come first, then
// Rai. Orphan, whose SatID 9 has no satellite, comes last.
TEST_F(QueryTest, TranspondersComeBySatelliteThenIdAndSatellitesByAscendingId) {
  OpenAll();
  EXPECT_EQ(WalkNames(*transponders_),
            (std::vector<std::string>{"TRT", "Şov TV", "Rai", "Orphan"}));
  EXPECT_EQ(WalkNames(*satellites_), (std::vector<std::string>{"Türksat", "Hotbird", "Astra"}));
}

// Another program's table, whose ID is no row id: the rows come back as they
// are stored unless the query orders them.
class SmallintSatelliteIdTest : public ChannelDbTest {
  // Replaces Satalites with a table whose SMALLINT ID is not a row id. It holds a duplicate ID 2.
  // Mux is inserted before TRT but has SatID 3, so it is the transponder that should sort last.
  std::string Rows() const override {
    return R"sql(
      DROP TABLE Satalites;
      CREATE TABLE Satalites (ID SMALLINT, Name NVARCHAR(16));
      INSERT INTO Satalites VALUES (3, 'Astra'), (1, 'Türksat'), (2, 'Hotbird'), (2, 'Eutelsat');
      INSERT INTO Transponders VALUES (3, 1, 'Mux', 12515, 'Hor', 22000);
      INSERT INTO Transponders VALUES (1, 1, 'TRT', 11054, 'Ver', 30000);
    )sql";
  }
};

// Ascending ID gives Türksat (1), then the two ID 2 rows, then Astra (3). Hotbird precedes
// Eutelsat only because it was inserted first. TRT (SatID 1) comes before Mux (SatID 3) despite
// the insert order.
TEST_F(SmallintSatelliteIdTest, SatellitesComeByAscendingIdThenAsStored) {
  OpenAll();
  EXPECT_EQ(WalkNames(*satellites_),
            (std::vector<std::string>{"Türksat", "Hotbird", "Eutelsat", "Astra"}));
  EXPECT_EQ(WalkNames(*transponders_), (std::vector<std::string>{"TRT", "Mux"}));
}

// Trace: after opening, RowNumber is 1. Three NextRow calls reach row 4 without AtEnd. A fourth
// call sets AtEnd, but RowNumber stays 4 and the columns still read row 4 (Orphan). FirstRow
// clears AtEnd again.
TEST_F(QueryTest, RowNumberRunsFromOneToRowCountAndStaysOnTheLastRowAtEnd) {
  OpenAll();
  db::DbQuery& q = *transponders_;
  EXPECT_EQ(q.RowCount(), 4);
  EXPECT_EQ(q.RowNumber(), 1);
  EXPECT_FALSE(q.AtEnd());
  for (int i = 0; i < 3; ++i)
    q.NextRow();
  EXPECT_EQ(q.RowNumber(), 4);
  EXPECT_FALSE(q.AtEnd());
  q.NextRow();
  EXPECT_TRUE(q.AtEnd());
  EXPECT_EQ(q.RowNumber(), q.RowCount());
  EXPECT_EQ(q.ColumnValue("Name").ToText(), "Orphan");
  q.FirstRow();
  EXPECT_FALSE(q.AtEnd());
  EXPECT_EQ(q.RowNumber(), 1);
}

class EmptyQueryTest : public ChannelDbTest {
  // The schema is still created, so the tables exist with no rows.
  std::string Rows() const override { return ""; }
};

// A table with no rows still activates into browsing. It is at end from the start and reports
// RowNumber -1. NextRow there does nothing. Column reads give empty text and 0 instead of failing.
TEST_F(EmptyQueryTest, EmptyTableIsActiveAtEndWithNoRowNumber) {
  OpenAll();
  EXPECT_EQ(transponders_->RowState(), QueryState::qsBrowsing);
  EXPECT_TRUE(transponders_->AtEnd());
  EXPECT_EQ(transponders_->RowCount(), 0);
  EXPECT_EQ(transponders_->RowNumber(), -1);
  transponders_->NextRow();
  EXPECT_TRUE(transponders_->AtEnd());
  EXPECT_EQ(transponders_->ColumnText("Name"), "");
  EXPECT_EQ(transponders_->ColumnInteger("Frequency"), 0);
}

// SatName is looked up in `satellites_`. Parking the satellite query on row 2 beforehand, and
// finding it still there afterwards, shows the lookup leaves that cursor alone. When the loop
// ends, the query still stands on Orphan. There ColumnText gives "" while ColumnValue reports
// null.
TEST_F(QueryTest, SatNameLooksUpTheSatelliteWithoutMovingIt) {
  OpenAll();
  satellites_->NextRow();  // stands on Hotbird
  std::vector<std::string> names;
  for (transponders_->FirstRow(); !transponders_->AtEnd(); transponders_->NextRow())
    names.push_back(transponders_->ColumnText("SatName"));
  EXPECT_EQ(names, (std::vector<std::string>{"T\xFCrksat", "T\xFCrksat", "Hotbird", ""}));
  EXPECT_TRUE(transponders_->ColumnValue("SatName").IsNull());  // SatID 9: no satellite
  EXPECT_EQ(satellites_->RowNumber(), 2);
}

// With the satellite query inactive there is nothing to look up, so every row reads null rather
// than failing.
TEST_F(QueryTest, SatNameIsNullWhileTheSatelliteQueryIsInactive) {
  OpenAll();
  satellites_->DeactivateQuery();
  for (transponders_->FirstRow(); !transponders_->AtEnd(); transponders_->NextRow())
    EXPECT_TRUE(transponders_->ColumnValue("SatName").IsNull());
}

// The 21-character name is cut to 16 characters: "Şebeke Uydusu Uz". ColumnText yields it with Ş
// as a single byte. ToText keeps the stored form of Ş but the same 16 characters. ExecSql runs
// before OpenAll so the queries read the changed file.
TEST_F(QueryTest, SatNameIsEightBitTextOfAtMostSixteenBytes) {
  ExecSql(Path(), "UPDATE Satalites SET Name = 'Şebeke Uydusu Uzun Ad' WHERE ID = 1");
  OpenAll();
  EXPECT_EQ(transponders_->ColumnText("SatName"),
            "\xDE"
            "ebeke Uydusu Uz");
  EXPECT_EQ(transponders_->ColumnValue("SatName").ToText(), "Şebeke Uydusu Uz");
}

// Only the transponder query is activated. By the time its AfterOpen hook runs, the satellite
// query is already active, so SatName resolves on the first row.
TEST_F(QueryTest, ActivatingTranspondersActivatesSatellitesBeforeAfterOpen) {
  bool satellites_active_in_after_open = false;
  transponders_->AfterOpen = [&](db::DbQuery&) {
    satellites_active_in_after_open = satellites_->Active();
  };
  transponders_->ActivateQuery();  // connects on its own, too
  EXPECT_TRUE(connection_.Connected());
  EXPECT_TRUE(satellites_active_in_after_open);
  EXPECT_EQ(transponders_->ColumnText("SatName"), "T\xFCrksat");
}

// "name" and "FREQUENCY" find Name and Frequency. An unknown column throws from both readers, with
// the query's name as prefix.
TEST_F(QueryTest, ColumnNamesIgnoreCaseAndUnknownNamesFailWithTheQueryName) {
  OpenAll();
  EXPECT_EQ(transponders_->ColumnText("name"), "TRT");
  EXPECT_EQ(transponders_->ColumnInteger("FREQUENCY"), 11054);
  EXPECT_EQ(MESSAGE_OF(transponders_->ColumnText("Band")), "Transponders: Field 'Band' not found");
  EXPECT_EQ(MESSAGE_OF(transponders_->ColumnInteger("Band")),
            "Transponders: Field 'Band' not found");
}

// One NextRow moves to Şov TV, whose Ş comes back as a single byte. Integer columns read through
// ColumnText come back as their decimal digits.
TEST_F(QueryTest, ColumnTextIsWindows1254AndIntegersAreDigits) {
  OpenAll();
  transponders_->NextRow();
  EXPECT_EQ(transponders_->ColumnText("Name"), "\xDEov TV");
  EXPECT_EQ(transponders_->ColumnText("Frequency"), "11096");
  EXPECT_EQ(transponders_->ColumnText("SatID"), "1");
}

// A null integer reads as 0 through ColumnInteger but as "" through ColumnText, not as "0".
TEST_F(QueryTest, NullReadsAsZeroOrEmptyText) {
  ExecSql(Path(), "UPDATE Transponders SET Name = NULL, Frequency = NULL, Polarisation = NULL");
  OpenAll();
  EXPECT_EQ(transponders_->ColumnText("Name"), "");
  EXPECT_EQ(transponders_->ColumnText("Polarisation"), "");
  EXPECT_EQ(transponders_->ColumnInteger("Frequency"), 0);
  EXPECT_EQ(transponders_->ColumnText("Frequency"), "");
}

// The column keeps 'abc' as text, so ColumnInteger throws while ColumnText still returns the raw
// value. Two NextRow calls from TRT pass Şov TV and reach Rai. Rai's 5000000000 is above
// 2147483647, the largest 32-bit signed value, so it is out of range.
TEST_F(QueryTest, StoredValuesThatAreNoThirtyTwoBitIntegerFailClearly) {
  ExecSql(Path(),
          "UPDATE Transponders SET Frequency = 'abc' WHERE Name = 'TRT';"
          "UPDATE Transponders SET Frequency = 5000000000 WHERE Name = 'Rai';");
  OpenAll();
  EXPECT_EQ(MESSAGE_OF(transponders_->ColumnInteger("Frequency")),
            "Transponders: 'abc' is not a valid integer value for field 'Frequency'");
  EXPECT_EQ(transponders_->ColumnText("Frequency"), "abc");
  transponders_->NextRow();
  transponders_->NextRow();
  EXPECT_EQ(MESSAGE_OF(transponders_->ColumnInteger("Frequency")),
            "Transponders: Value 5000000000 of field 'Frequency' is out of range");
}

// OpenAll is never called here, so each of these calls throws before any row is read.
TEST_F(QueryTest, InactiveQueryRefusesRowOperationsWithItsName) {
  const std::string closed = "Transponders: Cannot perform this operation on a closed dataset";
  EXPECT_EQ(MESSAGE_OF(transponders_->RowCount()), closed);
  EXPECT_EQ(MESSAGE_OF(transponders_->RowNumber()), closed);
  EXPECT_EQ(MESSAGE_OF(transponders_->FirstRow()), closed);
  EXPECT_EQ(MESSAGE_OF(transponders_->NextRow()), closed);
  EXPECT_EQ(MESSAGE_OF(transponders_->ColumnText("Name")), closed);
}

// The engine's message arrives without the query-name prefix. The query stays inactive and its
// AfterOpen hook never runs.
TEST_F(QueryTest, AMissingTableLeavesTheQueryInactiveWithTheEnginesText) {
  ExecSql(Path(), "DROP TABLE Transponders");
  bool after_open_ran = false;
  transponders_->AfterOpen = [&](db::DbQuery&) { after_open_ran = true; };
  EXPECT_EQ(MESSAGE_OF(transponders_->ActivateQuery()), "no such table: Transponders");
  EXPECT_FALSE(transponders_->Active());
  EXPECT_FALSE(after_open_ran);
}

// Disconnecting deactivates both queries. A second OpenAll brings back the same four rows.
TEST_F(QueryTest, ConnectionLossDeactivatesEveryQuery) {
  OpenAll();
  connection_.DisconnectDatabase();
  EXPECT_FALSE(satellites_->Active());
  EXPECT_FALSE(transponders_->Active());
  OpenAll();
  EXPECT_EQ(transponders_->RowCount(), 4);
}

// The connection lives on the heap so that it can be destroyed while the query still exists.
// Afterwards the query reports inactive, and activating it again throws instead of reaching the
// destroyed connection.
TEST_F(QueryTest, QueriesOutlivingTheirConnectionAreInactiveNotDangling) {
  auto orphan = std::make_unique<db::DbConnection>();
  db::UseChannelDatabase(*orphan);
  auto q = db::MakeSatelliteQuery(*orphan);
  q->ActivateQuery();
  orphan.reset();
  EXPECT_FALSE(q->Active());
  EXPECT_EQ(MESSAGE_OF(q->ActivateQuery()), "Satalites: Missing connection");
}

// Records what a bound view is told.
struct RecordingView : db::DbQueryView {
  // Collects "state", "moved", "dataN" and "all" in the order the notifications arrive, so tests
  // can compare whole sequences.
  std::vector<std::string> events;
  void RowStateChanged(db::DbQuery&) override { events.push_back("state"); }
  void CurrentRowMoved(db::DbQuery&) override { events.push_back("moved"); }
  void RowDataChanged(db::DbQuery&, std::size_t row) override {
    events.push_back("data" + std::to_string(row));
  }
  void AllDataChanged(db::DbQuery&) override { events.push_back("all"); }
};

// Trace: two suspends stack. EditRow and the post made by FirstRow each send "state", while the
// move and the data change are held back. The first resume only unstacks one level, so nothing is
// sent. The second sends a single "all". A third resume has nothing to undo and does not leave the
// count below zero, since the next NextRow is heard at once as "moved".
TEST_F(QueryTest, SuspendedViewsHearOnlyStateChangesThenOneRefreshAtTheLastResume) {
  OpenAll();
  RecordingView view;
  transponders_->AddView(&view);
  transponders_->SuspendViews();
  transponders_->SuspendViews();
  transponders_->NextRow();
  transponders_->EditRow();
  transponders_->SetColumn("Frequency", 12000);
  EXPECT_EQ(transponders_->RowNumber(), 2);  // right while suspended
  transponders_->FirstRow();                 // posts the change
  EXPECT_EQ(view.events, (std::vector<std::string>{"state", "state"}));
  view.events.clear();
  transponders_->ResumeViews();
  EXPECT_TRUE(view.events.empty());
  transponders_->ResumeViews();
  EXPECT_EQ(view.events, (std::vector<std::string>{"all"}));
  view.events.clear();
  transponders_->ResumeViews();  // nothing left to resume
  transponders_->NextRow();
  EXPECT_EQ(view.events, (std::vector<std::string>{"moved"}));
  transponders_->RemoveView(&view);
}

// The first "state" comes from the deactivation itself, which passes through the suspension. The
// second comes at resume, in place of the "all" an active query would get.
TEST_F(QueryTest, ResumeAfterDeactivationTellsTheStateButNoRefresh) {
  OpenAll();
  RecordingView view;
  transponders_->AddView(&view);
  transponders_->SuspendViews();
  transponders_->DeactivateQuery();
  transponders_->ResumeViews();
  EXPECT_EQ(view.events, (std::vector<std::string>{"state", "state"}));
  transponders_->RemoveView(&view);
}

}  // namespace
}  // namespace vornalite::test
