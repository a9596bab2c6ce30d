// What the user's world does to the database file while the program has it
// open: a read-only or full file system, the file deleted or replaced,
// another program or a second copy of this one writing to it. Whatever
// happens, the user gets a clear error, the edits not yet saved stay pending,
// and the file holds exactly what was saved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/edit_session.h"
#include "db/engine.h"
#include "db/errors.h"
#include "db_fixture.h"
#include "support/child_process.h"
#include "support/scoped_tmpfs.h"

namespace vornalite::test {
namespace {

using namespace std::chrono_literals;
using Rows = std::vector<std::string>;

constexpr const char* kRows = R"sql(
  INSERT INTO Satalites (ID, Name) VALUES (1, 'Turksat'), (2, 'Hotbird');
  INSERT INTO Transponders VALUES (1, 1, 'TRT', 11054, 'Ver', 30000);
  INSERT INTO Transponders VALUES (1, 2, 'Show', 11096, 'Hor', 30000);
  INSERT INTO Transponders VALUES (2, 1, 'Rai', 10992, 'Ver', 27500);
)sql";

constexpr const char* kAllRows =
    "SELECT Name || ' ' || Frequency FROM Transponders ORDER BY SatID, ID";

// Moves the transponders to the row named name and changes its frequency;
// the change is posted only when post is true.
void ChangeFrequency(db::DbQuery& t, const std::string& name, int frequency, bool post = true) {
  t.FirstRow();
  while (!t.AtEnd() && t.ColumnText("Name") != name)
    t.NextRow();
  if (t.AtEnd())
    throw std::runtime_error("no transponder " + name);
  t.EditRow();
  t.SetColumn("Frequency", frequency);
  if (post)
    t.PostRow();
}

// What a fresh connection of another program finds in the file: the check of
// the whole file, then every transponder.
struct FileContents {
  Rows integrity;
  Rows rows;
};
FileContents Inspect(const std::string& path) {
  return {QueryColumn(path, "PRAGMA integrity_check"), QueryColumn(path, kAllRows)};
}

const Rows kOk{"ok"};

// One session of the main window in a working directory.
class FaultTest : public ::testing::Test {
 protected:
  std::unique_ptr<db::EditSession> Start(const std::string& dir) {
    chdir_ = std::make_unique<ScopedChdir>(dir);
    auto session = std::make_unique<db::EditSession>();
    session->Connection().BusyTimeout = 300ms;
    session->Open();
    return session;
  }
  // Out of the working directory before the fixture removes it.
  void TearDown() override { chdir_.reset(); }

  std::unique_ptr<ScopedChdir> chdir_;
};

// A file system of the test's own, small enough to fill, holding the
// channel list.
class OwnFileSystemTest : public FaultTest {
 protected:
  void SetUp() override {
    if (!fs_.Mounted())
      GTEST_SKIP() << fs_.Why();
    MakeChannelDb(Path(), kRows);
  }
  std::string Path() const { return fs_.File(db::kDatabaseFileName); }

  ScopedTmpfs fs_{1 << 20};
};

class FullDiskTest : public OwnFileSystemTest {};

TEST_F(FullDiskTest, ASaveOnAFullDiskFailsKeepsTheEditsAndSucceedsOnceThereIsRoom) {
  auto s = Start(fs_.path());
  db::DbQuery& t = s->Transponders();
  ChangeFrequency(t, "TRT", 12000);
  s->Save();

  DiskFiller filler(fs_.path());
  ChangeFrequency(t, "Show", 12100);
  t.InsertRow();
  t.SetColumn("SatID", 2);
  t.SetColumn("Name", "New");
  t.SetColumn("Frequency", 12200);
  t.PostRow();
  EXPECT_EQ(MESSAGE_OF(s->Save()), "database or disk is full");
  EXPECT_TRUE(s->TransactionPending());
  EXPECT_TRUE(s->HasUnsavedEdits()) << "the failed save must not drop the edits";
  EXPECT_EQ(Inspect(Path()).integrity, kOk);
  EXPECT_EQ(Inspect(Path()).rows, (Rows{"TRT 12000", "Show 11096", "Rai 10992"}));

  // The user tries again before making room: the same error, nothing lost.
  EXPECT_EQ(MESSAGE_OF(s->Save()), "database or disk is full");
  EXPECT_TRUE(s->HasUnsavedEdits());

  filler.Free();
  s->Save();
  EXPECT_FALSE(s->HasUnsavedEdits());
  s.reset();
  const FileContents after = Inspect(Path());
  EXPECT_EQ(after.integrity, kOk);
  EXPECT_EQ(after.rows, (Rows{"TRT 12000", "Show 12100", "Rai 10992", "New 12200"}));
}

// The edits kept through the failed save are those of the levels still
// open: what a rolled-back inner level made must not come back.
TEST_F(FullDiskTest, ASaveThatFailsAfterInnerLevelsKeepsExactlyTheirSurvivingEdits) {
  auto s = Start(fs_.path());
  db::DbConnection& c = s->Connection();
  db::DbQuery& t = s->Transponders();
  ChangeFrequency(t, "TRT", 12000);
  c.BeginTransaction();
  ChangeFrequency(t, "Show", 12100);
  c.RollbackTransaction();
  c.BeginTransaction();
  ChangeFrequency(t, "Rai", 12200);
  c.CommitTransaction();

  DiskFiller filler(fs_.path());
  EXPECT_EQ(MESSAGE_OF(s->Save()), "database or disk is full");
  EXPECT_EQ(Inspect(Path()).rows, (Rows{"TRT 11054", "Show 11096", "Rai 10992"}));
  filler.Free();
  s->Save();
  s.reset();
  const FileContents after = Inspect(Path());
  EXPECT_EQ(after.integrity, kOk);
  EXPECT_EQ(after.rows, (Rows{"TRT 12000", "Show 11096", "Rai 12200"}));
}

TEST_F(FullDiskTest, APostThatSpillsOntoAFullDiskFailsButKeepsTheRowAndThePostsBeforeIt) {
  auto s = Start(fs_.path());
  // A small cache makes the engine write pending pages to disk long before
  // the save, as a long editing session does.
  s->Connection().GetEngine().Execute("PRAGMA cache_size=10");
  DiskFiller filler(fs_.path());
  db::DbQuery& t = s->Transponders();
  std::string message;
  int posted = 0;
  for (; posted < 5000; ++posted) {
    t.InsertRow();
    t.SetColumn("SatID", 2);
    t.SetColumn("Name", "N" + std::to_string(posted));
    t.SetColumn("Frequency", 12000);
    message = MESSAGE_OF(t.PostRow());
    if (!message.empty())
      break;
  }
  ASSERT_EQ(message, "database or disk is full") << "after " << posted << " posts";
  EXPECT_EQ(t.RowState(), db::QueryState::qsInserting);
  EXPECT_EQ(t.ColumnText("Name"), "N" + std::to_string(posted));
  EXPECT_TRUE(s->TransactionPending());
  EXPECT_TRUE(s->HasUnsavedEdits());
  EXPECT_EQ(Inspect(Path()).integrity, kOk);
  EXPECT_EQ(QueryColumn(Path(), "SELECT count(*) FROM Transponders"), Rows{"3"});

  filler.Free();
  t.PostRow();
  s->Save();
  s.reset();
  EXPECT_EQ(Inspect(Path()).integrity, kOk);
  EXPECT_EQ(QueryColumn(Path(), "SELECT count(*) FROM Transponders WHERE Name LIKE 'N%'"),
            Rows{std::to_string(posted + 1)});
}

TEST_F(FullDiskTest, AReaderWithNoRoomForTheLogFilesSaysThatTheDiskIsFull) {
  DiskFiller filler(fs_.path());
  ScopedChdir in(fs_.path());
  db::EditSession reader;
  reader.Connection().Mode = db::OpenMode::omReadOnly;
  EXPECT_EQ(MESSAGE_OF(reader.Open()),
            "Cannot open database 'Vornalite.mdb': disk I/O error (No space left on device)");
}

class ReadOnlyTest : public OwnFileSystemTest {};

// Every transponder the query holds, as kAllRows gives them from the file.
Rows HeldRows(db::DbQuery& t) {
  Rows rows;
  for (t.FirstRow(); !t.AtEnd(); t.NextRow())
    rows.push_back(t.ColumnText("Name") + " " + t.ColumnText("Frequency"));
  return rows;
}

TEST_F(ReadOnlyTest, AFileSystemTurnedReadOnlyShowsTheSavedListAndRefusesOnlyTheWrites) {
  auto s = Start(fs_.path());
  ChangeFrequency(s->Transponders(), "TRT", 12000);
  s->Save();
  ChangeFrequency(s->Transponders(), "Rai", 11500);

  // The kernel keeps a file system writable while a program has a file on it
  // open for writing, so it can only turn read-only between two
  // connections: here the reconnect after the satellite names were edited.
  EXPECT_EQ(fs_.Remount(true), EBUSY);
  s->Connection().DisconnectDatabase();
  ASSERT_EQ(fs_.Remount(true), 0);
  s->Reconnect();
  EXPECT_EQ(HeldRows(s->Transponders()), (Rows{"TRT 12000", "Show 11096", "Rai 10992"}));
  EXPECT_EQ(s->ReadOnlyNotice(),
            "The database file 'Vornalite.mdb' or its folder is read-only: the list is shown, but "
            "no change to it can be saved");
  EXPECT_EQ(MESSAGE_OF(ChangeFrequency(s->Transponders(), "Show", 12100)),
            "attempt to write a readonly database");
  EXPECT_EQ(s->Transponders().RowState(), db::QueryState::qsEditing) << "the edit is kept";
  EXPECT_EQ(MESSAGE_OF(s->Save()), "") << "nothing was posted, so nothing is to be written";

  // A command that asked to read only is told nothing.
  db::EditSession reader;
  reader.Connection().Mode = db::OpenMode::omReadOnly;
  reader.Open();
  EXPECT_EQ(reader.ReadOnlyNotice(), "");
  EXPECT_EQ(HeldRows(reader.Transponders()), (Rows{"TRT 12000", "Show 11096", "Rai 10992"}));

  ASSERT_EQ(fs_.Remount(false), 0);
  s.reset();
  const FileContents after = Inspect(Path());
  EXPECT_EQ(after.integrity, kOk);
  EXPECT_EQ(after.rows, (Rows{"TRT 12000", "Show 11096", "Rai 10992"}));
}

// The working directory on the ordinary file system.
class ChannelFileTest : public FaultTest {
 protected:
  void SetUp() override { MakeChannelDb(Path(), kRows); }
  std::string Path() const { return dir_.File(db::kDatabaseFileName); }

  TempDir dir_;
};

bool LogFilesBeside(const std::string& path) {
  return ::access((path + "-wal").c_str(), F_OK) == 0 ||
         ::access((path + "-shm").c_str(), F_OK) == 0;
}

TEST_F(ChannelFileTest, AReaderWritesNothingAndLeavesNoFilesBehind) {
  {
    auto reader = std::make_unique<db::EditSession>();
    reader->Connection().Mode = db::OpenMode::omReadOnly;
    chdir_ = std::make_unique<ScopedChdir>(dir_.path());
    reader->Open();
    EXPECT_EQ(reader->ReadOnlyNotice(), "");
    EXPECT_EQ(MESSAGE_OF(ChangeFrequency(reader->Transponders(), "TRT", 12000)),
              "attempt to write a readonly database");
    EXPECT_EQ(MESSAGE_OF(reader->Save()), "");
  }
  EXPECT_FALSE(LogFilesBeside(Path()));
  EXPECT_EQ(Inspect(Path()).rows, (Rows{"TRT 11054", "Show 11096", "Rai 10992"}));
}

const char* const kFileGone =
    "The database file 'Vornalite.mdb' was deleted or replaced while the program had it open. "
    "Your changes were not saved";

TEST_F(ChannelFileTest, SavingIntoADeletedFileFailsInBothWindowsAndKeepsTheEdits) {
  auto s = Start(dir_.path());
  // The satellite editor, open too: it stores each name at once, without a
  // transaction.
  db::DbConnection editor;
  db::UseChannelDatabase(editor);
  auto names = db::MakeSatelliteQuery(editor);
  names->ActivateQuery();
  ChangeFrequency(s->Transponders(), "TRT", 12000);
  s->Save();
  ChangeFrequency(s->Transponders(), "Rai", 11500);
  ASSERT_EQ(std::remove(Path().c_str()), 0);

  EXPECT_EQ(MESSAGE_OF(s->Save()), kFileGone);
  EXPECT_TRUE(s->HasUnsavedEdits());
  EXPECT_EQ(MESSAGE_OF(s->Save()), kFileGone) << "saving again must not succeed either";
  names->EditRow();
  names->SetColumn("Name", "Renamed");
  EXPECT_EQ(MESSAGE_OF(names->PostRow()), kFileGone);
  EXPECT_EQ(names->RowState(), db::QueryState::qsEditing);
  names.reset();
  editor.DisconnectDatabase();
  s.reset();
  EXPECT_NE(::access(Path().c_str(), F_OK), 0) << "closing must not make a new file";
}

TEST_F(ChannelFileTest, ASaveIntoAReplacedFileFailsAndLeavesTheNewFileWhole) {
  auto s = Start(dir_.path());
  ChangeFrequency(s->Transponders(), "TRT", 12000);
  s->Save();
  ChangeFrequency(s->Transponders(), "Rai", 11500);

  // Another program puts a copy of its own in place, as a restore from a
  // backup does; a larger one, so that it has pages this file lacks.
  const std::string replacement = dir_.File("replacement.mdb");
  MakeChannelDb(replacement, R"sql(
    INSERT INTO Satalites (ID, Name) VALUES (1, 'Other');
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)
    INSERT INTO Transponders SELECT 1, i, 'Backup' || i, 10000 + i, 'Hor', 2000 FROM n;
  )sql");
  const FileContents replaced = Inspect(replacement);
  ASSERT_EQ(replaced.rows.size(), 300u);
  ASSERT_EQ(std::rename(replacement.c_str(), Path().c_str()), 0);
  EXPECT_EQ(Inspect(Path()).rows, replaced.rows);

  EXPECT_EQ(MESSAGE_OF(s->Save()), kFileGone);
  EXPECT_TRUE(s->HasUnsavedEdits());
  const FileContents during = Inspect(Path());
  EXPECT_EQ(during.integrity, kOk);
  EXPECT_EQ(during.rows, replaced.rows);

  s.reset();
  const FileContents after = Inspect(Path());
  EXPECT_EQ(after.integrity, kOk);
  EXPECT_EQ(after.rows, replaced.rows);
}

// Another program that holds the write lock until the test lets it go.
class LockHolder {
 public:
  explicit LockHolder(const std::string& path)
      : child_([path](const test::ChildProcess::ReportAndHold& report) {
          db::Engine engine;
          engine.Open(path, 0ms);
          engine.Execute("BEGIN IMMEDIATE");
          report("locked");
        }) {}
  std::string Report() { return child_.Report(); }
  void Release() { child_.Release(); }

 private:
  test::ChildProcess child_;
};

TEST_F(ChannelFileTest, AnotherProgramsLockFailsAPostAfterTheTimeOutAndTheSaveLaterSucceeds) {
  auto s = Start(dir_.path());
  ChangeFrequency(s->Transponders(), "TRT", 12000);
  s->Save();

  LockHolder other(Path());
  ASSERT_EQ(other.Report(), "locked");
  db::DbQuery& t = s->Transponders();
  // A save with nothing posted needs no lock, so it neither waits nor fails.
  ChangeFrequency(t, "Rai", 11500, false);
  s->Save();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(MESSAGE_OF(t.PostRow()), "database is locked");
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, 250ms) << "the busy time-out must be waited out";
  EXPECT_LT(waited, 10s);
  EXPECT_EQ(t.RowState(), db::QueryState::qsEditing);
  EXPECT_EQ(t.ColumnInteger("Frequency"), 11500);
  EXPECT_TRUE(s->HasUnsavedEdits());

  other.Release();
  t.PostRow();
  s->Save();
  s.reset();
  const FileContents after = Inspect(Path());
  EXPECT_EQ(after.integrity, kOk);
  EXPECT_EQ(after.rows, (Rows{"TRT 12000", "Show 11096", "Rai 11500"}));
}

// A second copy of the program on the same file, in its own process, that
// carries out one command at a time: "post NAME FREQUENCY", "edit NAME
// FREQUENCY" (not posted), "post", "save" or "quit". It answers each with
// "ok" or the error's message ("open: " and the message, when the database
// could not be opened). It runs as user, when given, since root passes every
// permission check. It makes no threads and ends with _exit.
class SecondInstance {
 public:
  explicit SecondInstance(const std::string& dir, std::optional<uid_t> user = std::nullopt) {
    int commands[2];
    int answers[2];
    if (::pipe2(commands, O_CLOEXEC) != 0 || ::pipe2(answers, O_CLOEXEC) != 0)
      throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(commands[1]);
      ::close(answers[0]);
      if (user && ::setuid(*user) != 0)
        ::_exit(3);
      Serve(dir, commands[0], answers[1]);
    }
    ::close(commands[0]);
    ::close(answers[1]);
    out_ = commands[1];
    in_ = answers[0];
    if (pid_ < 0)
      throw std::runtime_error("fork failed");
  }
  SecondInstance(const SecondInstance&) = delete;
  SecondInstance& operator=(const SecondInstance&) = delete;
  ~SecondInstance() {
    ::close(out_);  // the child sees the end of its commands and quits
    ::close(in_);
    if (pid_ > 0)
      ::waitpid(pid_, nullptr, 0);
  }

  std::string Do(const std::string& command) {
    WriteLine(out_, command);
    return ReadLine(in_);
  }

 private:
  static void WriteLine(int fd, const std::string& text) {
    const std::string line = text + "\n";
    if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
      throw std::runtime_error("write failed");
  }
  static std::string ReadLine(int fd) {
    std::string line;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n')
      line += c;
    return line;
  }

  [[noreturn]] static void Serve(const std::string& dir, int in, int out) {
    try {
      ScopedChdir chdir(dir);
      db::EditSession session;
      session.Connection().BusyTimeout = 300ms;
      std::string open_error;
      try {
        session.Open();
      } catch (const std::exception& e) {
        open_error = std::string("open: ") + e.what();
      }
      for (;;) {
        const std::string command = ReadLine(in);
        if (command.empty() || command == "quit")
          break;
        WriteLine(out, open_error.empty() ? Carry(session, command) : open_error);
      }
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  }

  static std::string Carry(db::EditSession& session, const std::string& command) {
    try {
      char name[32] = {};
      int frequency = 0;
      if (std::sscanf(command.c_str(), "post %31s %d", name, &frequency) == 2) {
        ChangeFrequency(session.Transponders(), name, frequency);
      } else if (std::sscanf(command.c_str(), "edit %31s %d", name, &frequency) == 2) {
        ChangeFrequency(session.Transponders(), name, frequency, false);
      } else if (command == "post") {
        session.Transponders().PostRow();
      } else if (command == "save") {
        session.Save();
      } else {
        return "unknown command";
      }
    } catch (const std::exception& e) {
      return e.what();
    }
    return "ok";
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int in_ = -1;
};

TEST_F(ChannelFileTest, AFileMadeReadOnlyWhileOpenStillTakesTheSaveAndRefusesEditsAtTheNextStart) {
  // The user's own folder and file, and the program as that user ("nobody").
  constexpr uid_t kUser = 65534;
  ASSERT_EQ(::chown(dir_.path().c_str(), kUser, kUser), 0);
  ASSERT_EQ(::chown(Path().c_str(), kUser, kUser), 0);
  {
    SecondInstance running(dir_.path(), kUser);
    EXPECT_EQ(running.Do("post TRT 12000"), "ok");
    EXPECT_EQ(running.Do("save"), "ok");
    EXPECT_EQ(running.Do("post Rai 11500"), "ok");
    // The permission is checked when a file is opened, so the open program
    // keeps writing: the save lands in the file the user sees.
    ASSERT_EQ(::chmod(Path().c_str(), 0444), 0);
    EXPECT_EQ(running.Do("save"), "ok");
  }
  SecondInstance next(dir_.path(), kUser);
  EXPECT_EQ(next.Do("post Show 12100"), "attempt to write a readonly database");
  EXPECT_EQ(next.Do("save"), "ok") << "nothing was posted, so nothing is to be written";
  EXPECT_EQ(next.Do("post"), "attempt to write a readonly database") << "the edit is kept";
  EXPECT_EQ(next.Do("quit"), "");
  // Log files made with the file's permissions would refuse every later
  // writer, even once the file is writable again.
  EXPECT_FALSE(LogFilesBeside(Path()));
  const FileContents after = Inspect(Path());
  EXPECT_EQ(after.integrity, kOk);
  EXPECT_EQ(after.rows, (Rows{"TRT 12000", "Show 11096", "Rai 11500"}));
}

TEST_F(ChannelFileTest, TwoInstancesSaveInTurnAndNeitherLosesNorOverwritesTheOthersEdits) {
  auto a = Start(dir_.path());
  SecondInstance b(dir_.path());
  db::DbQuery& t = a->Transponders();

  ChangeFrequency(t, "TRT", 12000);
  EXPECT_EQ(b.Do("post Rai 11500"), "database is locked") << "the first one holds the lock";
  a->Save();
  EXPECT_EQ(b.Do("post"), "ok") << "once the first has saved, the second may write";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(MESSAGE_OF(ChangeFrequency(t, "Show", 12100)), "database is locked");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_EQ(b.Do("save"), "ok");
  t.PostRow();
  a->Save();
  EXPECT_EQ(Inspect(Path()).rows, (Rows{"TRT 12000", "Show 12100", "Rai 11500"}));

  // Both change the same row: the one that saves second must not overwrite
  // the first one's value without knowing it.
  EXPECT_EQ(b.Do("edit TRT 12500"), "ok");
  ChangeFrequency(t, "TRT", 12600);
  a->Save();
  EXPECT_EQ(b.Do("post"),
            "Row cannot be located for updating. Some values may have been changed since it "
            "was last read.");
  EXPECT_EQ(b.Do("save"), "ok");
  a.reset();
  const FileContents after = Inspect(Path());
  EXPECT_EQ(after.integrity, kOk);
  EXPECT_EQ(after.rows, (Rows{"TRT 12600", "Show 12100", "Rai 11500"}));
}

TEST_F(ChannelFileTest, ASessionWhoseSnapshotIsOlderThanTheOthersSaveRenewsItOrSaysWhatToDo) {
  auto a = Start(dir_.path());
  SecondInstance b(dir_.path());
  // The first session reads inside its transaction before the other saves:
  // its snapshot is from before that save.
  a->Connection().GetEngine().Prepare("SELECT count(*) FROM Transponders").Step();
  EXPECT_EQ(b.Do("post Rai 11500"), "ok");
  EXPECT_EQ(b.Do("save"), "ok");

  db::DbQuery& t = a->Transponders();
  EXPECT_EQ(MESSAGE_OF(ChangeFrequency(t, "TRT", 12000)), "")
      << "with nothing written yet, a fresh snapshot loses nothing";
  a->Save();

  // Inside a nested level the snapshot cannot be renewed without ending the
  // levels around it: the user is told what to do instead of "locked".
  a->Connection().BeginTransaction();
  a->Connection().GetEngine().Prepare("SELECT count(*) FROM Transponders").Step();
  EXPECT_EQ(b.Do("post Show 12100"), "ok");
  EXPECT_EQ(b.Do("save"), "ok");
  EXPECT_EQ(MESSAGE_OF(ChangeFrequency(t, "TRT", 12300)),
            "Another program has saved changes to the database since these edits began. Save "
            "or cancel your changes, then try again");
  EXPECT_EQ(t.RowState(), db::QueryState::qsEditing);
  a->Connection().RollbackTransaction();
  t.PostRow();
  a->Save();
  a.reset();
  const FileContents after = Inspect(Path());
  EXPECT_EQ(after.integrity, kOk);
  EXPECT_EQ(after.rows, (Rows{"TRT 12300", "Show 12100", "Rai 11500"}));
}

}  // namespace
}  // namespace vornalite::test
