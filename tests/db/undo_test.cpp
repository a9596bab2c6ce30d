// Taking back posted changes inside the pending transaction, and making
// them again: every row keeps its row id, the held rows and the file agree.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "db/edit_session.h"
#include "db/engine.h"
#include "db/errors.h"
#include "db_fixture.h"

namespace vornalite::test {
namespace {

using db::QueryState;

// Each test gets a fresh database in its own temporary directory: two satellites, four
// transponders, and an added Note column, so that rows taken back and restored can be checked for
// a column beyond the usual ones.
class UndoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The ALTER runs before the inserts, so each insert gives seven values, the last one going to
    // Note.
    MakeChannelDb(Path(), R"sql(
      ALTER TABLE Transponders ADD COLUMN Note TEXT;
      INSERT INTO Satalites (ID, Name) VALUES (1, 'Türksat'), (2, 'Hotbird');
      INSERT INTO Transponders VALUES (1, 1, 'TRT', 11054, 'Ver', 30000, 'kept 1');
      INSERT INTO Transponders VALUES (1, 2, 'Şov TV', 11096, 'Hor', 30000, 'kept 2');
      INSERT INTO Transponders VALUES (2, 1, 'Rai', 10992, 'Ver', 27500, 'kept 3');
      INSERT INTO Transponders VALUES (2, 2, 'Rai 2', 11034, 'Hor', 27500, 'kept 4');
    )sql");
    session_.Connection().BusyTimeout = std::chrono::milliseconds(200);
    // Counts HistoryChanged calls; the first test only needs the handler to have run at least
    // once.
    session_.HistoryChanged = [this] { ++history_changes_; };
    // Open runs last, once the busy timeout and the history handler are in place on the session.
    session_.Open();
  }

  std::string Path() const { return dir_.File(db::kDatabaseFileName); }
  db::DbQuery& Rows() { return session_.Transponders(); }

  // The rows as the session's connection reads them (what Save would keep),
  // every column and the row id, by row id.
  std::vector<std::string> FileRows() {
    // Reads through the session's own engine, so changes posted into the pending transaction but
    // not saved are seen; QueryColumn on Path() reads the file from outside the session.
    db::Statement read = session_.Connection().GetEngine().Prepare(
        "select rowid, * from Transponders order by rowid");
    std::vector<std::string> rows;
    // One string per row, each value followed by '|', e.g. the Şov TV row gives its rowid and then
    // 1|2|Şov TV|11096|Hor|30000|kept 2|.
    while (read.Step()) {
      std::string row;
      for (int c = 0; c < read.ColumnCount(); ++c)
        row += read.ColumnValue(c).ToText() + "|";
      rows.push_back(row);
    }
    return rows;
  }
  // The rows the window shows, in its order, with their row ids.
  std::vector<std::string> HeldRows() {
    std::vector<std::string> rows;
    // Walks the rows the query holds in its own order; RowIdOf ties each one to its file row, so a
    // row brought back under a different row id makes the lists differ.
    for (std::size_t r = 0; r < Rows().HeldRows(); ++r) {
      std::string row = std::to_string(Rows().RowIdOf(r)) + "|";
      for (int f = 0; f < static_cast<int>(Rows().Fields().size()); ++f)
        row += Rows().CellValue(r, f).ToText() + "|";
      rows.push_back(row);
    }
    return rows;
  }
  struct State {
    std::vector<std::string> file;
    std::vector<std::string> held;
    // Defaulted equality compares both lists element by element, so two states match only when
    // file rows and held rows agree in content and in order.
    bool operator==(const State&) const = default;
    // gtest calls PrintTo in failure messages, so a mismatch prints every row on its own line.
    friend void PrintTo(const State& state, std::ostream* out) {
      *out << "file:";
      for (const std::string& row : state.file)
        *out << "\n  " << row;
      *out << "\nheld:";
      for (const std::string& row : state.held)
        *out << "\n  " << row;
    }
  };
  // Both views read at the same moment; states before and after each change are compared as a
  // whole.
  State Now() { return {FileRows(), HeldRows()}; }

  TempDir dir_;
  ScopedChdir chdir_{dir_.path()};
  db::EditSession session_;
  int history_changes_ = 0;
};

TEST_F(UndoTest, EachKindOfChangeGoesBackNewestFirstAndComesAgainWithItsRowIds) {
  // states[0] is the start; after the four changes below states[k] is the state after change k,
  // five entries in all.
  std::vector<State> states{Now()};
  // An edit of the second row.
  Rows().MoveToRow(1);
  Rows().EditRow();
  Rows().SetColumn("Frequency", 12000);
  Rows().SetColumn("Name", "Edited");
  Rows().PostRow();
  states.push_back(Now());
  // A new row with no ID, inserted before the fourth.
  Rows().MoveToRow(3);
  // No ID is set, so undo and redo have to bring the row back by its row id rather than by a key
  // value.
  Rows().InsertRow();
  Rows().SetColumn("SatID", 2);
  Rows().SetColumn("Frequency", 12500);
  Rows().PostRow();
  states.push_back(Now());
  // One row deleted, then two at once.
  Rows().MoveToRow(0);
  Rows().DeleteRow();
  states.push_back(Now());
  // DeleteRows takes held-row indexes: 4 held rows after the single delete, and removing indexes 0
  // and 2 leaves the 2 checked below.
  Rows().DeleteRows({0, 2});
  states.push_back(Now());
  ASSERT_EQ(Rows().HeldRows(), 2u);

  // n runs from 4 down to 1: undoing change n must give states[n - 1] exactly, file rows and held
  // rows with the same row ids.
  for (std::size_t n = states.size() - 1; n > 0; --n) {
    ASSERT_TRUE(session_.CanUndo()) << n;
    session_.Undo();
    EXPECT_EQ(Now(), states[n - 1]) << "after undoing change " << n;
  }
  EXPECT_FALSE(session_.CanUndo());
  // The deleted rows came back whole, with the column the grid does not show.
  EXPECT_EQ(QueryColumn(Path(), "select count(*) from Transponders"),
            std::vector<std::string>{"4"});  // nothing saved meanwhile
  // Redo runs the other way, n from 1 to 4, each step matching states[n].
  for (std::size_t n = 1; n < states.size(); ++n) {
    ASSERT_TRUE(session_.CanRedo()) << n;
    session_.Redo();
    EXPECT_EQ(Now(), states[n]) << "after redoing change " << n;
  }
  EXPECT_FALSE(session_.CanRedo());
  EXPECT_GT(history_changes_, 0);
}

TEST_F(UndoTest, TheCurrentRowIsTheOneTakenBack) {
  // The current row is moved away to 0 before Undo; the undo itself moves it back onto the
  // restored row, index 2.
  Rows().MoveToRow(2);
  const std::int64_t rowid = Rows().RowIdOf(2);
  Rows().DeleteRow();
  Rows().MoveToRow(0);
  session_.Undo();
  EXPECT_EQ(Rows().CurrentIndex(), 2u);
  EXPECT_EQ(Rows().RowIdOf(Rows().CurrentIndex()), rowid);
  EXPECT_EQ(Rows().ColumnValue("Name").ToText(), "Rai");
}

TEST_F(UndoTest, AChangeNotYetPostedGoesBackFirstAndLeavesTheHistory) {
  // The edit on the current row 0 is posted; the later edit on row 1 is left open, so the first
  // Undo only cancels that open edit.
  Rows().EditRow();
  Rows().SetColumn("Frequency", 12000);
  Rows().PostRow();
  Rows().MoveToRow(1);
  Rows().EditRow();
  Rows().SetColumn("Name", "Typed");
  ASSERT_TRUE(session_.CanUndo());

  // The open edit goes first: the row is browsing again with its stored Name, while the posted
  // Frequency of row 0 stays until the second Undo.
  session_.Undo();
  EXPECT_EQ(Rows().RowState(), QueryState::qsBrowsing);
  EXPECT_EQ(Rows().ColumnValue("Name").ToText(), "Şov TV");
  EXPECT_EQ(Rows().CellValue(0, Rows().FieldIndex("Frequency")).ToText(), "12000");
  session_.Undo();
  EXPECT_EQ(Rows().CellValue(0, Rows().FieldIndex("Frequency")).ToText(), "11054");
}

TEST_F(UndoTest, ANewChangeDropsWhatCouldBeRedone) {
  Rows().EditRow();
  Rows().SetColumn("Frequency", 12000);
  Rows().PostRow();
  // Something is redoable here; the delete below is a new change and empties the redo list.
  session_.Undo();
  ASSERT_TRUE(session_.CanRedo());
  Rows().MoveToRow(1);
  Rows().DeleteRow();
  EXPECT_FALSE(session_.CanRedo());
}

TEST_F(UndoTest, SavingReconnectingAndDiscardingForgetTheHistory) {
  // Adds one to the current row's Frequency and posts it, so the first call turns 11054 into
  // 11055.
  const auto post = [this] {
    Rows().EditRow();
    Rows().SetColumn("Frequency", Rows().ColumnInteger("Frequency") + 1);
    Rows().PostRow();
    ASSERT_TRUE(session_.CanUndo());
  };
  post();
  session_.Save();
  EXPECT_FALSE(session_.CanUndo());
  session_.Undo();  // nothing to take back: the saved value stays
  EXPECT_EQ(Rows().ColumnValue("Frequency").ToText(), "11055");

  post();
  session_.Undo();
  ASSERT_TRUE(session_.CanRedo());
  // Reconnect empties both the undo and the redo list.
  session_.Reconnect();
  EXPECT_FALSE(session_.CanUndo());
  EXPECT_FALSE(session_.CanRedo());

  post();
  // DiscardEdits drops the posted change and the history with it.
  session_.DiscardEdits();
  EXPECT_FALSE(session_.CanUndo());
}

TEST_F(UndoTest, ARefusedUndoChangesNothingAndStaysInTheHistory) {
  // Held rows 0 and 3 are TRT and Rai 2; the trigger below refuses TRT back, but not Rai 2.
  Rows().DeleteRows({0, 3});
  // The file now refuses one of the two rows back.
  session_.Connection().GetEngine().Execute(
      "create trigger refuse before insert on Transponders when new.Name = 'TRT' "
      "begin select raise(abort, 'refused here'); end");
  const State before = Now();

  // The undo fails with the trigger's message; Now() equal to before shows Rai 2 was not brought
  // back on its own either.
  EXPECT_NE(MESSAGE_OF(session_.Undo()).find("refused here"), std::string::npos);
  EXPECT_EQ(Now(), before);
  // The refused step stays undoable and nothing goes onto the redo list.
  EXPECT_TRUE(session_.CanUndo());
  EXPECT_FALSE(session_.CanRedo());

  session_.Connection().GetEngine().Execute("drop trigger refuse");
  // With the trigger dropped the same step goes through and both rows return.
  session_.Undo();
  EXPECT_EQ(Rows().HeldRows(), 4u);
}

TEST_F(UndoTest, AnImportGoesBackWithTheSatellitesItAddedAndComesAgain) {
  Rows().EditRow();
  Rows().SetColumn("Frequency", 12000);
  Rows().PostRow();
  const State before = Now();
  // All Satalites rows as one "ID:Name" list, so the import can be checked on that table too.
  const auto satellites = [this] {
    db::Statement read = session_.Connection().GetEngine().Prepare(
        "select group_concat(ID || ':' || Name, ',') from Satalites");
    read.Step();
    return read.ColumnValue(0).ToText();
  };
  const std::string satellites_before = satellites();

  // The callback's writes, one satellite and three transponders, are taken back by a single Undo
  // below.
  session_.WritePending([](db::Engine& engine) {
    engine.Execute("insert into Satalites (ID, Name) values (3, 'Astra')");
    engine.Execute(
        "insert into Transponders values (3, 1, 'A1', 11200, 'Hor', 22000, null), "
        "(3, 2, 'A2', 11300, 'Ver', 22000, null), (1, 3, 'T3', 11400, 'Hor', 30000, null)");
    return true;
  });
  const State imported = Now();
  const std::string satellites_imported = satellites();
  // 4 held rows plus the 3 inserted ones.
  ASSERT_EQ(Rows().HeldRows(), 7u);

  // One Undo removes the three transponders and satellite 3, back to the state right after the
  // edit.
  session_.Undo();
  EXPECT_EQ(FileRows(), before.file);
  EXPECT_EQ(satellites(), satellites_before);
  EXPECT_EQ(Rows().HeldRows(), 4u);
  EXPECT_EQ(session_.Satalites().RowCount(), 2);

  session_.Redo();
  EXPECT_EQ(Now(), imported);
  EXPECT_EQ(satellites(), satellites_imported);
  EXPECT_EQ(session_.Satalites().RowCount(), 3);

  // Back past the import to the edit before it, then saved: the file holds
  // the list as it was before the import.
  session_.Undo();
  session_.Undo();
  session_.Save();
  EXPECT_EQ(QueryColumn(Path(), "select Frequency from Transponders where Name = 'TRT'"),
            std::vector<std::string>{"11054"});
  EXPECT_EQ(QueryColumn(Path(), "select count(*) from Satalites"), std::vector<std::string>{"2"});
}

}  // namespace
}  // namespace vornalite::test
