/*
 * Drives TComPort against pseudo-terminal pairs that are linked under port names, covering
 * opening, closing and refused opens. The fixture links "COM1" and "COM2" to two pty slaves,
 * selects COM1 and attaches a NotificationLog; log.Take() returns the notifications seen since the
 * last call and clears them. A failure is judged by EComPort's port and system codes, by whether
 * the port is still connected, by which notifications ran, and by IsFree on the name. Child
 * processes stand in for another program holding the device and for a user without access to it.
 */
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "main_window_settings.h"
#include "port_test_support.h"
#include "serial/com_port.h"
#include "support/child_process.h"
#include "support/ports_directory.h"
#include "support/pty.h"

namespace vornalite::serial {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

// A port on "COM1" with its open and close notifications recorded; "COM2" is
// a second device.
class ConnectionTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so com1, com2 and ports already exist when this body
  // links them. The log is attached last, so it records only what the tests themselves cause.
  ConnectionTest() {
    ports.Link("COM1", com1.slave_path());
    ports.Link("COM2", com2.slave_path());
    port.SetPort("COM1");
    log.Attach(port);
  }

  // A failed open: code 1 with the system's code in the message, only
  // OnBeforeOpen called, and the port closed.
  void ExpectOpenRefused(int system_error) {
    // The open must throw EComPort; its codes, its text and the port's state are checked below.
    const EComPort error = ErrorOf([&] { port.OpenPort(); });
    EXPECT_EQ(error.PortErrorCode(), 1);
    EXPECT_EQ(error.SystemErrorCode(), system_error);
    EXPECT_EQ(std::string(error.what()),
              "Unable to open com port (win error code: " + std::to_string(system_error) + ")");
    EXPECT_FALSE(port.Connected());
    // Only BeforeOpen means the failure came after the first notification and before AfterOpen, so
    // no close notifications follow.
    EXPECT_EQ(log.Take(), Notes{"BeforeOpen"});
  }

  test::PtyPair com1;
  test::PtyPair com2;
  test::PortsDirectory ports;
  NotificationLog log;
  TComPort port;
};

// A second OpenPort while connected, or a second ClosePort while closed, produces no
// notifications. kOpenNotes and kCloseNotes hold the full sequences.
TEST_F(ConnectionTest, OpenAndCloseNotifyInOrderAndRepeatingEitherDoesNothing) {
  port.OpenPort();
  EXPECT_EQ(log.Take(), kOpenNotes);
  port.OpenPort();
  EXPECT_EQ(log.Take(), Notes{});

  port.ClosePort();
  EXPECT_EQ(log.Take(), kCloseNotes);
  EXPECT_FALSE(port.Connected());
  port.ClosePort();
  EXPECT_EQ(log.Take(), Notes{});

  // Without events to watch the line states are still reported.
  port.SetEvents({});
  port.OpenPort();
  EXPECT_EQ(log.Take(), kOpenNotes);
}

// Each handler records Connected() at the moment it runs. This pins the state change between
// BeforeOpen and AfterOpen, and again between BeforeClose and AfterClose.
TEST_F(ConnectionTest, TheConnectionStateSeenByEachNotification) {
  std::vector<std::string> seen;
  auto state = [&](const char* name) {
    return [&seen, name](TCustomComPort& sender) {
      seen.push_back(std::string(name) + (sender.Connected() ? " open" : " closed"));
    };
  };
  port.OnBeforeOpen = state("BeforeOpen");
  port.OnAfterOpen = state("AfterOpen");
  port.OnBeforeClose = state("BeforeClose");
  port.OnAfterClose = state("AfterClose");
  port.OpenPort();
  port.ClosePort();
  EXPECT_EQ(seen, (std::vector<std::string>{"BeforeOpen closed", "AfterOpen open",
                                            "BeforeClose open", "AfterClose closed"}));
}

// The line settings are read back from the master side with tcgetattr: 9600 baud, 8 data bits, no
// parity, one stop bit, and no hardware or software flow control.
TEST_F(ConnectionTest, TheConnectCommandOpensComOneWithTheMainWindowSettings) {
  UseMainWindowSettings(port);
  port.SetPort("COM1");  // as chosen in the window's list
  port.OpenPort();
  ASSERT_TRUE(port.Connected());

  termios seen{};
  ASSERT_EQ(::tcgetattr(com1.master_fd(), &seen), 0);
  EXPECT_EQ(::cfgetospeed(&seen), B9600);
  EXPECT_EQ(seen.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(seen.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(seen.c_iflag & (IXON | IXOFF), 0u);

  // The block contains a zero byte, so it is built with the s suffix; a plain C string would end
  // at that byte. The size assertion guards against that.
  const std::string block = "\x55\xAA\x00\x01preamble\x7F\xFF\r\n"s;
  ASSERT_EQ(block.size(), 16u);
  EXPECT_EQ(port.WriteData(block.data(), 16), 16);
  // The test asks for one byte more than was sent, with a 200 ms limit, so exactly the 16 written
  // bytes must arrive and nothing more.
  EXPECT_EQ(com1.ReadMaster(17, 200ms), block);
}

// Setting a new name while connected runs the whole close sequence and then the whole open
// sequence, and it releases COM1.
TEST_F(ConnectionTest, ANewNameWhileOpenClosesCompletelyAndOpensTheOtherDevice) {
  port.OpenPort();
  log.Take();
  port.SetPort("COM2");
  Notes expected = kCloseNotes;
  expected.insert(expected.end(), kOpenNotes.begin(), kOpenNotes.end());
  EXPECT_EQ(log.Take(), expected);
  EXPECT_TRUE(port.Connected());
  EXPECT_TRUE(IsFree("COM1"));

  EXPECT_EQ(port.WriteData("on COM2", 7), 7);
  EXPECT_EQ(com2.ReadMaster(7, 2000ms), "on COM2");
  // A short read on COM1 finds nothing, so the write reached COM2 only.
  EXPECT_EQ(com1.ReadMaster(1, 20ms), "");
}

TEST_F(ConnectionTest, AMissingDeviceIsRefusedWithFileNotFound) {
  // The adapter behind a configured name was unplugged: its link points nowhere.
  ports.Link("COM5", ports.Entry("unplugged"));
  port.SetPort("COM5");
  ExpectOpenRefused(ENOENT);

  // A refused open leaves the object usable: once a valid name is chosen, it opens.
  port.SetPort("COM1");
  port.OpenPort();
  EXPECT_TRUE(port.Connected());
}

// The child opens COM1 and holds it until Release. While it is held, the parent's open fails with
// EBUSY.
TEST_F(ConnectionTest, ADeviceThatAnotherProgramHoldsIsRefusedUntilItLetsGo) {
  test::ChildProcess other([](const test::ChildProcess::ReportAndHold& report) {
    TComPort holder;
    holder.SetEvents({});
    holder.SetPort("COM1");
    holder.OpenPort();
    report("holding");
  });
  // Waiting for the report guarantees that the child holds the device before the parent tries to
  // open it.
  ASSERT_EQ(other.Report(), "holding");
  ExpectOpenRefused(EBUSY);

  // Once the child lets go, the same port object opens without reconfiguration.
  other.Release();
  port.OpenPort();
  EXPECT_TRUE(port.Connected());
}

TEST_F(ConnectionTest, ADeviceTheUserMayNotUseIsRefusedWithPermissionDenied) {
  // Mode 0 removes every permission from the slave device.
  ASSERT_EQ(::chmod(com1.slave_path().c_str(), 0), 0);
  // Root passes every permission check, so the open runs as an ordinary user
  // ("nobody") in a process of its own.
  test::ChildProcess user([&](const test::ChildProcess::ReportAndHold& report) {
    // setuid is attempted only when the child runs as root. If it fails, that text is reported
    // instead, and the expectation below fails.
    if (::getuid() == 0 && ::setuid(65534) != 0) {
      report("setuid failed");
    }
    TComPort denied;
    denied.SetEvents({});
    // The slave path is used directly rather than a linked name.
    denied.SetPort(com1.slave_path());
    try {
      denied.OpenPort();
    } catch (const EComPort& error) {
      // The port code, system code, text and connection state are joined with "|" so that a single
      // report string carries them all.
      report(std::to_string(error.PortErrorCode()) + "|" + std::to_string(error.SystemErrorCode()) +
             "|" + error.what() + "|" + (denied.Connected() ? "open" : "closed"));
    }
    // If the open succeeds, this is the report, and the expectation fails.
    report("opened");
  });
  EXPECT_EQ(user.Report(), "1|13|Unable to open com port (win error code: 13)|closed");
}

// Names a setting, gives the function that spoils it, and gives the port code the open must then
// fail with.
struct SetUpFailure {
  const char* name;
  void (*spoil)(TCustomComPort&);
  std::int32_t code;
};

TEST_F(ConnectionTest, ADeviceThatRefusesItsSettingsIsClosedAgainWithoutAfterOpen) {
  // An input queue size of -2 fails the queue setup with code 9, and a custom baud rate of 0 fails
  // the line settings with code 7; both report EINVAL.
  const SetUpFailure failures[] = {
      {"queue sizes", [](TCustomComPort& p) { p.Buffer().SetInputSize(-2); }, 9},
      {"line settings",
       [](TCustomComPort& p) {
         p.SetBaudRate(TBaudRate::brCustom);
         p.SetCustomBaudRate(0);
       },
       7},
  };
  for (const SetUpFailure& failure : failures) {
    // Each case gets a fresh port, so a setting spoiled in one case cannot carry into the next.
    TComPort spoiled;
    spoiled.SetPort("COM1");
    log.Attach(spoiled);
    failure.spoil(spoiled);
    const EComPort error = ErrorOf([&] { spoiled.OpenPort(); });
    EXPECT_EQ(error.PortErrorCode(), failure.code) << failure.name;
    EXPECT_EQ(error.SystemErrorCode(), EINVAL) << failure.name;
    EXPECT_FALSE(spoiled.Connected()) << failure.name;
    EXPECT_EQ(log.Take(), Notes{"BeforeOpen"}) << failure.name;
    // The device was opened and then closed again after the failed setup, so COM1 must be free.
    EXPECT_TRUE(IsFree("COM1")) << failure.name;
  }
}

// Closing the master in AfterOpen makes the following line-state read fail with EIO and code 11.
// The port is left connected, so ClosePort still runs the full close sequence.
TEST_F(ConnectionTest, ALineStateThatCannotBeReadLeavesThePortOpenAndSkipsTheRest) {
  port.OnAfterOpen = [&](TCustomComPort&) { com1.CloseMaster(); };
  const EComPort error = ErrorOf([&] { port.OpenPort(); });
  EXPECT_EQ(error.PortErrorCode(), 11);
  EXPECT_EQ(error.SystemErrorCode(), EIO);
  EXPECT_EQ(log.Take(), Notes{"BeforeOpen"});  // AfterOpen was the handler above
  EXPECT_TRUE(port.Connected());

  port.ClosePort();
  EXPECT_EQ(log.Take(), kCloseNotes);
  EXPECT_FALSE(port.Connected());
}

// An exception from BeforeOpen leaves OpenPort before the device is taken. An exception from
// BeforeClose leaves ClosePort with the port still open and writable.
TEST_F(ConnectionTest, AThrowingHandlerStopsTheOperationWhereItStands) {
  port.OnBeforeOpen = [](TCustomComPort&) { throw std::runtime_error("not now"); };
  EXPECT_THROW(port.OpenPort(), std::runtime_error);
  EXPECT_FALSE(port.Connected());
  EXPECT_TRUE(IsFree("COM1"));

  // Attaching the log again sets its handlers anew, which replaces the throwing BeforeOpen, so the
  // next open succeeds.
  log.Attach(port);
  port.OpenPort();
  port.OnBeforeClose = [](TCustomComPort&) { throw std::runtime_error("not now"); };
  log.Take();
  EXPECT_THROW(port.ClosePort(), std::runtime_error);
  EXPECT_TRUE(port.Connected());
  EXPECT_EQ(port.WriteData("still", 5), 5);  // nothing was aborted
  EXPECT_EQ(com1.ReadMaster(5, 2000ms), "still");
}

// The log is attached after the open, so it records only what the destructor does: the full close
// sequence.
TEST_F(ConnectionTest, DestroyingAnOpenPortClosesItWithTheCloseNotifications) {
  auto doomed = std::make_unique<TComPort>();
  NotificationLog doomed_log;
  doomed->SetPort("COM2");
  doomed->OpenPort();
  doomed_log.Attach(*doomed);
  doomed.reset();
  EXPECT_EQ(doomed_log.Take(), kCloseNotes);
  EXPECT_TRUE(IsFree("COM2"));
}

// Destruction must release the device even when BeforeClose throws. The exception must also not
// leave the destructor, which would end the program.
TEST_F(ConnectionTest, DestroyingAPortWhoseCloseThrowsStillReleasesTheDevice) {
  auto doomed = std::make_unique<TComPort>();
  doomed->SetPort("COM2");
  doomed->OpenPort();
  doomed->OnBeforeClose = [](TCustomComPort&) { throw std::runtime_error("not now"); };
  doomed.reset();
  EXPECT_TRUE(IsFree("COM2"));
}

}  // namespace
}  // namespace vornalite::serial
