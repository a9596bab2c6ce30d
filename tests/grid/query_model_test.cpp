// The grid's model and view over the main window's transponder query on a
// real database: grouping, texts, following the query, and every change
// announced so that Qt's model checker stays satisfied.
#include "grid/query_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <memory>

#include "app/transponder_grid.h"
#include "db/edit_session.h"
#include "grid/grid_view.h"
#include "support/channel_db.h"
#include "support/temp_dir.h"

namespace vornalite::test {
namespace {

// Fixture that writes a fresh channel database into a temporary directory for each test. Members
// are destroyed in reverse order of declaration, so view_ goes first and tester_ goes before
// model_. in_dir_ is declared after dir_, so the directory exists before it becomes the current
// one.
class GridTest : public ::testing::Test {
 protected:
  // The order matters. The database file has to exist before the session opens. The model is built
  // on the session's transponder query, with satellite names looked up through the satellite
  // query. The tester is attached before the view, so every change from then on is checked, and
  // Fatal mode stops the test at the first broken model rule. The view is shown and sized last so
  // that header section sizes and the current index are real.
  void Open(const std::string& rows) {
    MakeChannelDb(dir_.File("Vornalite.mdb"), rows);
    session_.Open();
    model_ =
        std::make_unique<grid::QueryModel>(session_.Transponders(), app::TransponderGridColumns(),
                                           app::TransponderGridGrouping(session_.Satalites()));
    tester_ = std::make_unique<QAbstractItemModelTester>(
        model_.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    view_.SetQueryModel(model_.get());
    view_.resize(400, 300);
    view_.show();
  }
  // Takes the model out of the view while both are still alive, before the members are destroyed.
  void TearDown() override { view_.SetQueryModel(nullptr); }

  QString Text(const QModelIndex& index) const { return index.data().toString(); }
  // Group rows are the top-level rows, and their text is in column 0.
  QString GroupText(int group) const { return Text(model_->index(group, 0)); }
  // A transponder cell is a child of its group row. Row and column count within that group.
  QString Cell(int group, int row, int column) const {
    return Text(model_->index(row, column, model_->index(group, 0)));
  }

  TempDir dir_;
  ScopedChdir in_dir_{dir_.path()};
  db::EditSession session_;
  // Destroyed after tester_, because the tester watches it.
  std::unique_ptr<grid::QueryModel> model_;
  std::unique_ptr<QAbstractItemModelTester> tester_;
  grid::GridView view_;
};

// Transponder values run SatID, ID, Name, frequency, polarisation, symbol rate. The satellites are
// inserted out of ID order. Satellite 2 has no transponders, and SatID 9 has no satellite.
const char* const kRows =
    "INSERT INTO Satalites (ID, Name) VALUES (3, 'Türksat'), (1, 'Astra'), (2, 'Hotbird');"
    "INSERT INTO Transponders VALUES (3, 1, 'TRT 1', 11054, 'Ver', 30000);"
    "INSERT INTO Transponders VALUES (1, 2, 'ZDF', 11953, 'Hor', 27500);"
    "INSERT INTO Transponders VALUES (1, 1, 'ARD', 11836, 'Hor', 27500);"
    "INSERT INTO Transponders VALUES (9, 1, 'Kayıp', 12000, 'Ver', 1000);"
    "INSERT INTO Transponders VALUES (3, 2, 'Şov TV 12ch', 11096, 'Hor', 30000);";

// Group 0 is satellite 1, group 1 is satellite 3 and group 2 is satellite 9. Hotbird has no
// transponders, so it gets no group, which is why there are three groups and not four.
TEST_F(GridTest, GroupsBySatelliteInAscendingIdWithLookedUpNames) {
  Open(kRows);
  ASSERT_EQ(model_->rowCount(), 3);
  EXPECT_EQ(GroupText(0), "Satellite : Astra");
  EXPECT_EQ(GroupText(1), QString::fromUtf8("Satellite : Türksat"));
  // A satellite ID without a satellite: a group of its own without a name.
  EXPECT_EQ(GroupText(2), "Satellite : ");
  EXPECT_EQ(model_->rowCount(model_->index(0, 0)), 2);
  EXPECT_EQ(Cell(0, 0, 0), "1");
  EXPECT_EQ(Cell(0, 0, 1), "ARD");
  EXPECT_EQ(Cell(0, 1, 1), "ZDF");
  // The name must come out uncut, with its non-ASCII first letter kept.
  EXPECT_EQ(Cell(1, 1, 1), QString::fromUtf8("Şov TV 12ch"));  // all 12 characters
  EXPECT_EQ(Cell(1, 1, 2), "11096");
  EXPECT_EQ(Cell(1, 1, 3), "Hor");
  EXPECT_EQ(Cell(1, 1, 4), "30000");
  EXPECT_EQ(Cell(2, 0, 1), QString::fromUtf8("Kayıp"));
}

TEST_F(GridTest, ShowsTheFiveColumnsWithTheirWidthsAndAlignments) {
  Open(kRows);
  const struct {
    const char* header;
    int width;
    bool right;
  } columns[] = {{"ID", 21, true},
                 {"Name", 110, false},
                 {"Frequency", 77, true},
                 {"Pol.", 54, false},
                 {"Symbolrate", 82, true}};
  ASSERT_EQ(model_->columnCount(), 5);
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(model_->headerData(c, Qt::Horizontal).toString(), columns[c].header);
    EXPECT_EQ(view_.header()->sectionSize(c), columns[c].width) << columns[c].header;
    // Alignment is read from the first transponder row of group 0, not from a group row.
    const auto align = model_->index(0, c, model_->index(0, 0)).data(Qt::TextAlignmentRole);
    EXPECT_EQ((align.value<Qt::Alignment>() & Qt::AlignRight) != 0, columns[c].right)
        << columns[c].header;
  }
  // The header is fixed: columns can be neither moved nor sorted, and the last one keeps its own
  // width.
  EXPECT_FALSE(view_.header()->sectionsMovable());
  EXPECT_FALSE(view_.header()->sectionsClickable());
  EXPECT_FALSE(view_.isSortingEnabled());
  EXPECT_FALSE(view_.header()->stretchLastSection());
}

TEST_F(GridTest, StartsCollapsedOnTheFirstGroupAndFollowsTheQuery) {
  Open(kRows);
  for (int g = 0; g < model_->rowCount(); ++g)
    EXPECT_FALSE(view_.isExpanded(model_->index(g, 0)));
  // After opening, the current index is the first group row, not a transponder.
  EXPECT_EQ(view_.currentIndex(), model_->index(0, 0));

  // The query moves: a collapsed group is focused, an expanded one shows the row.
  db::DbQuery& query = session_.Transponders();
  // In query order (1,1) (1,2) (3,1) (3,2) (9,1), row 3 belongs to group 1. That group is
  // collapsed, so the view lands on the group row itself.
  query.MoveToRow(3);  // (3, 2) in the second group
  EXPECT_EQ(view_.currentIndex().row(), 1);
  EXPECT_TRUE(model_->IsGroupRow(view_.currentIndex()));
  view_.expand(model_->index(1, 0));
  // Expanding a group does not move the current index, so the view is asked to follow the query
  // again.
  view_.FollowQuery();
  EXPECT_EQ(model_->QueryRow(view_.currentIndex()), 3u);

  // The view moves: the query follows.
  view_.setCurrentIndex(model_->index(0, 0, model_->index(1, 0)));
  EXPECT_EQ(query.CurrentIndex(), 2u);
}

TEST_F(GridTest, HearsNothingWhileSuspendedAndKeepsExpandedGroupsOverTheRefresh) {
  Open(kRows);
  db::DbQuery& query = session_.Transponders();
  view_.expand(model_->index(0, 0));
  // While views are suspended the move to row 4 goes unheard, so the current index stays on group
  // 0.
  query.SuspendViews();
  query.MoveToRow(4);
  EXPECT_EQ(view_.currentIndex(), model_->index(0, 0));
  query.FirstRow();
  // Resuming refreshes the view. Group 0 is still expanded, so the current index lands on the
  // child for query row 0 and not on the group row.
  query.ResumeViews();
  EXPECT_TRUE(view_.isExpanded(model_->index(0, 0)));
  EXPECT_EQ(model_->QueryRow(view_.currentIndex()), 0u);
}

TEST_F(GridTest, AnnouncesDeletionsInsertionsAndReloads) {
  Open(kRows);
  db::DbQuery& query = session_.Transponders();
  // Rows in query order: (1,1) (1,2) (3,1) (3,2) (9,1). The last row of a
  // group takes its group row with it.
  query.MoveToRow(4);
  // Row 4 is (9,1), the only row of its group, so the group count drops from 3 to 2.
  query.DeleteRow();
  EXPECT_EQ(model_->rowCount(), 2);

  query.MoveToRow(0);
  // Row 0 is now (1,1). Deleting it leaves Astra's group with only (1,2).
  query.DeleteRow();
  EXPECT_EQ(model_->rowCount(model_->index(0, 0)), 1);

  // A row inserted and posted into a new group brings its group row.
  query.InsertRow();
  query.SetColumn("SatID", db::Value(2));
  query.SetColumn("ID", db::Value(7));
  query.SetColumn("Name", db::Value("Rai"));
  query.PostRow();
  EXPECT_EQ(model_->rowCount(), 3);
  EXPECT_EQ(GroupText(1), "Satellite : Hotbird");
  EXPECT_EQ(Cell(1, 0, 1), "Rai");

  // Reconnecting empties the grid for a moment, then shows the saved rows.
  session_.Reconnect();
  EXPECT_EQ(model_->rowCount(), 3);
  query.DeactivateQuery();
  EXPECT_EQ(model_->rowCount(), 0);
}

// Rows come and go one at a time without the groups being read anew; the
// structure must still be the one a fresh read of the rows gives.
TEST_F(GridTest, InsertionsAndDeletionsLeaveTheGroupsAFreshReadGives) {
  Open(kRows);
  db::DbQuery& query = session_.Transponders();
  // Builds a second model from the same query in its current state and compares it group by group:
  // key, row count and the query row behind each child. It then checks that every held query row
  // maps to an index and back to itself.
  const auto expect_as_fresh = [&](const char* step) {
    SCOPED_TRACE(step);
    const grid::QueryModel fresh(query, app::TransponderGridColumns(),
                                 app::TransponderGridGrouping(session_.Satalites()));
    ASSERT_EQ(model_->rowCount(), fresh.rowCount());
    for (int g = 0; g < fresh.rowCount(); ++g) {
      const QModelIndex group = model_->index(g, 0);
      ASSERT_EQ(model_->GroupKey(group), fresh.GroupKey(fresh.index(g, 0)));
      ASSERT_EQ(model_->rowCount(group), fresh.rowCount(fresh.index(g, 0)));
      for (int r = 0; r < fresh.rowCount(fresh.index(g, 0)); ++r)
        EXPECT_EQ(model_->QueryRow(model_->index(r, 0, group)),
                  fresh.QueryRow(fresh.index(r, 0, fresh.index(g, 0))));
    }
    // Round trip over every query row, including rows in groups the comparison above would not
    // reach out of order.
    for (std::size_t row = 0; row < query.HeldRows(); ++row)
      EXPECT_EQ(model_->QueryRow(model_->IndexOfQueryRow(row)), row);
  };
  // ExpectInsertInGroup is called with the same key before InsertRow and before that key is set as
  // SatID.
  const auto insert = [&](int satellite, int id) {
    const db::Value key(satellite);
    model_->ExpectInsertInGroup(key);
    query.InsertRow();
    query.SetColumn("SatID", key);
    query.SetColumn("ID", db::Value(id));
    query.PostRow();
  };
  // Query rows: (1,1) (1,2) (3,1) (3,2) (9,1).
  query.MoveToRow(2);
  query.DeleteRow();
  expect_as_fresh("the first row of a middle group deleted");
  query.MoveToRow(0);
  insert(2, 5);
  expect_as_fresh("a new group between two others, its row first in the query");
  query.MoveToRow(2);
  insert(9, 2);
  expect_as_fresh("a row in the middle of the query joining the last group");
  // Row 0 is now the (2,5) inserted above, the only row of group 2.
  query.MoveToRow(0);
  query.DeleteRow();
  expect_as_fresh("the only row of a group deleted");
  query.MoveToRow(query.HeldRows() - 1);
  query.DeleteRow();
  expect_as_fresh("the last row deleted");
}

TEST_F(GridTest, AnEmptyTableShowsNoRows) {
  Open("INSERT INTO Satalites (ID, Name) VALUES (1, 'Astra');");
  EXPECT_EQ(model_->rowCount(), 0);
  // With no transponders there is no group row, so nothing can be current.
  EXPECT_FALSE(view_.currentIndex().isValid());
}

TEST_F(GridTest, RenamedSatellitesShowInTheGroupRows) {
  Open(kRows);
  db::DbQuery& satellites = session_.Satalites();
  satellites.FirstRow();
  // Walks the satellite query to ID 3, which kRows guarantees exists.
  while (satellites.ColumnInteger("ID") != 3)
    satellites.NextRow();
  satellites.EditRow();
  satellites.SetColumn("Name", db::Value("Göktürk"));
  satellites.PostRow();
  // The group row shows the new name after a post on the other query, without the model being
  // built again.
  EXPECT_EQ(GroupText(1), QString::fromUtf8("Satellite : Göktürk"));
}

}  // namespace
}  // namespace vornalite::test
