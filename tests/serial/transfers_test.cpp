/*
 * Runs a serial port object against a pseudo-terminal. The fixture links the name "COM1" to the
 * terminal's slave side, and the test reads and writes the master side as the far end. The tests
 * cover blocking and started transfers, and the port code and system error each operation reports
 * on a closed port or bad arguments. They also cover aborts and closes from another thread, and a
 * far end that goes away or stops reading. Two fixture-free tests check how line status flags and
 * modem lines map to the port's error and signal bits.
 */
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "main_window_settings.h"
#include "port_test_support.h"
#include "serial/com_line_status.h"
#include "serial/com_port.h"
#include "support/ports_directory.h"
#include "support/pty.h"

namespace vornalite::serial {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A port linked as "COM1" with the main window's settings, and the far end.
class TransfersTest : public ::testing::Test {
 protected:
  // The link must exist before SetPort names it, and the main window's settings are applied first
  // so every test starts from the same port configuration.
  TransfersTest() {
    ports.Link("COM1", pty.slave_path());
    UseMainWindowSettings(port);
    port.SetPort("COM1");
  }

  // Bytes written to the far end reach the port's input a moment later.
  void WaitForInput(std::int32_t count) {
    // This polls up to 2000 times one millisecond apart, about two seconds, and then the count
    // must match exactly, so surplus bytes fail too; a failed ASSERT ends only this helper.
    for (int i = 0; i < 2000 && port.PendingInputCount() < count; ++i) {
      std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(port.PendingInputCount(), count);
  }

  // Reads wait up to a minute for their first byte, so only an abort or a
  // close ends them in a test.
  void UseLongReads() {
    port.Timeouts().SetReadInterval(0);
    port.Timeouts().SetReadTotalConstant(60000);
  }

  // Members are built in this order and destroyed in reverse, so the port is destroyed before the
  // link and the pseudo-terminal.
  test::PtyPair pty;
  test::PortsDirectory ports;
  TComPort port;
};

// Values cycle with period 251, which divides no power of two, so a power-of-two block lost or
// repeated in a transfer shifts the bytes after it and the comparison catches it.
std::vector<char> Pattern(std::size_t size) {
  std::vector<char> data(size);
  for (std::size_t i = 0; i < size; ++i) {
    data[i] = static_cast<char>(i % 251);
  }
  return data;
}

// The outcome of a transfer run on another thread.
struct Outcome {
  std::int32_t code = 0;
  std::int32_t system_error = 0;
};

// Runs the transfer and keeps its EComPort codes as plain values, both zero when it returns, so a
// thread can store them and the checks run after join.
Outcome OutcomeOf(const std::function<void()>& transfer) {
  try {
    transfer();
  } catch (const EComPort& error) {
    return {error.PortErrorCode(), error.SystemErrorCode()};
  }
  return {};
}

TEST_F(TransfersTest, WriteDataOfABlockReturnsItsCountAndExactlyThoseBytesArrive) {
  port.OpenPort();
  const std::string block = "0123456789ABCDEF";
  EXPECT_EQ(port.WriteData(block.data(), 16), 16);
  // Asking for one byte more than was written makes any extra byte show up in the result.
  EXPECT_EQ(pty.ReadMaster(17, 200ms), block);
  EXPECT_EQ(port.WriteData(nullptr, 0), 0);
}

TEST_F(TransfersTest, ReadDataWithTheDefaultTimeoutsReturnsAtOnceWithWhatHasArrived) {
  port.OpenPort();
  char buffer[16] = {};
  EXPECT_EQ(port.PendingInputCount(), 0);
  EXPECT_EQ(port.ReadData(buffer, 16), 0);

  pty.WriteMaster("hello");
  WaitForInput(5);
  ASSERT_EQ(port.ReadData(buffer, 16), 5);
  EXPECT_EQ(std::string(buffer, 5), "hello");
  EXPECT_EQ(port.PendingInputCount(), 0);
}

TEST_F(TransfersTest, AQuietPseudoTerminalShowsNoLineSignalsAndNoErrors) {
  port.OpenPort();
  EXPECT_TRUE(port.ReadLineSignals().empty());
  EXPECT_TRUE(port.ReadLineErrors().empty());
}

// The port is never opened here, so each call throws its own port code with EBADF. The message
// ends with the system error number, 9 for EBADF on Linux. The request exists so the start calls
// fail on the handle, with codes 2 and 3, not on a missing request.
TEST_F(TransfersTest, OnAClosedPortEachOperationFailsWithItsCodeAndTheInvalidHandleError) {
  char buffer[4] = {};
  TransferRequestSlot request;
  NewTransferRequest(request);
  const struct {
    const char* name;
    std::function<void()> call;
    std::int32_t code;
    std::string text;
  } cases[] = {
      {"WriteData", [&] { port.WriteData("x", 1); }, 2, "WriteFile function failed"},
      {"ReadData", [&] { port.ReadData(buffer, 4); }, 3, "ReadFile function failed"},
      {"StartWrite", [&] { port.StartWrite("x", 1, request); }, 2, "WriteFile function failed"},
      {"StartRead", [&] { port.StartRead(buffer, 4, request); }, 3, "ReadFile function failed"},
      {"AbortTransfers", [&] { port.AbortTransfers(); }, 5, "PurgeComm function failed"},
      {"PendingInputCount", [&] { port.PendingInputCount(); }, 10,
       "ClearCommError function failed"},
      {"ReadLineErrors", [&] { port.ReadLineErrors(); }, 10, "ClearCommError function failed"},
      {"ReadLineSignals", [&] { port.ReadLineSignals(); }, 11,
       "GetCommModemStatus function failed"},
  };
  for (const auto& c : cases) {
    const EComPort error = ErrorOf(c.call);
    EXPECT_EQ(error.PortErrorCode(), c.code) << c.name;
    EXPECT_EQ(error.SystemErrorCode(), EBADF) << c.name;
    EXPECT_EQ(error.what(), c.text + " (win error code: 9)") << c.name;
  }
  // A request whose start failed holds nothing to wait for.
  EXPECT_EQ(port.WaitForRequest(request), 0);
}

TEST_F(TransfersTest, RefusedStartsSendNothing) {
  port.OpenPort();
  char buffer[4] = {};
  TransferRequestSlot empty;
  TransferRequestSlot request;
  NewTransferRequest(request);
  const struct {
    const char* name;
    std::function<void()> call;
    std::int32_t code;
    std::int32_t system_error;
  } cases[] = {
      {"StartWrite, no request", [&] { port.StartWrite("x", 1, empty); }, 4, -1},
      {"StartRead, no request", [&] { port.StartRead(buffer, 4, empty); }, 4, -1},
      {"WaitForRequest, no request", [&] { port.WaitForRequest(empty); }, 4, -1},
      {"negative write count", [&] { port.WriteData("x", -1); }, 2, EINVAL},
      {"negative read count", [&] { port.ReadData(buffer, -1); }, 3, EINVAL},
      {"no write buffer", [&] { port.WriteData(nullptr, 4); }, 2, EFAULT},
      {"no read buffer", [&] { port.StartRead(nullptr, 4, request); }, 3, EFAULT},
  };
  for (const auto& c : cases) {
    const EComPort error = ErrorOf(c.call);
    EXPECT_EQ(error.PortErrorCode(), c.code) << c.name;
    EXPECT_EQ(error.SystemErrorCode(), c.system_error) << c.name;
  }
  EXPECT_STREQ(ErrorOf([&] { port.WaitForRequest(empty); }).what(), "Invalid Async parameter");
  EXPECT_EQ(pty.ReadMaster(1, 20ms), "");
}

TEST_F(TransfersTest, AStartedWriteGoesOutWhenWaitedForAndWaitingAgainRepeatsItsOutcome) {
  port.OpenPort();
  TransferRequestSlot request;
  NewTransferRequest(request);
  // StartWrite returns 0 at once and the count comes only from WaitForRequest; a second wait gives
  // the same 16 without sending anything again.
  EXPECT_EQ(port.StartWrite("0123456789ABCDEF", 16, request), 0);
  EXPECT_EQ(request->kind(), TransferRequest::Kind::tkWrite);
  EXPECT_EQ(port.WaitForRequest(request), 16);
  EXPECT_EQ(port.WaitForRequest(request), 16);
  EXPECT_EQ(pty.ReadMaster(17, 200ms), "0123456789ABCDEF");

  FreeTransferRequest(request);
  // Freeing clears the slot, so waiting on it afterwards fails like an empty slot, with code 4.
  EXPECT_EQ(request, nullptr);
  EXPECT_EQ(ErrorOf([&] { port.WaitForRequest(request); }).PortErrorCode(), 4);
}

TEST_F(TransfersTest, AnAbortEndsStartedTransfersWithoutTouchingTheDevice) {
  port.OpenPort();
  // Two bytes are queued first to show that the abort cancels started transfers but leaves
  // received input in place.
  pty.WriteMaster("in");
  WaitForInput(2);
  char buffer[4] = {};
  TransferRequestSlot write;
  TransferRequestSlot read;
  NewTransferRequest(write);
  NewTransferRequest(read);
  port.StartWrite("out", 3, write);
  port.StartRead(buffer, 4, read);
  port.AbortTransfers();

  // Each started transfer ends with its own port code and ECANCELED, and the write's bytes never
  // reach the far end.
  const EComPort write_error = ErrorOf([&] { port.WaitForRequest(write); });
  EXPECT_EQ(write_error.PortErrorCode(), 2);
  EXPECT_EQ(write_error.SystemErrorCode(), ECANCELED);
  const EComPort read_error = ErrorOf([&] { port.WaitForRequest(read); });
  EXPECT_EQ(read_error.PortErrorCode(), 3);
  EXPECT_EQ(read_error.SystemErrorCode(), ECANCELED);
  EXPECT_EQ(pty.ReadMaster(1, 20ms), "");
  EXPECT_EQ(port.PendingInputCount(), 2);  // queued bytes stay

  // Transfers started after the abort are not affected by it.
  EXPECT_EQ(port.ReadData(buffer, 4), 2);
  EXPECT_EQ(port.WriteData("out", 3), 3);
  EXPECT_EQ(pty.ReadMaster(3, 2000ms), "out");
}

TEST_F(TransfersTest, AnAbortFromAnotherThreadEndsAReadThatIsWaiting) {
  UseLongReads();
  port.OpenPort();
  char buffer[4] = {};
  TransferRequestSlot request;
  NewTransferRequest(request);
  port.StartRead(buffer, 4, request);
  const auto start = Clock::now();
  Outcome outcome;
  std::thread reader([&] { outcome = OutcomeOf([&] { port.WaitForRequest(request); }); });
  std::this_thread::sleep_for(20ms);  // usually inside the read by now; ended either way
  port.AbortTransfers();
  reader.join();
  EXPECT_EQ(outcome.code, 3);
  EXPECT_EQ(outcome.system_error, ECANCELED);
  // The bound is far below the one-minute read timeout, so passing shows that the abort ended the
  // read; the port stays open afterwards.
  EXPECT_LT(Clock::now() - start, 10s);
  EXPECT_TRUE(port.Connected());
}

TEST_F(TransfersTest, ClosingWhileAnotherThreadReadsEndsTheReadBeforeTheDeviceGoes) {
  UseLongReads();
  port.OpenPort();
  const auto start = Clock::now();
  Outcome outcome;
  std::thread reader([&] {
    char buffer[4] = {};
    outcome = OutcomeOf([&] { port.ReadData(buffer, 4); });
  });
  std::this_thread::sleep_for(20ms);
  port.ClosePort();
  reader.join();
  EXPECT_EQ(outcome.code, 3);
  // Aborted when it was running, refused when it came too late.
  EXPECT_TRUE(outcome.system_error == ECANCELED || outcome.system_error == EBADF)
      << outcome.system_error;
  // The ten-second bound again rules out the one-minute timeout, and after the close the port
  // reports not connected.
  EXPECT_LT(Clock::now() - start, 10s);
  EXPECT_FALSE(port.Connected());
}

TEST_F(TransfersTest, TheOtherEndGoingAwayFailsAWriteWithIoErrorInsteadOfHanging) {
  // A one-minute write timeout with no per-byte part means only the far end going away can end
  // this write within the ten seconds checked below.
  port.Timeouts().SetWriteTotalMultiplier(0);
  port.Timeouts().SetWriteTotalConstant(60000);
  port.OpenPort();
  const std::vector<char> big = Pattern(1 << 20);  // far more than the line queues
  std::thread unplug([&] {
    // The poll returns once the first written bytes reach the master, or after two seconds, so the
    // close lands while the write is running.
    pollfd entry{pty.master_fd(), POLLIN, 0};
    ::poll(&entry, 1, 2000);  // the write is under way
    std::this_thread::sleep_for(20ms);
    pty.CloseMaster();
  });
  const auto start = Clock::now();
  const EComPort during = ErrorOf([&] { port.WriteData(big.data(), 1 << 20); });
  unplug.join();
  EXPECT_EQ(during.PortErrorCode(), 2);
  EXPECT_EQ(during.SystemErrorCode(), EIO);
  EXPECT_LT(Clock::now() - start, 10s);

  // Once the far end is gone, later writes keep failing with EIO, and the message shows its
  // number, 5 on Linux.
  const EComPort after = ErrorOf([&] { port.WriteData(big.data(), 16); });
  EXPECT_EQ(after.PortErrorCode(), 2);
  EXPECT_EQ(after.SystemErrorCode(), EIO);
  EXPECT_STREQ(after.what(), "WriteFile function failed (win error code: 5)");
}

TEST_F(TransfersTest, AFarEndThatStopsReadingEndsTheWriteAtItsTimeoutWithAShortCount) {
  // The whole write gets 50 ms. Since nothing reads the master, the pseudo-terminal fills and the
  // write stops at the timeout with fewer bytes than asked.
  port.Timeouts().SetWriteTotalMultiplier(0);
  port.Timeouts().SetWriteTotalConstant(50);
  port.OpenPort();
  const std::vector<char> big = Pattern(1 << 20);
  const auto start = Clock::now();
  const std::int32_t written = port.WriteData(big.data(), 1 << 20);
  EXPECT_LT(Clock::now() - start, 5s);
  ASSERT_GT(written, 0);
  ASSERT_LT(written, 1 << 20);
  const auto count = static_cast<std::size_t>(written);
  // The far end must hold exactly the first written bytes of the pattern, and no more.
  EXPECT_EQ(pty.ReadMaster(count + 1, 100ms), std::string(big.data(), count));
}

// Each line error flag sets one error bit, and the parity flag counts only when parity checking is
// on. The flags in the mixed case set no bits. 0xFFFF without checking gives 0xFF less the parity
// bit 0x02, which is 0xFD.
TEST(LineStatusMappingTest, LineErrorFlagsBecomeComErrorsAndParityNeedsChecking) {
  const struct {
    std::uint32_t flags;
    bool parity_check;
    std::uint8_t errors;
  } cases[] = {
      {0x0008, false, 0x01},  // frame
      {0x0004, true, 0x02},   // parity, checked
      {0x0004, false, 0x00},  // parity, not checked
      {0x0002, false, 0x04},  // overrun
      {0x0010, false, 0x08},  // break
      {0x0400, false, 0x10},  // I/O
      {0x8000, false, 0x20},  // mode
      {0x0001, false, 0x40},  // input queue overflow
      {0x0100, false, 0x80},  // output queue full
      {0x0020 | 0x0040 | 0x0080 | 0x0200 | 0x0800, true, 0x00},
      {0xFFFF, true, 0xFF},
      {0xFFFF, false, 0xFD},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ComErrorsFromLineFlags(c.flags, c.parity_check).bits(), c.errors)
        << std::hex << c.flags << " check " << c.parity_check;
  }
}

// Each modem line owns one bit, and all four together give 0x0F, so no two lines share a bit.
TEST(LineStatusMappingTest, ModemLinesBecomeLineSignalsInTheirBitOrder) {
  EXPECT_EQ(LineSignalsFrom({}).bits(), 0x00);
  EXPECT_EQ(LineSignalsFrom({.cts = true}).bits(), 0x01);
  EXPECT_EQ(LineSignalsFrom({.dsr = true}).bits(), 0x02);
  EXPECT_EQ(LineSignalsFrom({.ring = true}).bits(), 0x04);
  EXPECT_EQ(LineSignalsFrom({.rlsd = true}).bits(), 0x08);
  EXPECT_EQ(LineSignalsFrom({true, true, true, true}).bits(), 0x0F);
}

}  // namespace
}  // namespace vornalite::serial
