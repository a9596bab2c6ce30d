/*
 * Opens ports on pseudo terminal pairs linked as COM3 and COM4, then checks what reaches the
 * device: the record and timeouts read back through the port's line, and the speeds the master
 * side sees. Changes apply at once while the port is open and at the next open otherwise. Failures
 * arrive as EComPort with a port code (1 to open, 7 for line settings, 9 for queue sizes here) and
 * the errno. IsFree checks that the device was released by trying to open it.
 */
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "main_window_settings.h"
#include "port_test_support.h"
#include "serial/com_error.h"
#include "serial/com_line_settings.h"
#include "serial/com_port.h"
#include "serial/line_rate_posix.h"
#include "support/ports_directory.h"
#include "support/pty.h"

namespace vornalite::serial {
namespace {

using namespace std::chrono_literals;

// The port with its line in view, to compare what the device holds.
class DevicePort : public TCustomComPort {
 public:
  using TCustomComPort::Line;
};

// Reads through the master descriptor, so the check reaches the terminal itself rather than the
// port's records. It returns a termios constant such as B9600.
speed_t SpeedSeenByMaster(const test::PtyPair& pty) {
  termios t{};
  EXPECT_EQ(::tcgetattr(pty.master_fd(), &t), 0);
  return ::cfgetospeed(&t);
}

class PortDeviceTest : public ::testing::Test {
 protected:
  PortDeviceTest() {
    // The links exist before any test opens a port, and UseMainWindowSettings points the port at
    // COM3.
    ports.Link("COM3", com3.slave_path());
    ports.Link("COM4", com4.slave_path());
    UseMainWindowSettings(port);
  }

  // These are declared before port, so they are destroyed after it: the port closes while its
  // device still exists.
  test::PtyPair com3;
  test::PtyPair com4;
  test::PortsDirectory ports;
  DevicePort port;
};

TEST_F(PortDeviceTest, OpeningSendsTheMainWindowSettingsToThePseudoTerminal) {
  port.OpenPort();
  ASSERT_TRUE(port.Connected());
  const LineSettings held = port.Line().ReadSettings();
  // The equality shows that the open sent the whole record the port builds.
  EXPECT_EQ(held, BuildLineSettings(port));
  EXPECT_EQ(held.baud_rate, 9600u);
  EXPECT_EQ(held.flags, 0x0001u);
  EXPECT_EQ(held.byte_size, 8);
  EXPECT_EQ(held.parity, 0);
  EXPECT_EQ(held.stop_bits, 0);
  EXPECT_EQ(held.xon_limit, 256);
  EXPECT_EQ(held.xoff_limit, 256);
  EXPECT_EQ(held.xon_char, 17);
  EXPECT_EQ(held.xoff_char, 19);
  EXPECT_EQ(port.Line().Timeouts(), (LineTimeouts{0xFFFFFFFFu, 0, 0, 100, 1000}));
  EXPECT_EQ(SpeedSeenByMaster(com3), B9600);
}

TEST_F(PortDeviceTest, ASecondPortOnTheSameDeviceIsRefused) {
  port.OpenPort();
  DevicePort second;
  second.SetPort("COM3");
  // The first port still holds COM3, so this open fails with EBUSY, whose value 16 the message
  // shows.
  const EComPort error = ErrorOf([&] { second.OpenPort(); });
  EXPECT_EQ(error.PortErrorCode(), 1);
  EXPECT_EQ(error.SystemErrorCode(), EBUSY);
  EXPECT_STREQ(error.what(), "Unable to open com port (win error code: 16)");
  EXPECT_FALSE(second.Connected());

  port.ClosePort();
  second.OpenPort();
  EXPECT_TRUE(second.Connected());
}

TEST_F(PortDeviceTest, AMissingDeviceRaisesCodeOneWithFileNotFoundAndStaysClosed) {
  ASSERT_EQ(::unlink(ports.Entry("COM4").c_str()), 0);  // its stand-in exited
  // The names are an entry path never linked, a bare name, and the COM4 entry just unlinked; each
  // fails with code 1 and ENOENT.
  for (const std::string& name : {ports.Entry("COM9"), std::string("COM9"), std::string("COM4")}) {
    SCOPED_TRACE(name);
    port.SetPort(name);
    const EComPort error = ErrorOf([&] { port.OpenPort(); });
    EXPECT_EQ(error.PortErrorCode(), 1);
    EXPECT_EQ(error.SystemErrorCode(), 2);
    EXPECT_STREQ(error.what(), "Unable to open com port (win error code: 2)");
    EXPECT_FALSE(port.Connected());
  }

  // A failed open leaves the port usable under another name.
  port.SetPort("COM3");
  port.OpenPort();
  EXPECT_TRUE(port.Connected());
}

TEST_F(PortDeviceTest, ChangesWhileOpenReachTheDeviceAtOnce) {
  port.OpenPort();
  port.SetBaudRate(TBaudRate::br115200);
  EXPECT_EQ(SpeedSeenByMaster(com3), B115200);

  port.SetCustomBaudRate(31250);
  // The custom value is set first, so switching to brCustom sends 31250.
  port.SetBaudRate(TBaudRate::brCustom);
  EXPECT_EQ(port.Line().ReadSettings().baud_rate, 31250u);

  port.FlowControl().SetFlowControl(TFlowControl::fcSoftware);
  EXPECT_EQ(port.Line().ReadSettings().flags & (kLineOutX | kLineInX), kLineOutX | kLineInX);

  port.Timeouts().SetWriteTotalConstant(50);
  EXPECT_EQ(port.Line().Timeouts().write_total_constant, 50u);
  EXPECT_EQ(port.Line().ReadSettings(), BuildLineSettings(port));
}

// Both directions of the line, as the far end sees them.
struct Rates {
  std::uint32_t input = 0;
  std::uint32_t output = 0;
  friend bool operator==(const Rates&, const Rates&) = default;
};

Rates RatesSeenByMaster(const test::PtyPair& pty) {
  Rates rates;
  EXPECT_EQ(posix::ReadInputRate(pty.master_fd(), rates.input), 0);
  EXPECT_EQ(posix::ReadRate(pty.master_fd(), rates.output), 0);
  return rates;
}

TEST_F(PortDeviceTest, BothDirectionsFollowEveryRateChangeAlsoAfterACustomRate) {
  struct Case {
    TBaudRate first;
    std::int32_t custom;
    TBaudRate then;
    std::uint32_t expected;
  };
  // Each case starts on a custom or named rate, then moves to a named one, and both directions
  // must follow, including after the largest signed 32-bit custom rate.
  const Case cases[] = {
      {TBaudRate::brCustom, 2147483647, TBaudRate::br110, 110},
      {TBaudRate::br256000, 9600, TBaudRate::br115200, 115200},
      {TBaudRate::brCustom, 31250, TBaudRate::br256000, 256000},
  };
  port.OpenPort();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    port.SetCustomBaudRate(c.custom);
    port.SetBaudRate(c.first);
    // This is taken from the record, so custom and named first rates share one check.
    const std::uint32_t first = BuildLineSettings(port).baud_rate;
    EXPECT_EQ(RatesSeenByMaster(com3), (Rates{first, first}));
    port.SetBaudRate(c.then);
    EXPECT_EQ(RatesSeenByMaster(com3), (Rates{c.expected, c.expected}));
  }
}

TEST_F(PortDeviceTest, ChangesWhileClosedReachTheDeviceAtTheNextOpen) {
  port.SetBaudRate(TBaudRate::br57600);
  port.FlowControl().SetFlowControl(TFlowControl::fcHardware);
  port.OpenPort();
  EXPECT_EQ(SpeedSeenByMaster(com3), B57600);
  EXPECT_EQ(port.Line().ReadSettings(), BuildLineSettings(port));
}

TEST_F(PortDeviceTest, AFailedApplyWhileOpenReportsTheSystemCodeAndKeepsTheValue) {
  port.OpenPort();
  // The apply fails with code 9 and EINVAL, yet the port keeps -2.
  const EComPort queues = ErrorOf([&] { port.Buffer().SetInputSize(-2); });
  EXPECT_EQ(queues.PortErrorCode(), 9);
  EXPECT_EQ(queues.SystemErrorCode(), EINVAL);
  EXPECT_EQ(port.Buffer().InputSize(), -2);

  com3.CloseMaster();  // the device goes away under the open port
  // Line settings now fail with EIO, yet the new rate is kept and the port stays connected.
  const EComPort line = ErrorOf([&] { port.SetBaudRate(TBaudRate::br19200); });
  EXPECT_EQ(line.PortErrorCode(), 7);
  EXPECT_EQ(line.SystemErrorCode(), EIO);
  EXPECT_EQ(port.BaudRate(), TBaudRate::br19200);
  EXPECT_TRUE(port.Connected());
}

TEST_F(PortDeviceTest, AnOpenWhoseSettingsTheDeviceRefusesReleasesTheDevice) {
  port.SetBaudRate(TBaudRate::brCustom);
  // Nothing is applied while the port is closed. The open sends rate 0, the device refuses it, and
  // the port releases COM3.
  port.SetCustomBaudRate(0);
  const EComPort error = ErrorOf([&] { port.OpenPort(); });
  EXPECT_EQ(error.PortErrorCode(), 7);
  EXPECT_EQ(error.SystemErrorCode(), EINVAL);
  EXPECT_FALSE(port.Connected());
  EXPECT_TRUE(IsFree("COM3"));
}

TEST_F(PortDeviceTest, ANewPortNameWhileOpenMovesToTheNewDevice) {
  port.OpenPort();
  EXPECT_FALSE(IsFree("COM3"));
  // Moving while open closes COM3 and opens COM4 without leaving the connected state.
  port.SetPort("COM4");
  EXPECT_TRUE(port.Connected());
  EXPECT_TRUE(IsFree("COM3"));
  EXPECT_FALSE(IsFree("COM4"));
  const std::string block = "0123456789ABCDEF";
  EXPECT_EQ(port.Line().Write(std::as_bytes(std::span(block))), 16u);
  // Bytes written through the port's line reach COM4's master within two seconds.
  EXPECT_EQ(com4.ReadMaster(16, 2000ms), block);
}

TEST_F(PortDeviceTest, DestroyingAnOpenPortReleasesTheDevice) {
  auto doomed = std::make_unique<TComPort>();
  doomed->SetPort("COM4");
  // SetConnected(true) opens the device, and destruction alone must release it.
  doomed->SetConnected(true);
  EXPECT_FALSE(IsFree("COM4"));
  doomed.reset();
  EXPECT_TRUE(IsFree("COM4"));
}

}  // namespace
}  // namespace vornalite::serial
