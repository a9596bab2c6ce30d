// A transaction guard keeps its writes only when committed; however its scope
// is left otherwise, the file is as it was before.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/engine.h"
#include "db_fixture.h"
#include "support/channel_db.h"
#include "support/temp_dir.h"

namespace vornalite::test {
namespace {

class TransactionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeChannelDb(path_, "INSERT INTO Satalites (Name) VALUES ('Before');");
    engine_.Open(path_, std::chrono::milliseconds(200));
  }

  void Add(const std::string& name) {
    db::Statement insert = engine_.Prepare("insert into Satalites (Name) values (?)");
    insert.Bind(1, db::Value(name));
    insert.Execute();
  }
  std::vector<std::string> Names() const {
    return QueryColumn(path_, "select Name from Satalites order by ID");
  }

  TempDir dir_;
  std::string path_ = dir_.File(db::kDatabaseFileName);
  db::Engine engine_;
};

TEST_F(TransactionTest, CommitKeepsTheWrites) {
  {
    db::Transaction transaction(engine_);
    EXPECT_EQ(engine_.Level(), 1);
    Add("Kept");
    transaction.Commit();
  }
  EXPECT_EQ(engine_.Level(), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Before", "Kept"}));
}

TEST_F(TransactionTest, LeavingWithoutCommitRollsBack) {
  EXPECT_THROW(
      {
        db::Transaction transaction(engine_);
        Add("Dropped");
        throw std::runtime_error("half-way");
      },
      std::runtime_error);
  EXPECT_EQ(engine_.Level(), 0);
  EXPECT_EQ(Names(), std::vector<std::string>{"Before"});
  // The connection goes on as before.
  Add("After");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Before", "After"}));
}

// An inner guard takes only its own writes with it, and inner levels left
// open inside a guard go when it does.
TEST_F(TransactionTest, NestedGuardsRollBackTheirOwnLevel) {
  {
    db::Transaction outer(engine_);
    Add("Outer");
    {
      db::Transaction inner(engine_);
      Add("Inner");
      EXPECT_EQ(engine_.Level(), 2);
    }
    EXPECT_EQ(engine_.Level(), 1);
    {
      db::Transaction left_open(engine_);
      engine_.BeginTrans();
      Add("Deeper");
      EXPECT_EQ(engine_.Level(), 3);
    }
    EXPECT_EQ(engine_.Level(), 1);
    outer.Commit();
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"Before", "Outer"}));
}

// The file replaced under the connection refuses the commit; the guard then
// rolls back, and nothing of the transaction reaches either file.
TEST_F(TransactionTest, AFailedCommitIsRolledBack) {
  {
    db::Transaction transaction(engine_);
    Add("Lost");
    const std::string copy = dir_.File("copy.mdb");
    std::filesystem::copy_file(path_, copy);
    std::filesystem::rename(copy, path_);
    EXPECT_NE(MESSAGE_OF(transaction.Commit()).find("was deleted or replaced"), std::string::npos);
  }
  EXPECT_EQ(engine_.Level(), 0);
  engine_.Close();
  EXPECT_EQ(Names(), std::vector<std::string>{"Before"});
}

// A guard outliving its connection, or the transaction it opened, has
// nothing left to undo and must not throw from its destructor.
TEST_F(TransactionTest, NothingLeftToUndoIsNoError) {
  {
    db::Transaction transaction(engine_);
    Add("Gone");
    engine_.Close();
  }
  {
    engine_.Open(path_, std::chrono::milliseconds(200));
    db::Transaction transaction(engine_);
    engine_.RollbackTrans();
  }
  EXPECT_EQ(engine_.Level(), 0);
  EXPECT_EQ(Names(), std::vector<std::string>{"Before"});
}

}  // namespace
}  // namespace vornalite::test
