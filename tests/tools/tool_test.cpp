// The companion tool as a user runs it: a real process in a real directory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "hex_dump.h"
#include "support/channel_db.h"
#include "support/temp_dir.h"

namespace vornalite::test {
namespace {

struct ToolRun {
  int status = -1;
  std::string out;
};

// Runs the tool in dir with args, capturing standard output (and standard
// error when merge_stderr).
ToolRun RunTool(const std::string& dir, const std::string& args, bool merge_stderr = true) {
  const std::string command = "cd '" + dir + "' && '" VORNALITE_TOOL_PATH "' " + args +
                              (merge_stderr ? " 2>&1" : " 2>/dev/null");
  ToolRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr)
    return run;
  std::array<char, 4096> buffer{};
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    run.out.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(ToolTest, InitMakesTheTablesAndNeverOverwrites) {
  TempDir dir;
  EXPECT_EQ(RunTool(dir.path(), "init").status, 0);
  const std::string db = dir.File("Vornalite.mdb");
  EXPECT_EQ(QueryColumn(db, "SELECT count(*) FROM Transponders"), std::vector<std::string>{"0"});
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
  const ToolRun raw = RunTool(dir.path(), "stream", false);
  ASSERT_EQ(raw.status, 0);
  ASSERT_EQ(raw.out.size(), 48u);
  EXPECT_EQ(raw.out.substr(0, 16), "UUUUUUUUUUUUUZRV");
  EXPECT_EQ(raw.out.substr(16, 16), "Sat A           ");
  EXPECT_EQ(raw.out.substr(32), std::string("ABCD      \x01\xC8\x32\xC8\xAF\x00", 16));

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
  EXPECT_EQ(run.out, "vornalite-tool: Cannot open database 'Vornalite.mdb': file not found\n");
  std::ifstream probe(dir.File("Vornalite.mdb"));
  EXPECT_FALSE(probe.good());
}

TEST(ToolTest, UnknownCommandsAndOptionsAreUsageErrors) {
  TempDir dir;
  for (const char* args : {"", "frobnicate", "stream --raw", "init --force"}) {
    const ToolRun run = RunTool(dir.path(), args);
    EXPECT_EQ(run.status, 2) << args;
    EXPECT_NE(run.out.find("usage: vornalite-tool"), std::string::npos) << args;
  }
}

}  // namespace
}  // namespace vornalite::test
