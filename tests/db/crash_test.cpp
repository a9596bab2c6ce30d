// A process killed in the middle of saving leaves the file whole: all of the
// saved rows or none of them, never a damaged database.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "db/edit_session.h"
#include "db_fixture.h"

namespace vornalite::test {
namespace {

constexpr int kRowsPerSave = 2000;

// Child: post kRowsPerSave new transponders, tell the parent, then save.
[[noreturn]] void InsertAndSave(int ready_fd) {
  try {
    db::EditSession session;
    session.Open();
    db::DbQuery& t = session.Transponders();
    for (int i = 0; i < kRowsPerSave; ++i) {
      t.InsertRow();
      t.SetColumn("SatID", 1);
      t.SetColumn("Name", "Crash " + std::to_string(i));
      t.SetColumn("Frequency", 11000 + i % 2000);
      t.PostRow();
    }
    const char byte = 1;
    if (::write(ready_fd, &byte, 1) != 1)
      ::_exit(3);
    session.Save();
  } catch (...) {
    ::_exit(2);
  }
  ::_exit(0);
}

TEST(CrashTest, KillingTheProcessDuringASaveLosesAllOrNothing) {
  TempDir dir;
  ScopedChdir in(dir.path());
  const std::string path = dir.File(db::kDatabaseFileName);
  MakeChannelDb(path, "INSERT INTO Satalites (ID, Name) VALUES (1, 'Sat');");

  std::mt19937 random(20261212);
  int saved = 0;
  int lost = 0;
  long rows = 0;
  for (int round = 0; round < 25; ++round) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe_fds[0]);
      InsertAndSave(pipe_fds[1]);
    }
    ::close(pipe_fds[1]);
    char byte = 0;
    const bool ready = ::read(pipe_fds[0], &byte, 1) == 1;
    ::close(pipe_fds[0]);
    // The commit itself takes a few milliseconds; land anywhere in it.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(ready) << "the child failed before saving, status " << status;
    ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0));

    EXPECT_EQ(QueryColumn(path, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    const long now = std::stol(QueryColumn(path, "SELECT count(*) FROM Transponders").front());
    ASSERT_TRUE(now == rows || now == rows + kRowsPerSave)
        << "round " << round << ": " << now - rows << " rows of a save of " << kRowsPerSave;
    (now == rows ? lost : saved) += 1;
    rows = now;
  }
  RecordProperty("saves_kept", saved);
  RecordProperty("saves_lost", lost);
  std::printf("kill during save: %d saves kept whole, %d lost whole\n", saved, lost);
}

}  // namespace
}  // namespace vornalite::test
