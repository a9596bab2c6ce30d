// "vornalite-tool upload" when the list cannot reach the receiver whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "run_tool.h"
#include "support/channel_db.h"
#include "support/pty.h"
#include "support/temp_dir.h"

namespace vornalite::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kRows =
    "INSERT INTO Satalites (ID, Name) VALUES (1, 'Turksat'), (2, 'Hotbird');"
    "INSERT INTO Transponders VALUES (1, 1, 'TRT', 11054, 'Ver', 30000);"
    "INSERT INTO Transponders VALUES (1, 2, 'Show', 11096, 'Hor', 30000);"
    "INSERT INTO Transponders VALUES (2, 1, 'Rai', 10992, 'Ver', 27500);";

// The device's line, held open by the test to stall it.
class LineHandle {
 public:
  explicit LineHandle(const std::string& path)
      : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {}
  LineHandle(const LineHandle&) = delete;
  LineHandle& operator=(const LineHandle&) = delete;
  ~LineHandle() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

// The tool exits 1 and says how much of the list went out, whether the line
// stalled (its output stopped at the device: the first unit runs the write
// time-out out) or a later row cannot be read (nothing goes out at all).
TEST(UploadCommandTest, AnUploadThatCannotSendTheWholeListFailsAndSaysHowMuchWentOut) {
  struct Case {
    const char* what;
    const char* extra_sql;
    bool stop_output;
    const char* error;
  };
  const Case cases[] = {
      {"stalled line", "", true,
       "vornalite-tool: WriteFile function failed (win error code: 110)\n"},
      {"bad row", "UPDATE Transponders SET Frequency = 'abc' WHERE Name = 'Rai';", false,
       "vornalite-tool: Transponders: 'abc' is not a valid integer value for field "
       "'Frequency'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    MakeChannelDb(dir.File("Vornalite.mdb"), std::string(kRows) + c.extra_sql);
    PtyPair device;
    const LineHandle line(device.slave_path());
    ASSERT_GE(line.fd(), 0);
    if (c.stop_output) {
      ASSERT_EQ(::tcflow(line.fd(), TCOOFF), 0);
    }

    const ToolRun run = RunTool(dir.path(), "upload --port '" + device.slave_path() + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "Sent 0 of 6 units; the receiver does not have the whole list\n" +
                           std::string(c.error));
    EXPECT_EQ(device.ReadMaster(1, 100ms), "") << "the device got bytes";
  }
}

}  // namespace
}  // namespace vornalite::test
