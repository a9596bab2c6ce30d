/*
 * Exercises SerialLine against a pseudo-terminal pair. The fixture links COM3 in a temporary ports
 * directory to the pty slave, so the line opens the slave while the test plays the far end through
 * the master. Tests cover how COM names resolve to device paths, opening and exclusive ownership,
 * settings reaching the terminal attributes, reads and writes under the timeout rules, purging,
 * and the event wait with its stop signal. Line failures arrive as std::system_error, and ErrnoOf
 * turns them into the errno value the tests compare.
 */
#include "serial/serial_line.h"

#include <dirent.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "serial/device_path.h"
#include "support/ports_directory.h"
#include "support/pty.h"

namespace vornalite::serial {
namespace {

using namespace std::chrono_literals;

// Read interval all ones with zero read multiplier and constant: a read hands back what is already
// queued without waiting, as the first empty read in the Read test shows.
constexpr LineTimeouts kReturnAtOnce{kTimeoutAllOnes, 0, 0, 0, 0};

// The record matching the main window's port: 9600 baud, binary, 8 data bits. The XON and XOFF
// characters 17 and 19 are the same ones a TComFlowControl starts with; parity and stop bits keep
// their LineSettings defaults.
LineSettings MainWindowRecord() {
  LineSettings s;
  s.baud_rate = 9600;
  s.flags = kLineBinary;
  s.xon_limit = 256;
  s.xoff_limit = 256;
  s.byte_size = 8;
  s.xon_char = 17;
  s.xoff_char = 19;
  return s;
}

// Views the characters as bytes without copying, so the span is only valid while the text it came
// from still exists.
std::span<const std::byte> Bytes(std::string_view text) {
  return std::as_bytes(std::span<const char>(text.data(), text.size()));
}

std::string Text(std::span<const std::byte> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The errno value that a line operation failed with, or 0.
template <class Operation>
int ErrnoOf(Operation&& operation) {
  try {
    operation();
  } catch (const std::system_error& error) {
    // Only std::system_error is caught; any other exception escapes and fails the test.
    return error.code().value();
  }
  return 0;
}

// The far end's view of the terminal settings: the master of a pair reports
// the slave's.
termios SettingsSeenByMaster(const test::PtyPair& pty) {
  termios t{};
  // A nonzero return flags the test but still hands back the zeroed struct, so any flag check that
  // follows sees every flag clear.
  EXPECT_EQ(::tcgetattr(pty.master_fd(), &t), 0);
  return t;
}

// Counts the entries of /proc/self/fd, which include "." and ".." and the descriptor of the open
// directory itself. The offset is the same on every call, so only the difference between two
// counts means anything, and 0 is returned if the directory cannot be opened.
std::size_t OpenDescriptorCount() {
  std::size_t count = 0;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (::readdir(dir) != nullptr) {
      ++count;
    }
    ::closedir(dir);
  }
  return count;
}

class SerialLineTest : public ::testing::Test {
 protected:
  // pty is declared before ports, so the slave path exists by the time the constructor body makes
  // the link.
  SerialLineTest() { ports.Link("COM3", pty.slave_path()); }

  void OpenMainWindowLine() {
    line.Open("COM3");
    line.ApplySettings(MainWindowRecord());
  }

  // Bytes written to the master reach the slave's queue a moment later.
  void WaitForInput(std::size_t count) {
    // Polls up to 1000 times with 1 ms sleeps, about a second, then asserts the exact count, so
    // extra bytes fail as well as missing ones.
    for (int i = 0; i < 1000 && line.PendingInput() < count; ++i) {
      std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(line.PendingInput(), count);
  }

  test::PtyPair pty;
  test::PortsDirectory ports;
  SerialLine line;
};

// ---- Device names

TEST_F(SerialLineTest, WithThePortsDirectoryComNamesAreItsEntriesAndNothingElse) {
  // The link points to a path that does not exist, yet COM5 still resolves to its entry below:
  // resolution looks at the link itself, not at where it points.
  ports.Link("COM5", ports.Entry("gone"));  // a link whose device vanished
  EXPECT_EQ(ResolveDevicePath("COM3"), ports.Entry("COM3"));
  // Lower-case com3 resolves to the upper-case entry.
  EXPECT_EQ(ResolveDevicePath("com3"), ports.Entry("COM3"));
  EXPECT_EQ(ResolveDevicePath("COM5"), ports.Entry("COM5"));
  // Names that are not COM names pass through unchanged, relative ones included.
  EXPECT_EQ(ResolveDevicePath("/dev/ttyUSB0"), "/dev/ttyUSB0");
  EXPECT_EQ(ResolveDevicePath("by-id/x"), "by-id/x");
  // Without an entry a COM name names no device: its stand-in may have exited
  // and removed the link, and the list must not go to an on-board port.
  for (const char* name :
       {"COM4", "COM12", "", "COM", "COM0", "COM01", "COM1a", "LPT1", "ttyS0", "COM12345"}) {
    EXPECT_EQ(ResolveDevicePath(name), std::nullopt) << name;
  }
}

TEST(DevicePathTest, WithoutThePortsDirectoryComNamesAreOnBoardPorts) {
  // Created so that its ScopedEnv restores the variable when the test ends; the test then removes
  // or empties the variable itself.
  test::PortsDirectory ports;
  ::unsetenv("VORNALITE_PORTS");
  // With no variable, COMn maps to /dev/ttyS(n-1): COM3 gives ttyS2.
  EXPECT_EQ(ResolveDevicePath("COM3"), "/dev/ttyS2");
  ::setenv("VORNALITE_PORTS", "", 1);
  // An empty variable counts as no variable: COM1 gives ttyS0.
  EXPECT_EQ(ResolveDevicePath("COM1"), "/dev/ttyS0");
}

// ---- Opening

TEST_F(SerialLineTest, TakesTheMainWindowSettingsAndReadsThemBack) {
  OpenMainWindowLine();
  // The line records the path of the ports directory entry, not the slave path the link points to.
  EXPECT_EQ(line.DevicePath(), ports.Entry("COM3"));
  EXPECT_EQ(line.ReadSettings(), MainWindowRecord());

  // After the record is applied, the slave is in raw 8-bit mode: no parity, one stop bit, no
  // hardware or software flow control, no CR translation, no canonical mode, echo or signals, and
  // no output processing.
  const termios seen = SettingsSeenByMaster(pty);
  EXPECT_EQ(::cfgetospeed(&seen), B9600);
  EXPECT_EQ(seen.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(seen.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(seen.c_iflag & (IXON | IXOFF | INPCK | ICRNL), 0u);
  EXPECT_EQ(seen.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(seen.c_oflag & OPOST, 0u);
}

TEST_F(SerialLineTest, RefusesASecondOpenOfTheSameDeviceUntilTheFirstCloses) {
  OpenMainWindowLine();
  SerialLine second;
  // Both the COM name and the slave's own path get EBUSY, so the refusal holds for the device, not
  // just for the name.
  EXPECT_EQ(ErrnoOf([&] { second.Open("COM3"); }), EBUSY);
  EXPECT_EQ(ErrnoOf([&] { second.Open(pty.slave_path()); }), EBUSY);
  EXPECT_FALSE(second.IsOpen());
  EXPECT_EQ(line.ReadSettings(), MainWindowRecord());  // the owner is undisturbed

  line.Close();
  second.Open(pty.slave_path());
  EXPECT_TRUE(second.IsOpen());
}

TEST_F(SerialLineTest, FailedOpensReportTheSystemErrorAndLeaveNoDescriptorBehind) {
  const std::string regular_file = ports.Entry("plain");
  // The temporary ofstream writes and closes the file within this statement, so it leaves no
  // descriptor open.
  std::ofstream(regular_file) << "not a terminal";
  SerialLine holder;
  // Counted after holder exists and before any open. Matching counts at the end show that no
  // failed open left a descriptor behind.
  const std::size_t before = OpenDescriptorCount();
  EXPECT_EQ(ErrnoOf([&] { line.Open(ports.Entry("missing")); }), ENOENT);
  // LPT1 resolves to no device (see the device-name test), and that is reported as ENOENT.
  EXPECT_EQ(ErrnoOf([&] { line.Open("LPT1"); }), ENOENT);
  // A regular file is refused with ENOTTY and the directory with EISDIR.
  EXPECT_EQ(ErrnoOf([&] { line.Open(regular_file); }), ENOTTY);
  EXPECT_EQ(ErrnoOf([&] { line.Open(ports.path()); }), EISDIR);
  holder.Open("COM3");
  // holder owns COM3, so this open gets EBUSY; holder closes before the second count, so its
  // descriptor does not count.
  EXPECT_EQ(ErrnoOf([&] { line.Open("COM3"); }), EBUSY);
  holder.Close();
  EXPECT_EQ(OpenDescriptorCount(), before);
  EXPECT_FALSE(line.IsOpen());
}

TEST_F(SerialLineTest, ClosingRestoresTheSettingsFoundAtOpen) {
  // The settings before any open. The pty starts in canonical mode, and the test requires that, so
  // that the restore on close can be observed.
  const termios found = SettingsSeenByMaster(pty);
  ASSERT_NE(found.c_lflag & ICANON, 0u);
  OpenMainWindowLine();
  EXPECT_EQ(SettingsSeenByMaster(pty).c_lflag & ICANON, 0u);
  line.Close();
  const termios after = SettingsSeenByMaster(pty);
  EXPECT_EQ(after.c_lflag, found.c_lflag);
  EXPECT_EQ(after.c_iflag, found.c_iflag);
  EXPECT_EQ(after.c_cflag, found.c_cflag);
}

TEST_F(SerialLineTest, OperationsOnAClosedLineFailAsWithoutADevice) {
  // A single zero byte; the write fails before any transfer.
  const std::byte one[1] = {};
  EXPECT_EQ(ErrnoOf([&] { line.Write(one); }), EBADF);
  EXPECT_EQ(ErrnoOf([&] { line.ApplySettings(MainWindowRecord()); }), EBADF);
  EXPECT_EQ(ErrnoOf([&] { line.SetTimeouts(kReturnAtOnce); }), EBADF);
  EXPECT_EQ(ErrnoOf([&] { line.PendingInput(); }), EBADF);
  EXPECT_EQ(ErrnoOf([&] { line.ReadModemLines(); }), EBADF);
  EXPECT_EQ(ErrnoOf([&] { line.Purge(kPurgeTxAbort | kPurgeRxAbort); }), EBADF);
}

// ---- Settings

TEST_F(SerialLineTest, RatesWithoutAClassicCodeGoThroughTheArbitraryRateCall) {
  OpenMainWindowLine();
  // The list mixes rates without a classic speed constant with ones that have one; each reads back
  // exactly as applied.
  for (const std::uint32_t rate : {31250u, 14400u, 256000u, 115200u, 110u}) {
    LineSettings s = MainWindowRecord();
    s.baud_rate = rate;
    line.ApplySettings(s);
    EXPECT_EQ(line.ReadSettings().baud_rate, rate);
  }
  const termios seen = SettingsSeenByMaster(pty);
  // The last rate applied, 110, has a classic code, so the master reports B110.
  EXPECT_EQ(::cfgetospeed(&seen), B110);
}

TEST_F(SerialLineTest, FlowControlAndStopBitsReachTheDevice) {
  OpenMainWindowLine();
  LineSettings s = MainWindowRecord();
  // XON/XOFF in both directions, CTS output flow and RTS handshake; the device shows these as
  // IXON, IXOFF and CRTSCTS.
  s.flags |=
      kLineOutX | kLineInX | kLineOutCtsFlow | (kRtsControlHandshake << kLineRtsControlShift);
  s.stop_bits = kStopBitsTwo;
  s.xon_char = 'Q';
  s.xoff_char = 'S';
  line.ApplySettings(s);
  // The record reads back unchanged, field for field, so every flag set here survives the round
  // trip through the device.
  EXPECT_EQ(line.ReadSettings(), s);
  const termios seen = SettingsSeenByMaster(pty);
  EXPECT_EQ(seen.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
  EXPECT_NE(seen.c_cflag & CRTSCTS, 0u);
  EXPECT_NE(seen.c_cflag & CSTOPB, 0u);
  // The XON and XOFF characters become the terminal's START and STOP characters.
  EXPECT_EQ(seen.c_cc[VSTART], 'Q');
  EXPECT_EQ(seen.c_cc[VSTOP], 'S');
}

TEST_F(SerialLineTest, RefusesSettingsNoDeviceTakes) {
  OpenMainWindowLine();
  struct Case {
    const char* name;
    // A plain function pointer works because none of the lambdas below capture anything.
    void (*spoil)(LineSettings&);
  };
  const Case cases[] = {
      {"rate 0", [](LineSettings& s) { s.baud_rate = 0; }},
      {"negative rate", [](LineSettings& s) { s.baud_rate = 0xFFFFFFFFu; }},
      {"9 data bits", [](LineSettings& s) { s.byte_size = 9; }},
      {"4 data bits", [](LineSettings& s) { s.byte_size = 4; }},
      {"parity 5", [](LineSettings& s) { s.parity = 5; }},
      {"stop bits 3", [](LineSettings& s) { s.stop_bits = 3; }},
  };
  for (const Case& c : cases) {
    LineSettings s = MainWindowRecord();
    c.spoil(s);
    // Each spoiled record must be refused with EINVAL; the case name is printed on failure.
    EXPECT_EQ(ErrnoOf([&] { line.ApplySettings(s); }), EINVAL) << c.name;
  }
  // No refused record changed anything: the line still reads back the record applied at open.
  EXPECT_EQ(line.ReadSettings(), MainWindowRecord());
  // A negative queue size is refused the same way.
  EXPECT_EQ(ErrnoOf([&] { line.SetQueueSizes(-2, 1024); }), EINVAL);
}

TEST_F(SerialLineTest, ADeviceWithoutModemLinesReportsThemOffWithoutError) {
  OpenMainWindowLine();
  // A pty has no modem lines, so they all read as off, with no error counts and no pending error
  // bits.
  EXPECT_EQ(line.ReadModemLines(), ModemLines{});
  EXPECT_EQ(line.ReadErrorCounts(), LineErrorCounts{});
  EXPECT_EQ(line.TakeErrors(), 0u);
  LineSettings s = MainWindowRecord();
  s.flags |=
      (kDtrControlEnable << kLineDtrControlShift) | (kRtsControlEnable << kLineRtsControlShift);
  // Enabling DTR and RTS asks for modem-line changes the pty cannot make, and the apply still
  // succeeds.
  EXPECT_NO_THROW(line.ApplySettings(s));
}

// ---- Transfers

TEST_F(SerialLineTest, WriteSendsEveryByteToTheFarEnd) {
  OpenMainWindowLine();
  // These are the timeouts a TComPort starts with: read interval all ones, write multiplier 100
  // and write constant 1000.
  line.SetTimeouts(LineTimeouts{kTimeoutAllOnes, 0, 0, 100, 1000});
  const std::string block = "0123456789ABCDEF";
  EXPECT_EQ(line.Write(Bytes(block)), 16u);
  EXPECT_EQ(pty.ReadMaster(16, 2000ms), block);
  // An empty span writes nothing and returns 0 instead of failing.
  EXPECT_EQ(line.Write({}), 0u);
}

TEST_F(SerialLineTest, AWriteThatRunsOutOfTimeReturnsItsShortCount) {
  OpenMainWindowLine();
  // Only a write total constant is set, so the write ends at that limit with as many bytes as the
  // kernel took.
  line.SetTimeouts(LineTimeouts{0, 0, 0, 0, 20});
  const std::vector<std::byte> big(1 << 20);  // far more than the kernel queues
  const std::size_t written = line.Write(big);
  // Some bytes fit before the limit, but not the whole megabyte.
  EXPECT_GT(written, 0u);
  EXPECT_LT(written, big.size());
}

TEST_F(SerialLineTest, ReadReturningAtOnceHandsOutWhatHasArrived) {
  OpenMainWindowLine();
  line.SetTimeouts(kReturnAtOnce);
  std::byte buffer[16];
  // Nothing has arrived yet, so the read returns 0 at once instead of waiting.
  EXPECT_EQ(line.Read(buffer), 0u);
  pty.WriteMaster("hello");
  WaitForInput(5);
  const std::size_t got = line.Read(buffer);
  EXPECT_EQ(Text(std::span(buffer, got)), "hello");
  // That single read drained everything that had arrived.
  EXPECT_EQ(line.PendingInput(), 0u);
}

TEST_F(SerialLineTest, ReadTimeLimitsEndAShortRead) {
  OpenMainWindowLine();
  std::byte buffer[16];
  pty.WriteMaster("ab");
  WaitForInput(2);
  // Total limit: what came within 20 ms.
  line.SetTimeouts(LineTimeouts{0, 0, 20, 0, 0});
  EXPECT_EQ(line.Read(buffer), 2u);

  // Interval limit: the read ends 10 ms after the last byte, long before the
  // total limit would.
  pty.WriteMaster("cde");
  WaitForInput(3);
  line.SetTimeouts(LineTimeouts{10, 0, 60000, 0, 0});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(line.Read(buffer), 3u);
  // The 30 s bound only has to show that the read did not run to its 60000 ms total limit.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);

  // Interval and multiplier all ones: back as soon as anything is there.
  line.SetTimeouts(LineTimeouts{kTimeoutAllOnes, kTimeoutAllOnes, 20, 0, 0});
  // Nothing is queued, so this read ends empty.
  EXPECT_EQ(line.Read(buffer), 0u);
  pty.WriteMaster("f");
  // With a 60000 ms total, this read still returns as soon as the "f" arrives; the test does not
  // wait for it to be queued first.
  line.SetTimeouts(LineTimeouts{kTimeoutAllOnes, kTimeoutAllOnes, 60000, 0, 0});
  EXPECT_EQ(line.Read(buffer), 1u);
}

TEST_F(SerialLineTest, DiscardNullDropsReceivedNulBytes) {
  LineSettings s = MainWindowRecord();
  s.flags |= kLineDiscardNull;
  line.Open("COM3");
  line.ApplySettings(s);
  line.SetTimeouts(kReturnAtOnce);
  // The explicit length keeps the embedded NULs that a plain literal would cut off at the first
  // one.
  pty.WriteMaster(std::string("a\0b\0\0c", 6));
  // All six bytes are counted as pending, NULs included: they are dropped in Read, not in the
  // queue count.
  WaitForInput(6);
  std::byte buffer[16];
  const std::size_t got = line.Read(buffer);
  EXPECT_EQ(Text(std::span(buffer, got)), "abc");
}

TEST_F(SerialLineTest, PurgeAbortsAWriteWaitingForRoomAndClearsTheQueues) {
  OpenMainWindowLine();
  line.SetTimeouts(LineTimeouts{});  // no limits: only an abort ends it
  const std::vector<std::byte> big(1 << 20);
  std::atomic<int> error{-1};
  // error stays -1 while the write runs, since ErrnoOf returns 0 or a positive errno.
  std::thread writer([&] { error = ErrnoOf([&] { line.Write(big); }); });
  // The abort only reaches a write that has started; repeat until it has.
  for (int i = 0; i < 2000 && error == -1; ++i) {
    line.Purge(kPurgeTxAbort);
    std::this_thread::sleep_for(1ms);
  }
  if (error == -1) {
    pty.CloseMaster();  // let the writer end so that the failure is reported
  }
  writer.join();
  // A write ended by closing the master fails with EIO instead (see the hung-up test), so this
  // check fails unless the purge ended the write.
  EXPECT_EQ(error, ECANCELED);

  pty.WriteMaster("xyz");
  WaitForInput(3);
  // Clearing both queues drops the three received bytes.
  line.Purge(kPurgeRxClear | kPurgeTxClear);
  EXPECT_EQ(line.PendingInput(), 0u);
}

TEST_F(SerialLineTest, AHungUpLineFailsTransfersWithIoError) {
  OpenMainWindowLine();
  line.SetTimeouts(LineTimeouts{0, 0, 0, 0, 100});
  pty.CloseMaster();
  std::byte buffer[4];
  // With the master closed, both directions fail with EIO instead of returning 0 or timing out.
  EXPECT_EQ(ErrnoOf([&] { line.Write(Bytes("x")); }), EIO);
  EXPECT_EQ(ErrnoOf([&] { line.Read(buffer); }), EIO);
}

// ---- Event wait

TEST_F(SerialLineTest, EventWaitReportsArrivingBytesOnceAndStopsOnRequest) {
  OpenMainWindowLine();
  line.SetEventMask(kLineEvRxChar | kLineEvCts | kLineEvDsr | kLineEvRlsd);
  StopSignal stop;
  // The bytes are written before the wait, so the first wait returns at once with only the receive
  // event.
  pty.WriteMaster("abc");
  const LineWaitResult first = line.WaitEvent(stop);
  EXPECT_EQ(first.events, kLineEvRxChar);
  EXPECT_FALSE(first.stopped);

  // The same bytes still waiting are no new event: only stop ends this wait.
  std::thread stopper([&] {
    std::this_thread::sleep_for(20ms);
    // Raising from another thread is what ends the wait.
    stop.Raise();
  });
  const LineWaitResult second = line.WaitEvent(stop);
  stopper.join();
  EXPECT_TRUE(second.stopped);
  // A wait ended by the stop signal reports no events.
  EXPECT_EQ(second.events, 0u);
}

TEST_F(SerialLineTest, EventWaitSeesTheOutputRunEmptyAfterAWrite) {
  OpenMainWindowLine();
  line.SetTimeouts(LineTimeouts{kTimeoutAllOnes, 0, 0, 100, 1000});
  line.SetEventMask(kLineEvTxEmpty);
  StopSignal stop;
  // The write runs on another thread while this one waits, and the wait returns when the output
  // queue has run empty.
  std::thread writer([&] { line.Write(Bytes("0123456789ABCDEF")); });
  const LineWaitResult result = line.WaitEvent(stop);
  writer.join();
  EXPECT_EQ(result.events, kLineEvTxEmpty);
}

TEST_F(SerialLineTest, EventWaitOnAHungUpLineEndsOnlyByStop) {
  OpenMainWindowLine();
  line.SetEventMask(kLineEvRxChar | kLineEvTxEmpty | kLineEvErr);
  // The master is closed before the wait, and none of the masked events fires for the hang-up.
  pty.CloseMaster();
  StopSignal stop;
  std::thread stopper([&] {
    std::this_thread::sleep_for(20ms);
    stop.Raise();
  });
  const LineWaitResult result = line.WaitEvent(stop);
  stopper.join();
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(result.events, 0u);
}

TEST(StopSignalTest, StaysRaisedUntilCleared) {
  StopSignal signal;
  EXPECT_FALSE(signal.IsRaised());
  signal.Raise();
  // Raising twice is the same as raising once: a single Clear lowers it.
  signal.Raise();
  EXPECT_TRUE(signal.IsRaised());
  signal.Clear();
  EXPECT_FALSE(signal.IsRaised());
}

}  // namespace
}  // namespace vornalite::serial
