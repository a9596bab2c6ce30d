// The upload of the whole channel list to a device on a pseudo-terminal.
#include "upload/upload_procedure.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "db/edit_session.h"
#include "db/query_view.h"
#include "serial/com_error.h"
#include "serial/com_port.h"
#include "support/channel_db.h"
#include "support/pty.h"
#include "support/temp_dir.h"
#include "upload/stream.h"

namespace vornalite::test {
namespace {

using namespace std::chrono_literals;
using upload::Unit;

struct RecordingProgress : upload::ProgressIndicator {
  std::vector<std::string> log;
  void Show() override { log.push_back("show"); }
  void Hide() override { log.push_back("hide"); }
  void SetMaximum(int m) override { log.push_back("max " + std::to_string(m)); }
  void SetPosition(int p) override { log.push_back("pos " + std::to_string(p)); }
};

struct CountingView : db::DbQueryView {
  int refreshes = 0;
  int moves = 0;
  void AllDataChanged(db::DbQuery&) override { ++refreshes; }
  void CurrentRowMoved(db::DbQuery&) override { ++moves; }
};

struct LineHandle {
  explicit LineHandle(const std::string& path)
      : fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {}
  LineHandle(const LineHandle&) = delete;
  LineHandle& operator=(const LineHandle&) = delete;
  ~LineHandle() {
    if (fd >= 0)
      ::close(fd);
  }
  int fd;
};

std::string Bytes(const std::vector<Unit>& units) {
  std::string out;
  for (const Unit& u : units)
    out.append(reinterpret_cast<const char*>(u.data()), u.size());
  return out;
}

class UploadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeChannelDb(dir_.File("Vornalite.mdb"), Rows());
    session_.Open();
    session_.Transponders().AddView(&view_);
    port_.SetPort(pty_.slave_path());
  }
  void TearDown() override { session_.Transponders().RemoveView(&view_); }
  virtual std::string Rows() const {
    return "INSERT INTO Satalites (ID, Name) VALUES (1, 'Türksat'), (2, 'Hotbird');"
           "INSERT INTO Transponders VALUES (1, 1, 'TRT', 11054, 'Ver', 30000);"
           "INSERT INTO Transponders VALUES (1, 2, 'Şov TV', 11096, 'Hor', 30000);"
           "INSERT INTO Transponders VALUES (2, 1, 'Rai', 10992, 'Ver', 27500);";
  }
  // The stream these rows must give, from the encoders alone.
  static std::vector<Unit> Expected() {
    return {upload::UploadPreamble,
            upload::EncodeSatelliteNameRecord("T\xFCrksat"),
            upload::EncodeSatelliteNameRecord("Hotbird"),
            upload::EncodeTransponderRecord("TRT", "Ver", 11054, 30000),
            upload::EncodeTransponderRecord("\xDEov TV", "Hor", 11096, 30000),
            upload::EncodeTransponderRecord("Rai", "Ver", 10992, 27500)};
  }

  void Upload(const upload::PauseFunction& pause) {
    upload::UploadChannelList(session_.Satalites(), session_.Transponders(), port_, progress_,
                              pause);
  }

  TempDir dir_;
  ScopedChdir chdir_{dir_.path()};
  db::EditSession session_;
  CountingView view_;
  PtyPair pty_;
  serial::TComPort port_;
  RecordingProgress progress_;
  std::vector<std::chrono::milliseconds> pauses_;
  upload::PauseFunction record_pause_ = [this](std::chrono::milliseconds d) {
    pauses_.push_back(d);
  };
};

TEST_F(UploadTest, SendsTheWholeListWithAPauseAfterEveryUnitAndProgressOverTransponders) {
  session_.Satalites().FirstRow();
  Upload(record_pause_);
  const auto expected = Expected();
  EXPECT_EQ(pty_.ReadMaster(expected.size() * 16, 2s), Bytes(expected));
  EXPECT_EQ(pauses_, std::vector<std::chrono::milliseconds>(expected.size(), 100ms));
  EXPECT_EQ(progress_.log,
            (std::vector<std::string>{"show", "max 3", "pos 1", "pos 2", "pos 3", "hide"}));
  // The satellites stay on their last row, the transponders go back to the
  // first, and the grid hears of it once, at the end.
  EXPECT_EQ(session_.Satalites().RowNumber(), 2);
  EXPECT_EQ(session_.Transponders().RowNumber(), 1);
  EXPECT_EQ(session_.Transponders().SuspendCount(), 0);
  EXPECT_EQ(view_.refreshes, 1);
  EXPECT_EQ(view_.moves, 0);
  EXPECT_TRUE(port_.Connected());
}

TEST_F(UploadTest, AnEditedRowIsPostedIntoThePendingTransactionAndSentWithItsNewValues) {
  db::DbQuery& t = session_.Transponders();
  t.NextRow();
  t.EditRow();
  t.SetColumn("Frequency", 12000);
  Upload(record_pause_);
  auto expected = Expected();
  expected[4] = upload::EncodeTransponderRecord("\xDEov TV", "Hor", 12000, 30000);
  EXPECT_EQ(pty_.ReadMaster(expected.size() * 16, 2s), Bytes(expected));
  EXPECT_TRUE(session_.HasUnsavedEdits());
}

class EmptyUploadTest : public UploadTest {
  std::string Rows() const override { return "INSERT INTO Satalites (Name) VALUES ('Only');"; }
};

TEST_F(EmptyUploadTest, NoTranspondersGiveAZeroMaximumAndThePreambleWithTheSatellites) {
  Upload(record_pause_);
  EXPECT_EQ(pty_.ReadMaster(32, 1s),
            Bytes({upload::UploadPreamble, upload::EncodeSatelliteNameRecord("Only")}));
  EXPECT_EQ(progress_.log, (std::vector<std::string>{"show", "max 0", "hide"}));
}

TEST_F(UploadTest, AFailedWriteEndsTheUploadButReleasesTheGridAndHidesTheBar) {
  int pauses = 0;
  const auto hang_up_after_two = [&](std::chrono::milliseconds) {
    if (++pauses == 2)
      pty_.CloseMaster();  // the cable is pulled after the first satellite
  };
  try {
    Upload(hang_up_after_two);
    FAIL() << "the upload must fail";
  } catch (const serial::EComPort& e) {
    EXPECT_EQ(e.PortErrorCode(), 2);
    EXPECT_EQ(e.SystemErrorCode(), EIO);
  }
  EXPECT_EQ(pauses, 2);
  EXPECT_EQ(progress_.log.back(), "hide");
  EXPECT_EQ(session_.Transponders().SuspendCount(), 0);
  EXPECT_EQ(view_.refreshes, 1);
}

// A USB adapter pulled mid-upload and plugged in again comes back under the
// same name as a new device; the next upload must reach it.
TEST_F(UploadTest, AfterTheDeviceVanishedThePortIsClosedAndTheNextUploadReachesItsReturn) {
  const std::string link = dir_.File("ttyUSB0");
  ASSERT_EQ(::symlink(pty_.slave_path().c_str(), link.c_str()), 0);
  port_.SetPort(link);
  const auto pull_after_one = [&](std::chrono::milliseconds) { pty_.CloseMaster(); };
  EXPECT_THROW(Upload(pull_after_one), serial::EComPort);
  EXPECT_FALSE(port_.Connected());

  PtyPair returned;
  ASSERT_EQ(::unlink(link.c_str()), 0);
  ASSERT_EQ(::symlink(returned.slave_path().c_str(), link.c_str()), 0);
  Upload(record_pause_);
  const auto expected = Expected();
  EXPECT_EQ(returned.ReadMaster(expected.size() * 16, 2s), Bytes(expected));
  EXPECT_TRUE(port_.Connected());
}

// A line that stops taking bytes (flow stopped at the device, or a device
// that reads nothing more once the line's buffer is full) runs the write
// time-out out: the unit went out short, so the upload fails there instead of
// reporting a list as sent that the device never got.
TEST_F(UploadTest, AUnitTheStalledLineTakesOnlyInPartFailsTheUploadWithATimeOut) {
  struct Case {
    const char* stall;
    int units_before;  // sent whole before the line stalls
  };
  const Case cases[] = {{"output stopped at the device", 0}, {"line buffer full", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stall);
    PtyPair device;
    pty_.CloseMaster();
    const std::string device_path = device.slave_path();
    port_.SetPort(device_path);
    port_.Timeouts().SetWriteTotalMultiplier(0);
    port_.Timeouts().SetWriteTotalConstant(50);
    // The test's own handle on the device's line, to stall it.
    const LineHandle line(device_path);
    ASSERT_GE(line.fd, 0);
    const auto stall = [&] {
      if (c.units_before == 0) {
        ASSERT_EQ(::tcflow(line.fd, TCOOFF), 0);
        return;
      }
      // Fill the line up to the last byte that it takes. The kernel moves
      // bytes on towards the reader a little later, which makes room again,
      // so the line is full only when it stays so for a moment.
      const std::string filler(4096, 'x');
      do {
        while (::write(line.fd, filler.data(), filler.size()) > 0) {
        }
        while (::write(line.fd, filler.data(), 1) > 0) {
        }
        std::this_thread::sleep_for(50ms);
      } while (::write(line.fd, filler.data(), 1) > 0);
    };
    if (c.units_before == 0)
      stall();
    int pauses = 0;
    const auto count_pauses = [&](std::chrono::milliseconds) {
      if (++pauses == c.units_before)
        stall();
    };
    progress_.log.clear();
    const int refreshes = view_.refreshes;
    try {
      Upload(count_pauses);
      ADD_FAILURE() << "the upload must fail";
    } catch (const serial::EComPort& e) {
      EXPECT_EQ(e.PortErrorCode(), 2);
      EXPECT_EQ(e.SystemErrorCode(), ETIMEDOUT);
      EXPECT_STREQ(e.what(), "WriteFile function failed (win error code: 110)");
    }
    EXPECT_EQ(pauses, c.units_before);
    EXPECT_EQ(progress_.log.back(), "hide");
    EXPECT_EQ(session_.Transponders().SuspendCount(), 0);
    EXPECT_EQ(view_.refreshes, refreshes + 1);
    if (c.units_before == 0) {
      EXPECT_EQ(device.ReadMaster(1, 100ms), "") << "the device got bytes";
    }
    port_.ClosePort();
  }
}

// A row that cannot be read must fail the upload before the device gets the
// rows before it: the device would take those as the whole list.
class BadRowUploadTest : public UploadTest {
  std::string Rows() const override {
    return UploadTest::Rows() + "UPDATE Transponders SET Frequency = 'abc' WHERE Name = 'Rai';";
  }
};

TEST_F(BadRowUploadTest, ARowThatCannotBeReadFailsTheUploadBeforeAnythingIsSent) {
  try {
    Upload(record_pause_);
    FAIL() << "the upload must fail";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(),
                 "Transponders: 'abc' is not a valid integer value for field 'Frequency'");
  }
  EXPECT_TRUE(pauses_.empty());
  EXPECT_EQ(pty_.ReadMaster(1, 100ms), "");
  EXPECT_FALSE(port_.Connected());
  EXPECT_EQ(progress_.log.back(), "hide");
  EXPECT_EQ(session_.Transponders().SuspendCount(), 0);
}

TEST_F(UploadTest, APortThatCannotBeOpenedSendsNothing) {
  port_.SetPort(dir_.File("no-such-device"));
  try {
    Upload(record_pause_);
    FAIL() << "the upload must fail";
  } catch (const serial::EComPort& e) {
    EXPECT_EQ(e.PortErrorCode(), 1);
    EXPECT_STREQ(e.what(), "Unable to open com port (win error code: 2)");
  }
  EXPECT_TRUE(pauses_.empty());
  EXPECT_EQ(progress_.log, (std::vector<std::string>{"show", "max 3", "hide"}));
  EXPECT_EQ(session_.Transponders().SuspendCount(), 0);
}

// The port was not open yet ("Baglan" failed or was never pressed), so the
// upload opens it itself, and the device goes away at a step of that opening:
// before the device is opened, or once it is open and its line state is read.
TEST_F(UploadTest, ADeviceVanishingWhileTheUploadOpensThePortSendsNothingAndEndsCleanly) {
  struct Case {
    const char* step;
    std::function<void(serial::TCustomComPort&)>* hook;
    const char* message;
  };
  const Case cases[] = {
      {"before open", &port_.OnBeforeOpen, "Unable to open com port (win error code: 2)"},
      {"after open", &port_.OnAfterOpen, "GetCommModemStatus function failed (win error code: 5)"},
  };
  for (const Case& c : cases) {
    PtyPair device;
    port_.SetPort(device.slave_path());
    *c.hook = [&device](serial::TCustomComPort&) { device.CloseMaster(); };
    progress_.log.clear();
    try {
      Upload(record_pause_);
      ADD_FAILURE() << c.step << ": the upload must fail";
    } catch (const serial::EComPort& e) {
      EXPECT_STREQ(e.what(), c.message) << c.step;
    }
    *c.hook = nullptr;
    EXPECT_TRUE(pauses_.empty()) << c.step;
    EXPECT_EQ(progress_.log, (std::vector<std::string>{"show", "max 3", "hide"})) << c.step;
    EXPECT_EQ(session_.Transponders().SuspendCount(), 0) << c.step;
    port_.ClosePort();
  }
}

TEST_F(UploadTest, WithoutADatabaseTheUploadFailsOnTheClosedQuery) {
  session_.Connection().DisconnectDatabase();
  EXPECT_THROW(
      {
        try {
          Upload(record_pause_);
        } catch (const std::exception& e) {
          EXPECT_STREQ(e.what(), "Transponders: Cannot perform this operation on a closed dataset");
          throw;
        }
      },
      std::exception);
  EXPECT_EQ(progress_.log, (std::vector<std::string>{"show", "hide"}));
  EXPECT_FALSE(port_.Connected());
}

// The real pause, end to end: the device sees every unit at least 100 ms
// after the one before.
TEST_F(UploadTest, TheDeviceSeesEachUnitAtLeastAPauseAfterTheOneBefore) {
  std::vector<std::chrono::steady_clock::time_point> arrivals;
  std::string received;
  std::thread device([&] {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (received.size() < Expected().size() * 16 &&
           std::chrono::steady_clock::now() < deadline) {
      pollfd pfd{pty_.master_fd(), POLLIN, 0};
      if (::poll(&pfd, 1, 50) <= 0)
        continue;
      char buffer[64];
      const ssize_t n = ::read(pty_.master_fd(), buffer, sizeof buffer);
      if (n <= 0)
        continue;
      const std::size_t before = received.size() / 16;
      received.append(buffer, static_cast<std::size_t>(n));
      for (std::size_t unit = before; unit < received.size() / 16; ++unit)
        arrivals.push_back(std::chrono::steady_clock::now());
    }
  });
  const auto start = std::chrono::steady_clock::now();
  Upload(upload::SleepFor);
  const auto took = std::chrono::steady_clock::now() - start;
  device.join();
  EXPECT_EQ(received, Bytes(Expected()));
  ASSERT_EQ(arrivals.size(), Expected().size());
  // The reader here is a thread of a busy test machine: one late wake-up
  // shortens the gap after it. So every gap must show a pause (units sent
  // back to back arrive within a millisecond), and the typical gap must be
  // the full 100 ms.
  std::vector<std::chrono::steady_clock::duration> gaps;
  for (std::size_t i = 1; i < arrivals.size(); ++i) {
    gaps.push_back(arrivals[i] - arrivals[i - 1]);
    EXPECT_GE(gaps.back(), 50ms) << "unit " << i;
  }
  std::sort(gaps.begin(), gaps.end());
  EXPECT_GE(gaps[gaps.size() / 2], 99ms);
  EXPECT_GE(took, 600ms);  // the pause follows the last unit too
}

}  // namespace
}  // namespace vornalite::test
