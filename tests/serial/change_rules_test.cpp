/*
 * Pins down when TCustomComPort pushes its settings to the device. While the port is open, a
 * setter that changes a value triggers one apply step for its group (line, timeouts or queues),
 * and an equal value triggers none. While closed or loading, values are only stored; opening then
 * sends queues, line and timeouts in that order. Further tests cover port renames, the refusal of
 * SyncMethod changes while open, failed applies and opens, Loaded with its error handler, and the
 * routing of each Do* notification to its own On* slot. A fixture links the COM names to
 * pseudo-terminals so that opens reach a real device.
 */
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "serial/com_error.h"
#include "serial/com_port.h"
#include "support/ports_directory.h"
#include "support/pty.h"

namespace vornalite::serial {
namespace {

// A port whose device calls record themselves before they reach the
// pseudo-terminal behind the name, and whose apply steps record that they
// reached the device (open and not loading) and fail on demand as the device
// would. The device is real because opening reads the line states and closing
// aborts transfers on it.
class RecordingPort : public TCustomComPort {
 public:
  // Ordered log of device and apply calls: "open <name>", "close", "line", "timeouts" and
  // "queues".
  std::vector<std::string> calls;
  // Makes OpenDevice throw before the real device is opened, so there is nothing to close
  // afterwards.
  bool fail_open = false;
  // Makes the line step throw after it has logged, the way a device refusing the settings would.
  bool fail_line = false;

  void ApplyLineSettings() override {
    // Logs only when CanApply holds, so apply calls made while closed or loading leave no trace in
    // the log.
    if (CanApply()) {
      calls.push_back("line");
      if (fail_line) {
        // Port error code 7 with system code 5; the failed-apply test checks both numbers.
        throw EComPort(7, 5);
      }
    }
  }
  void ApplyTimeoutSettings() override {
    if (CanApply()) {
      calls.push_back("timeouts");
    }
  }
  void ApplyQueueSizes() override {
    if (CanApply()) {
      calls.push_back("queues");
    }
  }

 protected:
  void OpenDevice() override {
    // Logged first, so even an open that fails shows up.
    calls.push_back("open " + Port());
    if (fail_open) {
      throw EComPort(1, 2);
    }
    // The base opens the pseudo-terminal linked to the current name.
    TCustomComPort::OpenDevice();
  }
  void CloseDevice() override {
    // Logged before the base closes the device, including when a failing set-up closes it again.
    calls.push_back("close");
    TCustomComPort::CloseDevice();
  }
};

using Calls = std::vector<std::string>;

class ChangeRulesTest : public ::testing::Test {
 protected:
  ChangeRulesTest() {
    // Each COM name leads to a pseudo-terminal's slave side. A fresh port uses COM1, as the
    // expected logs show.
    ports.Link("COM1", com1.slave_path());
    ports.Link("COM2", com2.slave_path());
    ports.Link("COM3", com3.slave_path());
  }
  // Opens the port and clears the log, so a test sees only what its own calls cause.
  void OpenAndForget() {
    port.OpenPort();
    port.calls.clear();
  }
  test::PtyPair com1;
  test::PtyPair com2;
  test::PtyPair com3;
  test::PortsDirectory ports;
  // Declared last so it is destroyed first, while the pseudo-terminals it may still hold open
  // exist.
  RecordingPort port;
};

// same sets the value a fresh port already holds; applies names the single apply step a real
// change must trigger.
struct ChangeCase {
  const char* name;
  std::function<void(TCustomComPort&)> same;    // sets the current value again
  std::function<void(TCustomComPort&)> change;  // sets a new value
  const char* applies;
};

// Each same value is a fresh port's default, for example 9600 baud, a read interval of -1, write
// timeouts of 100 and 1000, and buffers of 1024. Setting it again on an open port must log
// nothing.
const ChangeCase kChanges[] = {
    {"BaudRate", [](auto& p) { p.SetBaudRate(TBaudRate::br9600); },
     [](auto& p) { p.SetBaudRate(TBaudRate::br115200); }, "line"},
    {"CustomBaudRate", [](auto& p) { p.SetCustomBaudRate(9600); },
     [](auto& p) { p.SetCustomBaudRate(31250); }, "line"},
    {"StopBits", [](auto& p) { p.SetStopBits(TStopBits::sbOneStopBit); },
     [](auto& p) { p.SetStopBits(TStopBits::sbTwoStopBits); }, "line"},
    {"DataBits", [](auto& p) { p.SetDataBits(TDataBits::dbEight); },
     [](auto& p) { p.SetDataBits(TDataBits::dbSeven); }, "line"},
    {"DiscardNull", [](auto& p) { p.SetDiscardNull(false); },
     [](auto& p) { p.SetDiscardNull(true); }, "line"},
    {"EventChar", [](auto& p) { p.SetEventChar('\0'); }, [](auto& p) { p.SetEventChar('\r'); },
     "line"},
    {"Parity.Bits", [](auto& p) { p.Parity().SetBits(TParityBits::prNone); },
     [](auto& p) { p.Parity().SetBits(TParityBits::prEven); }, "line"},
    {"Parity.Check", [](auto& p) { p.Parity().SetCheck(false); },
     [](auto& p) { p.Parity().SetCheck(true); }, "line"},
    {"Parity.Replace", [](auto& p) { p.Parity().SetReplace(false); },
     [](auto& p) { p.Parity().SetReplace(true); }, "line"},
    {"Parity.ReplaceChar", [](auto& p) { p.Parity().SetReplaceChar('\0'); },
     [](auto& p) { p.Parity().SetReplaceChar('?'); }, "line"},
    {"OutCTSFlow", [](auto& p) { p.FlowControl().SetOutCTSFlow(false); },
     [](auto& p) { p.FlowControl().SetOutCTSFlow(true); }, "line"},
    {"OutDSRFlow", [](auto& p) { p.FlowControl().SetOutDSRFlow(false); },
     [](auto& p) { p.FlowControl().SetOutDSRFlow(true); }, "line"},
    {"ControlDTR", [](auto& p) { p.FlowControl().SetControlDTR(TDTRFlowControl::dtrDisable); },
     [](auto& p) { p.FlowControl().SetControlDTR(TDTRFlowControl::dtrEnable); }, "line"},
    {"ControlRTS", [](auto& p) { p.FlowControl().SetControlRTS(TRTSFlowControl::rtsDisable); },
     [](auto& p) { p.FlowControl().SetControlRTS(TRTSFlowControl::rtsToggle); }, "line"},
    {"XonXoffOut", [](auto& p) { p.FlowControl().SetXonXoffOut(false); },
     [](auto& p) { p.FlowControl().SetXonXoffOut(true); }, "line"},
    {"XonXoffIn", [](auto& p) { p.FlowControl().SetXonXoffIn(false); },
     [](auto& p) { p.FlowControl().SetXonXoffIn(true); }, "line"},
    {"DSRSensitivity", [](auto& p) { p.FlowControl().SetDSRSensitivity(false); },
     [](auto& p) { p.FlowControl().SetDSRSensitivity(true); }, "line"},
    {"TxContinueOnXoff", [](auto& p) { p.FlowControl().SetTxContinueOnXoff(false); },
     [](auto& p) { p.FlowControl().SetTxContinueOnXoff(true); }, "line"},
    {"XonChar", [](auto& p) { p.FlowControl().SetXonChar(17); },
     [](auto& p) { p.FlowControl().SetXonChar('q'); }, "line"},
    {"XoffChar", [](auto& p) { p.FlowControl().SetXoffChar(19); },
     [](auto& p) { p.FlowControl().SetXoffChar('s'); }, "line"},
    {"ReadInterval", [](auto& p) { p.Timeouts().SetReadInterval(-1); },
     [](auto& p) { p.Timeouts().SetReadInterval(10); }, "timeouts"},
    {"ReadTotalMultiplier", [](auto& p) { p.Timeouts().SetReadTotalMultiplier(0); },
     [](auto& p) { p.Timeouts().SetReadTotalMultiplier(1); }, "timeouts"},
    {"ReadTotalConstant", [](auto& p) { p.Timeouts().SetReadTotalConstant(0); },
     [](auto& p) { p.Timeouts().SetReadTotalConstant(1); }, "timeouts"},
    {"WriteTotalMultiplier", [](auto& p) { p.Timeouts().SetWriteTotalMultiplier(100); },
     [](auto& p) { p.Timeouts().SetWriteTotalMultiplier(1); }, "timeouts"},
    {"WriteTotalConstant", [](auto& p) { p.Timeouts().SetWriteTotalConstant(1000); },
     [](auto& p) { p.Timeouts().SetWriteTotalConstant(1); }, "timeouts"},
    {"InputSize", [](auto& p) { p.Buffer().SetInputSize(1024); },
     [](auto& p) { p.Buffer().SetInputSize(2048); }, "queues"},
    {"OutputSize", [](auto& p) { p.Buffer().SetOutputSize(1024); },
     [](auto& p) { p.Buffer().SetOutputSize(2048); }, "queues"},
};

TEST_F(ChangeRulesTest, WhileOpenANewValueIsAppliedOnceAndAnEqualOneDoesNothing) {
  for (const ChangeCase& c : kChanges) {
    // A fresh port for each case, so every same value still matches the port's default; each port
    // opens COM1 through the fixture's links.
    RecordingPort open_port;
    open_port.OpenPort();
    open_port.calls.clear();
    c.same(open_port);
    EXPECT_EQ(open_port.calls, Calls{}) << c.name;
    c.change(open_port);
    // Exactly one entry, because a change applies its own group once and no other group.
    EXPECT_EQ(open_port.calls, Calls{c.applies}) << c.name;
  }
}

TEST_F(ChangeRulesTest, WhileClosedChangesAreOnlyStoredAndTheNextOpenSendsAll) {
  for (const ChangeCase& c : kChanges) {
    // Every group is changed while closed. The custom baud rate set after br115200 leaves
    // BaudRate() at br115200.
    c.change(port);
  }
  EXPECT_EQ(port.calls, Calls{});
  EXPECT_EQ(port.BaudRate(), TBaudRate::br115200);
  EXPECT_EQ(port.FlowControl().XoffChar(), 's');
  EXPECT_EQ(port.Buffer().InputSize(), 2048);
  port.OpenPort();
  // However many values changed, opening applies each group once, queues first, then line, then
  // timeouts.
  EXPECT_EQ(port.calls, (Calls{"open COM1", "queues", "line", "timeouts"}));
}

// Assigning a whole group, or choosing a flow-control preset, applies that group even when all
// values equal the current ones. Parity, flow control and both presets give "line", timeouts give
// "timeouts", buffers give "queues".
TEST_F(ChangeRulesTest, GroupAssignmentAndPresetsApplyEvenWhenNothingChanged) {
  OpenAndForget();
  port.SetParity(TComParity());
  port.SetFlowControl(TComFlowControl());
  port.SetTimeouts(TComTimeouts());
  port.SetBuffer(TComBuffer());
  port.FlowControl().SetFlowControl(TFlowControl::fcNone);
  port.FlowControl().SetFlowControl(TFlowControl::fcCustom);
  EXPECT_EQ(port.calls, (Calls{"line", "line", "timeouts", "queues", "line", "line"}));
}

TEST_F(ChangeRulesTest, AGroupAssignedToAnotherAppliesNothing) {
  OpenAndForget();
  TComParity parity;
  parity.SetBits(TParityBits::prOdd);
  // Assign copies the values into the port's parity object but applies nothing, unlike SetParity.
  port.Parity().Assign(parity);
  EXPECT_EQ(port.Parity().Bits(), TParityBits::prOdd);
  EXPECT_EQ(port.calls, Calls{});
}

TEST_F(ChangeRulesTest, OddBufferSizeThatRoundsToTheCurrentOneStillCountsAsAChange) {
  OpenAndForget();
  // The requested 1025 differs from the stored 1024, so the queues step runs even though the size
  // reads back as 1024.
  port.Buffer().SetInputSize(1025);
  EXPECT_EQ(port.Buffer().InputSize(), 1024);
  EXPECT_EQ(port.calls, Calls{"queues"});
}

TEST_F(ChangeRulesTest, ANewPortNameWhileOpenClosesAndReopensUnderIt) {
  OpenAndForget();
  // The same name neither closes nor reopens.
  port.SetPort("COM1");
  EXPECT_EQ(port.calls, Calls{});
  port.SetPort("COM2");
  // A new name closes the device, opens it under that name and applies all three groups, as a
  // first open would.
  EXPECT_EQ(port.calls, (Calls{"close", "open COM2", "queues", "line", "timeouts"}));
  EXPECT_TRUE(port.Connected());
  port.calls.clear();
  // "com2" differs from "COM2" only in case, yet counts as a new name and reopens the port.
  port.SetPort("com2");  // compared case-sensitively
  EXPECT_EQ(port.calls, (Calls{"close", "open com2", "queues", "line", "timeouts"}));
}

TEST_F(ChangeRulesTest, ANewPortNameWhileClosedIsOnlyStored) {
  // While closed, even a name with no device behind it is just stored; nothing is opened.
  port.SetPort("COM7");
  EXPECT_EQ(port.Port(), "COM7");
  EXPECT_EQ(port.calls, Calls{});
  EXPECT_FALSE(port.Connected());
}

TEST_F(ChangeRulesTest, EventsChangedWhileOpenWaitForTheNextOpen) {
  OpenAndForget();
  // The new events are stored (evRxChar reads back as bit 0x0001), but nothing is applied while
  // open.
  port.SetEvents(TComEvents{TComEvent::evRxChar});
  EXPECT_EQ(port.Events().bits(), 0x0001);
  EXPECT_EQ(port.calls, Calls{});
}

TEST_F(ChangeRulesTest, SyncMethodIsRefusedWhileOpenAndKeepsItsValue) {
  OpenAndForget();
  // An equal value is accepted while open; only a different one is refused.
  port.SetSyncMethod(TSyncMethod::smThreadSync);  // equal: no refusal
  try {
    port.SetSyncMethod(TSyncMethod::smNone);
    FAIL() << "changing SyncMethod while open was accepted";
  } catch (const EComPort& error) {
    // Code 14 with system code -1; the value stays and the port stays open.
    EXPECT_EQ(error.PortErrorCode(), 14);
    EXPECT_EQ(error.SystemErrorCode(), -1);
    EXPECT_STREQ(error.what(), "Cannot set property while connected");
  }
  EXPECT_EQ(port.SyncMethod(), TSyncMethod::smThreadSync);
  EXPECT_TRUE(port.Connected());
  port.ClosePort();
  // Once closed, any method is accepted.
  port.SetSyncMethod(TSyncMethod::smWindowSync);
  EXPECT_EQ(port.SyncMethod(), TSyncMethod::smWindowSync);
}

TEST_F(ChangeRulesTest, ConnectedOpensAndClosesOnlyOnAChange) {
  // Only the first true opens; the second call and OpenPort on an open port log nothing more.
  port.SetConnected(true);
  port.SetConnected(true);
  port.OpenPort();
  EXPECT_EQ(port.calls, (Calls{"open COM1", "queues", "line", "timeouts"}));
  EXPECT_TRUE(port.Connected());
  port.calls.clear();
  // Likewise only the first false closes, and ClosePort on a closed port logs nothing.
  port.SetConnected(false);
  port.SetConnected(false);
  port.ClosePort();
  EXPECT_EQ(port.calls, Calls{"close"});
  EXPECT_FALSE(port.Connected());
}

TEST_F(ChangeRulesTest, AFailedApplyWhileOpenKeepsTheNewValueAndThePortOpen) {
  OpenAndForget();
  port.fail_line = true;
  try {
    // The new value is stored before the line step runs, so it stays after the failure, and the
    // port is not closed.
    port.SetBaudRate(TBaudRate::br19200);
    FAIL() << "the failed apply was not reported";
  } catch (const EComPort& error) {
    EXPECT_EQ(error.PortErrorCode(), 7);
    EXPECT_EQ(error.SystemErrorCode(), 5);
  }
  EXPECT_EQ(port.BaudRate(), TBaudRate::br19200);
  EXPECT_TRUE(port.Connected());
}

TEST_F(ChangeRulesTest, AnOpenWhoseSetUpFailsClosesTheDeviceAgain) {
  port.fail_line = true;
  // Set-up stops at the failing line step, so timeouts never run, and the device is closed again.
  EXPECT_THROW(port.OpenPort(), EComPort);
  EXPECT_EQ(port.calls, (Calls{"open COM1", "queues", "line", "close"}));
  EXPECT_FALSE(port.Connected());

  port.calls.clear();
  port.fail_line = false;
  port.fail_open = true;
  EXPECT_THROW(port.OpenPort(), EComPort);
  // When the device itself fails to open, no set-up runs and no close is logged.
  EXPECT_EQ(port.calls, Calls{"open COM1"});
  EXPECT_FALSE(port.Connected());
}

TEST_F(ChangeRulesTest, WhileLoadingEverythingIsStoredAndLoadedOpensTheStoredConnection) {
  port.BeginLoading();
  // While loading, Connected() reports the stored request although no device is open, and
  // SyncMethod is accepted too.
  port.SetConnected(true);
  EXPECT_TRUE(port.Connected());
  port.SetPort("COM3");
  port.SetBaudRate(TBaudRate::br57600);
  port.FlowControl().SetFlowControl(TFlowControl::fcHardware);
  port.SetSyncMethod(TSyncMethod::smNone);
  EXPECT_EQ(port.calls, Calls{});

  bool handled = false;
  // Loaded opens the stored name COM3 and applies each group once; the handler runs only on
  // failure.
  port.Loaded([&](std::exception_ptr) { handled = true; });
  EXPECT_FALSE(handled);
  EXPECT_FALSE(port.Loading());
  EXPECT_TRUE(port.Connected());
  EXPECT_EQ(port.calls, (Calls{"open COM3", "queues", "line", "timeouts"}));
}

TEST_F(ChangeRulesTest, AFailedOpenAfterLoadingGoesToTheHandlerAndLeavesThePortClosed) {
  port.fail_open = true;
  port.BeginLoading();
  port.SetConnected(true);
  std::exception_ptr caught;
  // A failed open during Loaded goes to the handler as an exception_ptr instead of propagating,
  // and the port stays closed.
  port.Loaded([&](std::exception_ptr error) { caught = error; });
  ASSERT_TRUE(caught);
  try {
    std::rethrow_exception(caught);
  } catch (const EComPort& error) {
    EXPECT_EQ(error.PortErrorCode(), 1);
  }
  EXPECT_FALSE(port.Connected());
}

TEST_F(ChangeRulesTest, LoadingAnOpenPortStoresWithoutApplyingOrReopening) {
  OpenAndForget();
  port.BeginLoading();
  // Loading an already open port stores every value, including a new name and SyncMethod. Loaded
  // then neither applies them nor reopens under COM9, so the port stays open as before.
  port.SetBaudRate(TBaudRate::br300);
  port.SetPort("COM9");
  port.SetSyncMethod(TSyncMethod::smNone);
  EXPECT_EQ(port.calls, Calls{});
  EXPECT_EQ(port.SyncMethod(), TSyncMethod::smNone);
  port.Loaded(nullptr);
  EXPECT_EQ(port.calls, Calls{});
  EXPECT_TRUE(port.Connected());
}

// Each notification call reaches its own slot and no other.
class NotifyingPort : public TCustomComPort {
 public:
  using TCustomComPort::DoAfterClose;
  using TCustomComPort::DoAfterOpen;
  using TCustomComPort::DoBeforeClose;
  using TCustomComPort::DoBeforeOpen;
  using TCustomComPort::DoBreak;
  using TCustomComPort::DoCTSChange;
  using TCustomComPort::DoDSRChange;
  using TCustomComPort::DoError;
  using TCustomComPort::DoRing;
  using TCustomComPort::DoRLSDChange;
  using TCustomComPort::DoRx80Full;
  using TCustomComPort::DoRxBuf;
  using TCustomComPort::DoRxChar;
  using TCustomComPort::DoRxFlag;
  using TCustomComPort::DoTxEmpty;
};

// With every slot empty, each call must do nothing and raise nothing. Once the slots are filled,
// each call must log exactly its own name.
TEST(NotificationSlotsTest, EachCallReachesItsOwnSlotAndAnEmptySlotDoesNothing) {
  NotifyingPort port;
  // Three bytes, so the RxBuf slot reports size 3.
  const std::byte data[3] = {};
  const std::vector<std::pair<std::string, std::function<void()>>> calls = {
      {"AfterClose", [&] { port.DoAfterClose(); }},
      {"AfterOpen", [&] { port.DoAfterOpen(); }},
      {"BeforeClose", [&] { port.DoBeforeClose(); }},
      {"BeforeOpen", [&] { port.DoBeforeOpen(); }},
      {"RxChar 7", [&] { port.DoRxChar(7); }},
      {"RxBuf 3", [&] { port.DoRxBuf(data); }},
      {"TxEmpty", [&] { port.DoTxEmpty(); }},
      {"Break", [&] { port.DoBreak(); }},
      {"Ring", [&] { port.DoRing(); }},
      {"RxFlag", [&] { port.DoRxFlag(); }},
      {"CTS 1", [&] { port.DoCTSChange(true); }},
      {"DSR 0", [&] { port.DoDSRChange(false); }},
      {"Error 5",
       [&] {
         // Frame and overrun together give bits() == 5, hence the expected name "Error 5".
         port.DoError(TComErrors{TComError::ceFrame, TComError::ceOverrun});
       }},
      {"RLSD 1", [&] { port.DoRLSDChange(true); }},
      {"Rx80Full", [&] { port.DoRx80Full(); }},
  };
  for (const auto& [name, call] : calls) {
    call();  // every slot empty: nothing happens
  }

  std::vector<std::string> seen;
  auto note = [&](const char* name) {
    // Captures the name pointer by value and the log and port by reference, and checks that the
    // sender passed in is the port itself.
    return [&seen, &port, name](TCustomComPort& sender) {
      EXPECT_EQ(&sender, static_cast<TCustomComPort*>(&port));
      seen.emplace_back(name);
    };
  };
  port.OnAfterClose = note("AfterClose");
  port.OnAfterOpen = note("AfterOpen");
  port.OnBeforeClose = note("BeforeClose");
  port.OnBeforeOpen = note("BeforeOpen");
  port.OnRxChar = [&](TCustomComPort&, std::int32_t count) {
    seen.push_back("RxChar " + std::to_string(count));
  };
  port.OnRxBuf = [&](TCustomComPort&, std::span<const std::byte> buffer) {
    seen.push_back("RxBuf " + std::to_string(buffer.size()));
  };
  port.OnTxEmpty = note("TxEmpty");
  port.OnBreak = note("Break");
  port.OnRing = note("Ring");
  port.OnRxFlag = note("RxFlag");
  port.OnCTSChange = [&](TCustomComPort&, bool on) { seen.push_back(on ? "CTS 1" : "CTS 0"); };
  port.OnDSRChange = [&](TCustomComPort&, bool on) { seen.push_back(on ? "DSR 1" : "DSR 0"); };
  port.OnRLSDChange = [&](TCustomComPort&, bool on) { seen.push_back(on ? "RLSD 1" : "RLSD 0"); };
  port.OnError = [&](TCustomComPort&, TComErrors errors) {
    seen.push_back("Error " + std::to_string(errors.bits()));
  };
  port.OnRx80Full = note("Rx80Full");

  // The log is cleared before each call, so any extra slot reached would show as a second entry.
  for (const auto& [name, call] : calls) {
    seen.clear();
    call();
    EXPECT_EQ(seen, Calls{name});
  }
}

}  // namespace
}  // namespace vornalite::serial
