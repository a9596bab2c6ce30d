// The companion tool as a user runs it: a real process in a real directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "hex_dump.h"
#include "run_tool.h"
#include "support/channel_db.h"
#include "support/temp_dir.h"
#include "upload/stream.h"

namespace vornalite::test {
namespace {

// A second init, even with --sample, must fail with status 1 and keep the row added by hand.
TEST(ToolTest, InitMakesTheTablesAndNeverOverwrites) {
  TempDir dir;
  EXPECT_EQ(RunTool(dir.path(), "init").status, 0);
  const std::string db = dir.File("Vornalite.mdb");
  EXPECT_EQ(QueryColumn(db, "SELECT count(*) FROM Transponders"), std::vector<std::string>{"0"});
  // The ID is left to the database, and the row only exists in this file, so losing it would show
  // that init overwrote the file.
  ExecSql(db, "INSERT INTO Satalites (Name) VALUES ('Keep me')");

  const ToolRun again = RunTool(dir.path(), "init --sample");
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.out.find("exists already"), std::string::npos) << again.out;
  EXPECT_EQ(QueryColumn(db, "SELECT Name FROM Satalites"), std::vector<std::string>{"Keep me"});
}

TEST(ToolTest, TheSampleHasTurkishNamesANullAndAFullLengthName) {
  TempDir dir;
  ASSERT_EQ(RunTool(dir.path(), "init --sample").status, 0);
  const std::string db = dir.File("Vornalite.mdb");
  // The sample must hold exactly one NULL polarisation, a transponder name 12 characters long, and
  // no transponder without an ID.
  EXPECT_EQ(QueryColumn(db, "SELECT count(*) FROM Transponders WHERE Polarisation IS NULL"),
            std::vector<std::string>{"1"});
  EXPECT_EQ(QueryColumn(db, "SELECT max(length(Name)) FROM Transponders"),
            std::vector<std::string>{"12"});
  EXPECT_EQ(QueryColumn(db, "SELECT count(*) FROM Transponders WHERE ID IS NULL"),
            std::vector<std::string>{"0"});
}

TEST(ToolTest, StreamWritesTheExactBytesAndTheHexDumpShowsTheSameUnits) {
  TempDir dir;
  MakeChannelDb(dir.File("Vornalite.mdb"),
                "INSERT INTO Satalites (Name) VALUES ('Sat A');"
                "INSERT INTO Transponders VALUES (1, 1, 'ABCD', 13000, 'Hor', 45000);");
  // Standard error is dropped, so out holds only the stream's bytes.
  const ToolRun raw = RunTool(dir.path(), "stream", false);
  ASSERT_EQ(raw.status, 0);
  // One satellite and one transponder give three 16-byte units: the preamble, the name padded with
  // spaces to 16 ("Sat A" plus 11 spaces), then the transponder name padded to 10 and six further
  // bytes.
  ASSERT_EQ(raw.out.size(), 48u);
  EXPECT_EQ(raw.out.substr(0, 16), "UUUUUUUUUUUUUZRV");
  EXPECT_EQ(raw.out.substr(16, 16), "Sat A           ");
  EXPECT_EQ(raw.out.substr(32), std::string("ABCD      \x01\xC8\x32\xC8\xAF\x00", 16));

  // Each dump line holds 16 bytes: the offset, two groups of eight in hex, and the printable text
  // with dots for the rest. 48 bytes make three lines.
  const ToolRun hex = RunTool(dir.path(), "stream --hex", false);
  ASSERT_EQ(hex.status, 0);
  std::istringstream lines(hex.out);
  std::string line;
  std::vector<std::string> all;
  while (std::getline(lines, line))
    all.push_back(line);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0],
            "00000000  55 55 55 55 55 55 55 55  55 55 55 55 55 5a 52 56  |UUUUUUUUUUUUUZRV|");
  EXPECT_EQ(all[2],
            "00000020  41 42 43 44 20 20 20 20  20 20 01 c8 32 c8 af 00  |ABCD      ..2...|");
}

TEST(ToolTest, StreamWithoutADatabaseFailsClearlyAndCreatesNothing) {
  TempDir dir;
  const ToolRun run = RunTool(dir.path(), "stream");
  EXPECT_EQ(run.status, 1);
  // The whole output is compared, and the probe then confirms that no empty database was created
  // by opening it.
  EXPECT_EQ(run.out, "vornalite-tool: Cannot open database 'Vornalite.mdb': file not found\n");
  std::ifstream probe(dir.File("Vornalite.mdb"));
  EXPECT_FALSE(probe.good());
}

// What the manual page is made of: the usage and the version, on standard
// output, and success.
TEST(ToolTest, HelpAndVersionGoToStandardOutput) {
  TempDir dir;
  const struct {
    const char* args;
    const char* first_line;
  } cases[] = {
      {"--help", "Usage: vornalite-tool COMMAND [OPTIONS]\n"},
      {"-h", "Usage: vornalite-tool COMMAND [OPTIONS]\n"},
      {"--version", "vornalite-tool " VORNALITE_VERSION "\n"},
  };
  for (const auto& c : cases) {
    // Standard error is dropped, so text found on standard output proves it was written there.
    const ToolRun run = RunTool(dir.path(), c.args, false);
    EXPECT_EQ(run.status, 0) << c.args;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), c.first_line) << c.args;
  }
  // Access fails, so none of the runs created a database.
  EXPECT_EQ(::access(dir.File("Vornalite.mdb").c_str(), F_OK), -1) << "nothing ran";
}

TEST(ToolTest, UnknownCommandsAndOptionsAreUsageErrors) {
  TempDir dir;
  // The empty string runs the tool with no command at all, which also counts as a usage error.
  for (const char* args : {"", "frobnicate", "stream --raw", "init --force"}) {
    const ToolRun run = RunTool(dir.path(), args);
    EXPECT_EQ(run.status, 2) << args;
    EXPECT_NE(run.out.find("Usage: vornalite-tool"), std::string::npos) << args;
  }
}

// Each command's first line of error output for an option it does not know:
// the four older commands keep the words they always had, import and export
// the parser's.
TEST(ToolTest, EveryCommandNamesAnOptionItDoesNotKnow) {
  TempDir dir;
  const struct {
    const char* args;
    const char* message;
  } cases[] = {
      {"init --bogus", "vornalite-tool: init: unknown argument '--bogus'\n"},
      {"stream --bogus", "vornalite-tool: stream: unknown argument '--bogus'\n"},
      {"upload --port COM1 --bogus", "vornalite-tool: upload: unknown argument '--bogus'\n"},
      {"upload --port", "vornalite-tool: upload: unknown argument '--port'\n"},
      {"receive --link x --bogus", "vornalite-tool: receive: unknown argument '--bogus'\n"},
      {"receive --link", "vornalite-tool: receive: --link needs a value\n"},
      {"receive --link x --idle-exit soon",
       "vornalite-tool: receive: --idle-exit takes a number of seconds\n"},
      {"import --bogus list.csv",
       "vornalite-tool: import: The following argument was not expected: --bogus\n"},
      {"export --format csv --bogus",
       "vornalite-tool: export: The following argument was not expected: --bogus\n"},
  };
  for (const auto& c : cases) {
    const ToolRun run = RunTool(dir.path(), c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    // Only the first line is compared exactly; the usage text that follows is just checked for
    // presence.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), c.message) << c.args;
    EXPECT_NE(run.out.find("Usage: vornalite-tool"), std::string::npos) << c.args;
  }
  EXPECT_EQ(::access(dir.File("Vornalite.mdb").c_str(), F_OK), -1) << "nothing ran";
}

// --help (or -h) after any command describes its options on standard output
// and succeeds, without running the command.
TEST(ToolTest, EveryCommandHasHelp) {
  TempDir dir;
  const struct {
    const char* command;
    std::vector<const char*> options;
  } cases[] = {
      {"init", {"--sample"}},
      {"stream", {"--hex"}},
      {"upload", {"--port", "--strict", "exit 3"}},
      {"check", {"--db", "exits 3"}},
      {"receive", {"--link", "--out", "--idle-exit"}},
      {"import", {"--brief", "--encoding", "FILE"}},
      {"export", {"--format", "FILE"}},
  };
  for (const auto& c : cases) {
    for (const char* help : {" --help", " -h"}) {
      const std::string args = std::string(c.command) + help;
      const ToolRun run = RunTool(dir.path(), args, false);
      EXPECT_EQ(run.status, 0) << args;
      EXPECT_NE(run.out.find(std::string("Usage: ") + c.command), std::string::npos) << args << "\n"
                                                                                     << run.out;
      for (const char* option : c.options)
        EXPECT_NE(run.out.find(option), std::string::npos) << args << " lacks " << option;
    }
  }
  EXPECT_EQ(::access(dir.File("Vornalite.mdb").c_str(), F_OK), -1) << "nothing ran";
}

// The receiver stand-in as a background process writing its report to a file.
class ReceiverProcess {
 public:
  ReceiverProcess(const std::string& dir, const std::vector<std::string>& args)
      : report_(dir + "/report.txt") {
    // The char pointers point into argv_text, which is not changed after they are taken, so they
    // stay valid through the spawn.
    std::vector<std::string> argv_text = {VORNALITE_TOOL_PATH, "receive"};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_text)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output is opened on the report file first, then standard error is duplicated onto
    // it. In the other order, error output would not reach the report.
    posix_spawn_file_actions_addopen(&actions, 1, report_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // argv[0] is a full path, so no search is needed, and the child gets the test's environment. A
    // failed spawn leaves pid_ at -1, so the destructor does nothing.
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  // A receiver that is still running is killed and reaped, so no child outlives the test.
  ~ReceiverProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // The exit code, or -1 when it had to be killed after timeout.
  int Wait(std::chrono::seconds timeout) {
    // Polls with WNOHANG every 20 ms until the deadline. A child ended by a signal also gives -1.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        // Reset once reaped, so the destructor does not signal a process ID that has already been
        // collected.
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
  std::string Report() const {
    // It can be called while the receiver runs and then returns what has been written so far.
    std::ifstream in(report_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string report_;
  pid_t pid_ = -1;
};

// Opens the linked device as the program would, once the receiver made it.
int OpenLinkedDevice(const std::string& link) {
  // Waits up to 250 times 20 ms, about five seconds, for the receiver to create the link.
  for (int i = 0; i < 250; ++i) {
    struct stat st {};
    if (::stat(link.c_str(), &st) == 0) {
      // O_NOCTTY keeps the device from becoming the test's controlling terminal. Raw mode lets the
      // bytes pass unaltered when the device is a terminal; otherwise the descriptor is returned
      // as opened.
      const int fd = ::open(link.c_str(), O_WRONLY | O_NOCTTY);
      termios raw{};
      if (fd >= 0 && ::tcgetattr(fd, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(fd, TCSANOW, &raw);
      }
      return fd;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

void SendUnits(int fd, const std::vector<upload::Unit>& units, std::chrono::milliseconds pause) {
  for (const auto& unit : units) {
    // Each unit must go out whole in one write. A failing ASSERT only returns from SendUnits, not
    // from the test.
    ASSERT_EQ(::write(fd, unit.data(), unit.size()), 16);
    std::this_thread::sleep_for(pause);
  }
}

TEST(ReceiveTest, APacedUploadIsDecodedAndKeptByteForByte) {
  TempDir dir;
  ReceiverProcess receiver(
      dir.path(), {"--link", dir.File("COM1"), "--out", dir.File("raw.bin"), "--idle-exit", "0.3"});
  const int fd = OpenLinkedDevice(dir.File("COM1"));
  ASSERT_GE(fd, 0);
  const std::vector<upload::Unit> units = {
      upload::UploadPreamble, upload::EncodeSatelliteNameRecord("Sat A"),
      upload::EncodeTransponderRecord("ABCD", "Hor", 13000, 45000)};
  SendUnits(fd, units, std::chrono::milliseconds(150));  // wide margin for a busy machine
  ::close(fd);
  // The receiver must end by itself after the sender closes; 15 s leaves room for that.
  EXPECT_EQ(receiver.Wait(std::chrono::seconds(15)), 0) << receiver.Report();
  const std::string report = receiver.Report();
  EXPECT_NE(report.find("satellite     1  \"Sat A\""), std::string::npos) << report;
  EXPECT_NE(report.find("transponder   1  \"ABCD\"  13000 MHz  Hor  45000 kS/s"), std::string::npos)
      << report;
  EXPECT_NE(report.find("end of upload: 1 satellites, 1 transponders, 48 bytes"), std::string::npos)
      << report;
  std::ifstream raw(dir.File("raw.bin"), std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(raw), {});
  ASSERT_EQ(bytes.size(), 48u);
  // The kept bytes match those of the stream test's transponder unit, so the receiver stores what
  // it reads unchanged.
  EXPECT_EQ(bytes.substr(32), std::string("ABCD      \x01\xC8\x32\xC8\xAF\x00", 16));
  struct stat st {};
  EXPECT_NE(::lstat(dir.File("COM1").c_str(), &st), 0) << "the link must be gone";
}

TEST(ReceiveTest, UnitsSentTooFastAreReported) {
  TempDir dir;
  ReceiverProcess receiver(dir.path(), {"--link", dir.File("COM1"), "--idle-exit", "0.3"});
  const int fd = OpenLinkedDevice(dir.File("COM1"));
  ASSERT_GE(fd, 0);
  // With no pause between the units, the receiver must exit with status 3 and name the timing in
  // its report.
  SendUnits(fd, {upload::UploadPreamble, upload::EncodeSatelliteNameRecord("A")},
            std::chrono::milliseconds(0));
  ::close(fd);
  EXPECT_EQ(receiver.Wait(std::chrono::seconds(15)), 3) << receiver.Report();
  EXPECT_NE(receiver.Report().find("too soon after the unit before"), std::string::npos)
      << receiver.Report();
}

TEST(ReceiveTest, ANameInUseIsRefused) {
  TempDir dir;
  // An ordinary file already holds the link's name, so the receiver must exit with 1 at once
  // instead of replacing it.
  std::ofstream(dir.File("COM1")) << "taken";
  ReceiverProcess receiver(dir.path(), {"--link", dir.File("COM1")});
  EXPECT_EQ(receiver.Wait(std::chrono::seconds(15)), 1);
  EXPECT_NE(receiver.Report().find("exists already and is in use"), std::string::npos)
      << receiver.Report();
}

}  // namespace
}  // namespace vornalite::test
