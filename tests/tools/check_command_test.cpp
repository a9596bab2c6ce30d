// "vornalite-tool check", and "upload" warning or refusing on what it finds.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "run_tool.h"
#include "support/channel_db.h"
#include "support/files.h"
#include "support/pty.h"
#include "support/temp_dir.h"

namespace vornalite::test {
namespace {

using namespace std::chrono_literals;

// Two satellites and two transponders in which check finds nothing. The values follow the column
// order ID, SatID, Name, Frequency, Polarisation, Symbolrate.
constexpr const char* kCleanRows =
    "INSERT INTO Satalites (ID, Name) VALUES (1, 'Türksat'), (2, 'Hotbird');"
    "INSERT INTO Transponders VALUES (1, 1, 'TRT', 11054, 'Ver', 30000);"
    "INSERT INTO Transponders VALUES (2, 1, 'Rai', 10992, 'Hor', 27500);";
// Two findings: a lower-case polarisation and a transponder without satellite.
constexpr const char* kFaultyRows =
    "INSERT INTO Transponders VALUES (1, 2, 'Show', 11096, 'hor', 30000);"
    "INSERT INTO Transponders VALUES (7, 1, 'Lost', 12000, 'Ver', 27500);";
// Each finding names the satellite, or the bare SatID when no satellite exists, and ends with what
// would be sent. The lower-case "hor" entry is sent as Ver.
constexpr const char* kFindingLines =
    "Türksat: transponder \"Show\" (row 2): polarisation \"hor\" is neither \"Ver\" nor \"Hor\"; "
    "sends \"Show\" Ver 11096 MHz 30000 kS/s\n"
    "SatID 7 (no satellite): transponder \"Lost\" (row 4): its satellite does not exist: the "
    "receiver pairs it with another; sends \"Lost\" Ver 12000 MHz 27500 kS/s\n";

// One database is checked three times: clean, after the faulty rows are added, and through --db
// from another directory. The clean run gives exit 0 and no output; the other two give exit 3 and
// exactly the finding lines.
TEST(CheckCommandTest, PrintsOneLinePerFindingAndExitsByWhatItFound) {
  TempDir dir;
  MakeChannelDb(dir.File("Vornalite.mdb"), kCleanRows);
  const ToolRun clean = RunTool(dir.path(), "check");
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.out, "");

  // ExecSql adds to the existing file, so the second run sees all four transponders.
  ExecSql(dir.File("Vornalite.mdb"), kFaultyRows);
  const ToolRun faulty = RunTool(dir.path(), "check");
  EXPECT_EQ(faulty.status, 3);
  EXPECT_EQ(faulty.out, kFindingLines);

  TempDir elsewhere;
  // With --db, the working directory need not hold Vornalite.mdb.
  const ToolRun by_path =
      RunTool(elsewhere.path(), "check --db '" + dir.File("Vornalite.mdb") + "'");
  EXPECT_EQ(by_path.status, 3);
  EXPECT_EQ(by_path.out, kFindingLines);
}

// A missing file, a missing --db path and a file of 4096 'x' bytes all end with exit 1.
TEST(CheckCommandTest, ADatabaseThatCannotBeReadIsExit1) {
  TempDir dir;
  const ToolRun missing = RunTool(dir.path(), "check");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "vornalite-tool: Cannot open database 'Vornalite.mdb': file not found\n");
  EXPECT_EQ(RunTool(dir.path(), "check --db nowhere.mdb").status, 1);
  WriteFileBytes(dir.File("Vornalite.mdb"), std::string(4096, 'x'));
  const ToolRun damaged = RunTool(dir.path(), "check");
  EXPECT_EQ(damaged.status, 1) << damaged.out;
  // The damaged file must come back byte for byte, so check neither rewrites nor repairs what it
  // cannot read.
  EXPECT_EQ(ReadFileBytes(dir.File("Vornalite.mdb")), std::string(4096, 'x'));
}

TEST(CheckCommandTest, UploadWarnsAndSendsOrWithStrictSendsNothing) {
  TempDir dir;
  MakeChannelDb(dir.File("Vornalite.mdb"), std::string(kCleanRows) + kFaultyRows);
  const std::string warnings = "vornalite-tool: warning: Türksat: transponder \"Show\"";
  {
    PtyPair device;
    // With --strict, any finding gives exit 3 and stops the upload before any byte reaches the
    // port.
    const ToolRun run = RunTool(dir.path(), "upload --strict --port '" + device.slave_path() + "'");
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.out.find(warnings), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Sent nothing: the list has 2 findings"), std::string::npos) << run.out;
    // The test waits 100 ms for even a single byte; an empty result means the device received
    // nothing.
    EXPECT_EQ(device.ReadMaster(1, 100ms), "") << "the device got bytes";
  }
  {
    PtyPair device;
    const ToolRun run = RunTool(dir.path(), "upload --port '" + device.slave_path() + "'");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find(warnings), std::string::npos) << run.out;
    // 112 bytes: 16 for each of the 7 units, which are the preamble, 2 satellites and 4
    // transponders.
    EXPECT_EQ(device.ReadMaster(16 * 7, 2000ms).size(), 16U * 7) << "preamble, 2 + 4 records";
  }
  // The warnings go to standard error: standard output keeps the report only.
  PtyPair device;
  // With false, out holds standard output alone, so the exact comparison shows that no warning
  // reached it.
  const ToolRun quiet = RunTool(dir.path(), "upload --port '" + device.slave_path() + "'", false);
  EXPECT_EQ(quiet.out, "Sent 7 units: the preamble, 2 satellites and 4 transponders\n");
}

}  // namespace
}  // namespace vornalite::test
