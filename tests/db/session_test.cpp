// The main window's edits held in one transaction until saved.
#include "db/edit_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "db/errors.h"
#include "db_fixture.h"

namespace vornalite::test {
namespace {

using db::QueryState;

// Each test gets a fresh Vornalite.mdb with TRT (SatID 1, ID 1) as the first transponder row. The
// next rows are Şov TV and Rai. Most tests edit that first row.
class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeChannelDb(Path(), R"sql(
      INSERT INTO Satalites (ID, Name) VALUES (1, 'Türksat'), (2, 'Hotbird');
      INSERT INTO Transponders VALUES (1, 1, 'TRT', 11054, 'Ver', 30000);
      INSERT INTO Transponders VALUES (1, 2, 'Şov TV', 11096, 'Hor', 30000);
      INSERT INTO Transponders VALUES (2, 1, 'Rai', 10992, 'Ver', 27500);
    )sql");
  }

  std::string Path() const { return dir_.File(db::kDatabaseFileName); }
  // What a fresh connection (the next start of the program) sees.
  std::string StoredFrequency(const std::string& name) {
    const auto rows =
        QueryColumn(Path(), "SELECT Frequency FROM Transponders WHERE Name = '" + name + "'");
    return rows.empty() ? "<none>" : rows.front();
  }

  // BusyTimeout is set before Open so the connection Open makes already carries it. The session is
  // returned already open, with its transaction begun.
  std::unique_ptr<db::EditSession> Start() {
    auto session = std::make_unique<db::EditSession>();
    session->Connection().BusyTimeout = std::chrono::milliseconds(200);
    session->Open();
    return session;
  }

  // Leaves the current row in editing without posting it. The caller decides whether to post, move
  // on or drop it.
  static void ChangeFrequency(db::EditSession& s, int frequency) {
    s.Transponders().EditRow();
    s.Transponders().SetColumn("Frequency", frequency);
  }

  // dir_ is declared before chdir_, so the directory exists before it becomes the working
  // directory. Destruction runs in reverse, so the old directory is restored before dir_ is
  // removed. EditSession finds kDatabaseFileName through the working directory.
  TempDir dir_;
  ScopedChdir chdir_{dir_.path()};
};

// Opening alone leaves one transaction at level 1 with no unsaved edits. Destroying the session
// then leaves the stored value untouched.
TEST_F(SessionTest, OpeningBeginsTheTransactionAndClosingAtOnceChangesNothing) {
  auto s = Start();
  EXPECT_TRUE(s->TransactionPending());
  EXPECT_EQ(s->Connection().TransactionLevel(), 1);
  EXPECT_FALSE(s->HasUnsavedEdits());
  s.reset();
  EXPECT_EQ(StoredFrequency("TRT"), "11054");
}

// The posted edit stays invisible to StoredFrequency's own connection until Save. After Save, the
// level is back at 1, so a new transaction is already open.
TEST_F(SessionTest, APostedAndSavedChangeIsStored) {
  auto s = Start();
  ChangeFrequency(*s, 12000);
  s->Transponders().NextRow();  // moving on posts the row
  EXPECT_EQ(StoredFrequency("TRT"), "11054") << "other connections must not see unsaved edits";
  s->Save();
  EXPECT_EQ(s->Connection().TransactionLevel(), 1);
  s.reset();
  EXPECT_EQ(StoredFrequency("TRT"), "12000");
}

// The posted TRT change and the unposted Şov TV change are both gone once the session is destroyed
// without Save.
TEST_F(SessionTest, ClosingWithoutSavingDiscardsPostedAndUnpostedChanges) {
  auto s = Start();
  ChangeFrequency(*s, 12000);
  s->Transponders().NextRow();
  ChangeFrequency(*s, 12500);  // Şov TV, not posted
  s.reset();
  EXPECT_EQ(StoredFrequency("TRT"), "11054");
  EXPECT_EQ(StoredFrequency("Şov TV"), "11096");
}

// After an explicit post with no Save, the edit stays pending and the query shows it. A later Save
// still stores it.
TEST_F(SessionTest, AnEditPendingWhileTheWindowStaysOpenIsSavedLater) {
  auto s = Start();
  ChangeFrequency(*s, 12000);
  s->Transponders().PostRow();
  // The user answered No to the close question: nothing happens to the data.
  EXPECT_TRUE(s->HasUnsavedEdits());
  EXPECT_EQ(s->Transponders().ColumnInteger("Frequency"), 12000);
  s->Save();
  EXPECT_EQ(StoredFrequency("TRT"), "12000");
}

// Save leaves a row that is still being edited in editing and does not store it. Once posted, it
// belongs to the transaction Save began, so only the second Save stores 12000.
TEST_F(SessionTest, ARowStillBeingEditedIsNotPartOfTheSave) {
  auto s = Start();
  ChangeFrequency(*s, 12000);
  s->Save();
  EXPECT_EQ(s->Transponders().RowState(), QueryState::qsEditing);
  EXPECT_EQ(StoredFrequency("TRT"), "11054");
  s->Transponders().PostRow();  // goes into the new transaction
  EXPECT_EQ(StoredFrequency("TRT"), "11054");
  s->Save();
  EXPECT_EQ(StoredFrequency("TRT"), "12000");
}

// Steps run in order on one session, so each expectation depends on the steps before it. The comma
// operator in the lambdas runs both calls. The level is checked never to exceed 1 after any step.
TEST_F(SessionTest, UnsavedEditsFollowPostsDeletesSavesAndReconnects) {
  auto s = Start();
  db::DbQuery& t = s->Transponders();
  struct Step {
    const char* what;
    std::function<void()> action;
    bool unsaved;
  };
  const Step steps[] = {
      {"edit without change", [&] { t.EditRow(); }, false},
      {"change not posted", [&] { t.SetColumn("Name", "X"); }, true},
      {"change cancelled", [&] { t.CancelRow(); }, false},
      {"change posted", [&] { ChangeFrequency(*s, 12000), t.PostRow(); }, true},
      {"saved", [&] { s->Save(); }, false},
      {"row deleted", [&] { t.DeleteRow(); }, true},
      {"rolled back by reconnect", [&] { s->Reconnect(); }, false},
      {"unchanged insert", [&] { t.InsertRow(); }, false},
      {"insert posted", [&] { t.SetColumn("SatID", 2), t.PostRow(); }, true},
      {"saved again", [&] { s->Save(); }, false},
  };
  for (const Step& step : steps) {
    step.action();
    EXPECT_EQ(s->HasUnsavedEdits(), step.unsaved) << step.what;
    EXPECT_LE(s->Connection().TransactionLevel(), 1) << step.what;
  }
}

// The edit is left unposted, so the main connection has written nothing and the editor's post goes
// through at once. The editor's block closes its connection before Reconnect. Reconnect drops the
// edit, returns to browsing at level 1 and reads the renamed satellite.
TEST_F(SessionTest, ReconnectDiscardsUnsavedEditsAndShowsNamesChangedElsewhere) {
  auto s = Start();
  ChangeFrequency(*s, 12000);  // not posted: the main connection holds no lock
  {
    // The satellite editor: its own connection, no transaction, stored at once.
    db::DbConnection editor;
    db::UseChannelDatabase(editor);
    auto sats = db::MakeSatelliteQuery(editor);
    sats->ActivateQuery();
    sats->EditRow();
    sats->SetColumn("Name", "Türksat 4A");
    sats->PostRow();
  }
  s->Reconnect();
  EXPECT_EQ(s->Connection().TransactionLevel(), 1);
  EXPECT_EQ(s->Transponders().RowState(), QueryState::qsBrowsing);
  EXPECT_EQ(s->Transponders().ColumnInteger("Frequency"), 11054);
  EXPECT_EQ(s->Transponders().ColumnText("SatName"), "T\xFCrksat 4A");
  EXPECT_EQ(StoredFrequency("TRT"), "11054");
  EXPECT_FALSE(s->HasUnsavedEdits());
}

// The posted edit keeps the main transaction's write pending. The editor's post therefore fails
// with the engine's lock message after its 300 ms wait; the 10-second bound only guards against an
// unbounded wait. The failed row stays in editing with its value, so the same PostRow succeeds
// after Save. Reconnect is what lets the main session see the new name.
TEST_F(SessionTest, TheSecondConnectionGetsALockErrorWhileEditsArePostedAndSucceedsAfterSave) {
  auto s = Start();
  ChangeFrequency(*s, 12000);
  s->Transponders().PostRow();

  db::DbConnection editor;
  db::UseChannelDatabase(editor);
  editor.BusyTimeout = std::chrono::milliseconds(300);
  auto sats = db::MakeSatelliteQuery(editor);
  sats->ActivateQuery();
  sats->EditRow();
  sats->SetColumn("Name", "Türksat 4A");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(MESSAGE_OF(sats->PostRow()), "database is locked");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(sats->RowState(), QueryState::qsEditing);
  EXPECT_EQ(sats->ColumnValue("Name").ToText(), "Türksat 4A");

  s->Save();
  sats->PostRow();
  EXPECT_EQ(QueryColumn(Path(), "SELECT Name FROM Satalites WHERE ID = 1"),
            std::vector<std::string>{"Türksat 4A"});
  s->Reconnect();
  EXPECT_EQ(s->Transponders().ColumnText("SatName"), "T\xFCrksat 4A");
}

// `SELECT *` relies on Old keeping SatID, ID, Name, Frequency, Polarisation, Symbolrate in that
// order. No satellite 7 exists, so the deferred check rejects the commit. Level 1 and the pending
// edits remain, and correcting SatID to 2 lets the next Save store 12000.
TEST_F(SessionTest, ARefusedCommitKeepsTheEditsPendingAndTheLevel) {
  // A file whose transponders must belong to an existing satellite, checked
  // at commit.
  ExecSql(Path(), R"sql(
    ALTER TABLE Transponders RENAME TO Old;
    CREATE TABLE Transponders (
      SatID SMALLINT REFERENCES Satalites(ID) DEFERRABLE INITIALLY DEFERRED,
      ID SMALLINT, Name NVARCHAR(12), Frequency INTEGER, Polarisation NVARCHAR(3),
      Symbolrate INTEGER);
    INSERT INTO Transponders SELECT * FROM Old;
    DROP TABLE Old;
  )sql");
  auto s = Start();
  db::DbQuery& t = s->Transponders();
  t.EditRow();
  t.SetColumn("SatID", 7);
  t.SetColumn("Frequency", 12000);
  t.PostRow();
  EXPECT_EQ(MESSAGE_OF(s->Save()), "FOREIGN KEY constraint failed");
  EXPECT_EQ(s->Connection().TransactionLevel(), 1);
  EXPECT_TRUE(s->HasUnsavedEdits());
  EXPECT_EQ(StoredFrequency("TRT"), "11054");

  t.EditRow();
  t.SetColumn("SatID", 2);
  t.PostRow();
  s->Save();
  EXPECT_EQ(StoredFrequency("TRT"), "12000");
  EXPECT_EQ(s->Connection().TransactionLevel(), 1);
}

// With the file removed, Open throws and no transaction begins. Save then fails with the engine's
// closed-connection text and still begins none.
TEST_F(SessionTest, WithoutADatabaseNoTransactionIsPendingAndSaveFails) {
  std::remove(Path().c_str());
  db::EditSession s;
  EXPECT_EQ(MESSAGE_OF(s.Open()), "Cannot open database 'Vornalite.mdb': file not found");
  EXPECT_FALSE(s.TransactionPending());
  EXPECT_FALSE(s.Transponders().Active());
  EXPECT_EQ(MESSAGE_OF(s.Save()), "database connection is closed");
  EXPECT_FALSE(s.TransactionPending());
}

// The file is renamed away so that the reconnect's connect fails. Both queries stay inactive and
// no transaction is left. Renaming it back shows the posted 12000 was never stored.
TEST_F(SessionTest, AReconnectWhoseConnectFailsLeavesEmptyQueriesAndNoTransaction) {
  auto s = Start();
  ChangeFrequency(*s, 12000);
  s->Transponders().PostRow();
  ASSERT_EQ(std::rename(Path().c_str(), (Path() + ".away").c_str()), 0);
  EXPECT_EQ(MESSAGE_OF(s->Reconnect()), "Cannot open database 'Vornalite.mdb': file not found");
  EXPECT_FALSE(s->Satalites().Active());
  EXPECT_FALSE(s->Transponders().Active());
  EXPECT_FALSE(s->TransactionPending());
  ASSERT_EQ(std::rename((Path() + ".away").c_str(), Path().c_str()), 0);
  EXPECT_EQ(StoredFrequency("TRT"), "11054");
}

}  // namespace
}  // namespace vornalite::test
