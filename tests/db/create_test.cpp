// A new database file is made only where no file is, and a create that fails
// half-way leaves nothing behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "db/engine.h"
#include "db/schema.h"
#include "db_fixture.h"
#include "support/channel_db.h"
#include "support/scoped_tmpfs.h"
#include "support/temp_dir.h"

namespace vornalite::test {
namespace {

namespace fs = std::filesystem;
constexpr std::chrono::milliseconds kNoWait{0};

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool NothingBeside(const std::string& path) {
  return !fs::exists(path + "-wal") && !fs::exists(path + "-shm") && !fs::exists(path + "-journal");
}

TEST(CreateTest, MakesANewDatabaseThatOpensAsUsual) {
  TempDir dir;
  const std::string path = dir.File("new.mdb");
  {
    db::Engine engine;
    engine.Open(path, kNoWait, db::OpenMode::omCreate);
    EXPECT_FALSE(engine.ReadOnly());
    engine.Execute("CREATE TABLE T (A INTEGER); INSERT INTO T VALUES (7);");
  }
  EXPECT_TRUE(NothingBeside(path));
  db::Engine again;
  again.Open(path, kNoWait);
  EXPECT_EQ(QueryColumn(path, "select A from T"), std::vector<std::string>{"7"});
}

// Whatever bears the name already, it is not opened, written or removed: a
// channel list, an empty file, a folder, a link that leads nowhere (the file
// would be made where it leads).
TEST(CreateTest, RefusesEveryExistingNameAndLeavesItAsItIs) {
  TempDir dir;
  const std::string list = dir.File("list.mdb");
  MakeChannelDb(list, "INSERT INTO Satalites (Name) VALUES ('Kept');");
  const std::string empty = dir.File("empty.mdb");
  std::ofstream(empty).close();
  const std::string folder = dir.File("folder.mdb");
  fs::create_directory(folder);
  const std::string link = dir.File("link.mdb");
  fs::create_symlink(dir.File("nowhere.mdb"), link);

  for (const std::string& path : {list, empty, folder, link}) {
    SCOPED_TRACE(path);
    const std::string before = fs::is_regular_file(path) ? Contents(path) : "";
    db::Engine engine;
    EXPECT_EQ(MESSAGE_OF(engine.Open(path, kNoWait, db::OpenMode::omCreate)),
              "'" + path + "' exists already; it is left as it is");
    EXPECT_FALSE(engine.IsOpen());
    EXPECT_TRUE(fs::exists(fs::symlink_status(path)));
    if (fs::is_regular_file(path)) {
      EXPECT_EQ(Contents(path), before);
    }
    EXPECT_TRUE(NothingBeside(path));
  }
  EXPECT_FALSE(fs::exists(dir.File("nowhere.mdb")));
  EXPECT_EQ(QueryColumn(list, "select Name from Satalites"), std::vector<std::string>{"Kept"});
}

TEST(CreateTest, NamesWhyANewFileCannotBeMade) {
  TempDir dir;
  const std::string path = dir.File("missing/new.mdb");
  db::Engine engine;
  EXPECT_EQ(MESSAGE_OF(engine.Open(path, kNoWait, db::OpenMode::omCreate)),
            "Cannot create '" + path + "': No such file or directory");
  EXPECT_FALSE(fs::exists(dir.File("missing")));
}

// The name is claimed before the engine writes; when the tables then do not
// fit on the disk, the claimed file goes again, so a later try is not
// refused as "exists already".
TEST(CreateTest, AChannelDatabaseThatDoesNotFitLeavesNoFile) {
  ScopedTmpfs fs{1 << 20};
  if (!fs.Mounted())
    GTEST_SKIP() << fs.Why();
  const std::string path = fs.File(db::kDatabaseFileName);
  DiskFiller filler(fs.path());
  const std::string message = MESSAGE_OF(db::CreateChannelDatabase(path, true));
  EXPECT_EQ(message.rfind("Cannot create '" + path + "': ", 0), 0u) << message;
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(NothingBeside(path));

  filler.Free();
  db::CreateChannelDatabase(path, true);
  EXPECT_EQ(QueryColumn(path, "select count(*) from Transponders"), std::vector<std::string>{"11"});
}

}  // namespace
}  // namespace vornalite::test
