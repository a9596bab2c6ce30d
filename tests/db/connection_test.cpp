// Opening the database file and the transaction levels of a connection.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "db/errors.h"
#include "db_fixture.h"

namespace vornalite::test {
namespace {

// All the fixture's members are used as they stand: connection_, transponders_, OpenAll, Path.
class ConnectionTest : public ChannelDbTest {};

// Returns -1 when stat fails, so a missing file (-1) is told apart from an empty one (0).
long FileSize(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// The value is cut from the connection string with the surrounding spaces and quotes removed. A
// string without a data source gives an empty result.
TEST_F(ConnectionTest, DataSourceIsTakenFromTheConnectionString) {
  EXPECT_EQ(db::DataSourceOf(db::kConnectionString), "Vornalite.mdb");
  EXPECT_EQ(db::DataSourceOf("data source = 'my list.mdb' ;Mode=16"), "my list.mdb");
  EXPECT_EQ(db::DataSourceOf("Provider=X"), "");
}

// The hook counts only real opens: the second ConnectDatabase finds the connection already open,
// so three connects give two calls. The hook sets the connection string, so it must run before the
// open it precedes.
TEST_F(ConnectionTest, BeforeConnectRunsBeforeEveryConnect) {
  int calls = 0;
  connection_.BeforeConnect = [&](db::DbConnection& c) {
    ++calls;
    c.SetConnectionString(db::kConnectionString);
  };
  connection_.ConnectDatabase();
  connection_.ConnectDatabase();  // open already: nothing
  connection_.DisconnectDatabase();
  connection_.ConnectDatabase();
  EXPECT_EQ(calls, 2);
}

TEST(ConnectFailureTest, BadFilesFailAtConnectAndAreLeftUntouched) {
  struct Case {
    const char* content;  // nullptr: no file at all
    const char* message;
    // When set, the database name is created as a symbolic link to this target instead of as a
    // file.
    const char* link_to = nullptr;  // the name is a symbolic link to this
  };
  const Case cases[] = {
      {nullptr, "Cannot open database 'Vornalite.mdb': file not found"},
      {"", "Cannot open database 'Vornalite.mdb': file is empty, not a database"},
      {"Standard Jet DB, but not really a database file at all, just text padding it out "
       "to a few hundred bytes so the engine reads a whole header page from it.................."
       "........................................................................................",
       "Cannot open database 'Vornalite.mdb': file is not a database"},
      {nullptr, "Cannot open database 'Vornalite.mdb': file not found", "gone.mdb"},
      {nullptr,
       "Cannot open database 'Vornalite.mdb': the name leads into a loop of symbolic links",
       db::kDatabaseFileName},
  };
  // Each case runs in a fresh directory. The last one links the name to itself, a loop of one
  // link.
  for (const Case& c : cases) {
    TempDir dir;
    ScopedChdir in(dir.path());
    if (c.content != nullptr)
      std::ofstream(db::kDatabaseFileName) << c.content;
    if (c.link_to != nullptr) {
      ASSERT_EQ(::symlink(c.link_to, db::kDatabaseFileName), 0);
    }
    // Stays -1 when nothing is there; comparing it afterwards shows a failed open neither creates
    // nor truncates the file.
    const long size_before = FileSize(db::kDatabaseFileName);
    db::DbConnection connection;
    db::UseChannelDatabase(connection);
    auto satellites = db::MakeSatelliteQuery(connection);
    // The failure surfaces at ActivateQuery, which is where the query first connects.
    EXPECT_EQ(MESSAGE_OF(satellites->ActivateQuery()), c.message);
    EXPECT_FALSE(connection.Connected());
    EXPECT_FALSE(satellites->Active());
    EXPECT_EQ(FileSize(db::kDatabaseFileName), size_before)
        << "the file must not be created or changed";
  }
}

// BeginTransaction returns the new nesting level, and each rollback or commit ends only the
// innermost level.
TEST_F(ConnectionTest, TransactionsNestAndEndInnermostFirst) {
  connection_.ConnectDatabase();
  EXPECT_EQ(connection_.BeginTransaction(), 1);
  EXPECT_EQ(connection_.BeginTransaction(), 2);
  EXPECT_EQ(connection_.TransactionLevel(), 2);
  connection_.RollbackTransaction();
  EXPECT_EQ(connection_.TransactionLevel(), 1);
  connection_.CommitTransaction();
  EXPECT_EQ(connection_.TransactionLevel(), 0);
  EXPECT_FALSE(connection_.TransactionPending());
}

// On a closed connection even BeginTransaction fails. Once connected, ending a transaction at
// level 0 fails, and the level stays 0.
TEST_F(ConnectionTest, EndingATransactionThatIsNotThereFailsAndChangesNothing) {
  EXPECT_EQ(MESSAGE_OF(connection_.CommitTransaction()), "database connection is closed");
  EXPECT_EQ(MESSAGE_OF(connection_.BeginTransaction()), "database connection is closed");
  connection_.ConnectDatabase();
  EXPECT_EQ(MESSAGE_OF(connection_.CommitTransaction()),
            "cannot commit - no transaction is active");
  EXPECT_EQ(MESSAGE_OF(connection_.RollbackTransaction()),
            "cannot rollback - no transaction is active");
  EXPECT_EQ(connection_.TransactionLevel(), 0);
}

TEST_F(ConnectionTest, ATransactionTheEngineEndedOnItsOwnIsNeitherPendingNorHoldsChanges) {
  // The engine ends a transaction by itself when a failed write cannot be
  // repaired; the connection must not keep claiming the edits are pending,
  // nor mark a later transaction with the lost level's changes.
  OpenAll();
  connection_.BeginTransaction();
  connection_.BeginTransaction();
  transponders_->EditRow();
  transponders_->SetColumn("Frequency", 12345);
  transponders_->PostRow();
  ASSERT_TRUE(connection_.ChangesPosted());
  db::Engine& engine = connection_.GetEngine();
  // Two rollbacks issued straight to the engine, past the connection, end both levels; the
  // connection then has to report level 0 and nothing posted.
  engine.RollbackTrans();
  engine.RollbackTrans();
  EXPECT_EQ(connection_.TransactionLevel(), 0);
  EXPECT_FALSE(connection_.TransactionPending());
  EXPECT_FALSE(connection_.ChangesPosted());

  // A new transaction starts again at level 1 and carries none of the changes from the levels the
  // engine dropped.
  EXPECT_EQ(connection_.BeginTransaction(), 1);
  EXPECT_FALSE(connection_.ChangesPosted());
  connection_.CommitTransaction();
  EXPECT_FALSE(connection_.TransactionPending());
}

TEST_F(ConnectionTest, DisconnectRollsBackAndDestroyingDisconnects) {
  OpenAll();
  connection_.BeginTransaction();
  transponders_->EditRow();
  transponders_->SetColumn("Frequency", 12345);
  transponders_->PostRow();
  // Disconnecting rolls back the open transaction, so the posted 12345 never reaches the file and
  // TRT keeps 11054.
  connection_.DisconnectDatabase();
  EXPECT_EQ(connection_.TransactionLevel(), 0);
  EXPECT_EQ(QueryColumn(Path(), "SELECT Frequency FROM Transponders WHERE Name='TRT'"),
            std::vector<std::string>{"11054"});

  {
    // This connection goes out of scope with a transaction open and a rename posted. Its
    // destruction must disconnect and roll back, so the file keeps Türksat.
    db::DbConnection other;
    db::UseChannelDatabase(other);
    auto sats = db::MakeSatelliteQuery(other);
    sats->ActivateQuery();
    other.BeginTransaction();
    sats->EditRow();
    sats->SetColumn("Name", "Changed");
    sats->PostRow();
  }
  EXPECT_EQ(QueryColumn(Path(), "SELECT Name FROM Satalites WHERE ID=1"),
            std::vector<std::string>{"Türksat"});
}

TEST_F(ConnectionTest, PostedChangesAreTrackedPerTransactionLevel) {
  OpenAll();
  // Each change on a row of its own: a rolled-back row is still shown with
  // the value the engine no longer holds, and posting it again is refused.
  const auto post = [&] {
    transponders_->EditRow();
    transponders_->SetColumn("Frequency", 12345);
    transponders_->NextRow();
  };
  post();  // no transaction: stored at once, nothing pending
  EXPECT_FALSE(connection_.ChangesPosted());
  connection_.BeginTransaction();
  connection_.BeginTransaction();
  post();
  EXPECT_TRUE(connection_.ChangesPosted());
  connection_.RollbackTransaction();  // the inner level took the change with it
  EXPECT_FALSE(connection_.ChangesPosted());
  connection_.BeginTransaction();
  post();
  connection_.CommitTransaction();  // now pending in the outer level
  EXPECT_TRUE(connection_.ChangesPosted());
  // Committing the outer level stores the change in the file, so nothing is pending at any level.
  connection_.CommitTransaction();
  EXPECT_FALSE(connection_.ChangesPosted());
}

TEST_F(ConnectionTest, TheWriteLockIsSeenAlsoAfterARefusedWrite) {
  // The trigger makes the engine abort any update that sets Frequency to 12999.
  ExecSql(Path(),
          "CREATE TRIGGER refuse BEFORE UPDATE ON Transponders WHEN NEW.Frequency = 12999"
          " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  OpenAll();
  EXPECT_FALSE(connection_.HoldsWriteLock());
  connection_.BeginTransaction();
  EXPECT_FALSE(connection_.HoldsWriteLock()) << "nothing written yet";
  transponders_->EditRow();
  transponders_->SetColumn("Frequency", 12999);
  EXPECT_THROW(transponders_->PostRow(), std::exception);
  EXPECT_FALSE(connection_.ChangesPosted());
  // The refused update posts nothing, yet the write lock taken for it lasts until the rollback.
  EXPECT_TRUE(connection_.HoldsWriteLock());
  connection_.RollbackTransaction();
  EXPECT_FALSE(connection_.HoldsWriteLock());
  // After a disconnect with no transaction left, no lock may be reported either.
  connection_.DisconnectDatabase();
  EXPECT_FALSE(connection_.HoldsWriteLock());
}

}  // namespace
}  // namespace vornalite::test
