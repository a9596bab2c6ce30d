/*
 * Checks the settings groups of TComPort without opening any device. It covers a port's starting
 * values, the link from each group back to its port, how TComFlowControl derives a flow-control
 * preset from four of its settings and writes a preset back into them, how TComBuffer stores odd
 * sizes, and that copying a group into a port copies its values but keeps the port it belongs to.
 * The preset and buffer tests use bare groups that belong to no port.
 */
#include "serial/com_groups.h"

#include <gtest/gtest.h>

#include "serial/com_port.h"

namespace vornalite::serial {
namespace {

TEST(ComPortSettingsTest, StartWithTheirInitialValues) {
  const TComPort port;
  // A port built without a name has an empty one; the named constructor gives it the name passed
  // in.
  EXPECT_EQ(port.Name(), "");
  EXPECT_EQ(TComPort("ComPort1").Name(), "ComPort1");
  EXPECT_FALSE(port.Connected());
  EXPECT_FALSE(port.Loading());
  EXPECT_EQ(port.BaudRate(), TBaudRate::br9600);
  // The custom rate starts equal to the 9600 of the preset rate.
  EXPECT_EQ(port.CustomBaudRate(), 9600);
  EXPECT_EQ(port.Port(), "COM1");
  EXPECT_EQ(port.StopBits(), TStopBits::sbOneStopBit);
  EXPECT_EQ(port.DataBits(), TDataBits::dbEight);
  EXPECT_FALSE(port.DiscardNull());
  EXPECT_EQ(port.EventChar(), '\0');
  EXPECT_EQ(port.Events().bits(), 0x3FF);
  EXPECT_EQ(port.SyncMethod(), TSyncMethod::smThreadSync);

  EXPECT_EQ(port.Parity().Bits(), TParityBits::prNone);
  EXPECT_FALSE(port.Parity().Check());
  EXPECT_FALSE(port.Parity().Replace());
  EXPECT_EQ(port.Parity().ReplaceChar(), '\0');

  const TComFlowControl& flow = port.FlowControl();
  EXPECT_FALSE(flow.OutCTSFlow());
  EXPECT_FALSE(flow.OutDSRFlow());
  EXPECT_EQ(flow.ControlDTR(), TDTRFlowControl::dtrDisable);
  EXPECT_EQ(flow.ControlRTS(), TRTSFlowControl::rtsDisable);
  EXPECT_FALSE(flow.XonXoffOut());
  EXPECT_FALSE(flow.XonXoffIn());
  EXPECT_FALSE(flow.DSRSensitivity());
  EXPECT_FALSE(flow.TxContinueOnXoff());
  EXPECT_EQ(flow.XonChar(), 17);
  EXPECT_EQ(flow.XoffChar(), 19);
  EXPECT_EQ(flow.FlowControl(), TFlowControl::fcNone);

  // A read interval of -1 with zero read totals and write limits of 100 and 1000; the SerialLine
  // write tests use the same values.
  EXPECT_EQ(port.Timeouts().ReadInterval(), -1);
  EXPECT_EQ(port.Timeouts().ReadTotalMultiplier(), 0);
  EXPECT_EQ(port.Timeouts().ReadTotalConstant(), 0);
  EXPECT_EQ(port.Timeouts().WriteTotalMultiplier(), 100);
  EXPECT_EQ(port.Timeouts().WriteTotalConstant(), 1000);
  EXPECT_EQ(port.Buffer().InputSize(), 1024);
  EXPECT_EQ(port.Buffer().OutputSize(), 1024);

  // The event handlers start empty, so they test false.
  EXPECT_FALSE(port.OnAfterOpen);
  EXPECT_FALSE(port.OnRxChar);
  EXPECT_FALSE(port.OnError);
}

TEST(ComPortSettingsTest, GroupsPointBackToTheirPort) {
  TComPort port;
  // Each group hands back the port that owns it.
  EXPECT_EQ(port.Parity().ComPort(), &port);
  EXPECT_EQ(port.FlowControl().ComPort(), &port);
  EXPECT_EQ(port.Timeouts().ComPort(), &port);
  EXPECT_EQ(port.Buffer().ComPort(), &port);
  // A group built on its own belongs to no port.
  EXPECT_EQ(TComParity().ComPort(), nullptr);
}

TEST(FlowControlPresetTest, ReadsThePresetTheFourSettingsAmountTo) {
  struct Case {
    TRTSFlowControl rts;
    bool cts;
    bool xon_in;
    bool xon_out;
    TFlowControl expected;
  };
  using R = TRTSFlowControl;
  using F = TFlowControl;
  // Each preset is one exact combination: hardware is RTS handshake with CTS on and no XON/XOFF;
  // software is XON/XOFF in both directions with RTS disabled and CTS off; none is everything off.
  // Every case here that differs from all three in one setting or more reads as fcCustom.
  const Case cases[] = {
      {R::rtsHandshake, true, false, false, F::fcHardware},
      {R::rtsDisable, false, true, true, F::fcSoftware},
      {R::rtsDisable, false, false, false, F::fcNone},
      {R::rtsHandshake, false, false, false, F::fcCustom},  // RTS without CTS
      {R::rtsEnable, true, false, false, F::fcCustom},
      {R::rtsDisable, true, false, false, F::fcCustom},
      {R::rtsDisable, false, true, false, F::fcCustom},  // one direction only
      {R::rtsDisable, false, false, true, F::fcCustom},
      {R::rtsEnable, false, false, false, F::fcCustom},
      {R::rtsHandshake, true, true, true, F::fcCustom},
  };
  for (const Case& c : cases) {
    // A fresh group for each case, so no setting carries over from the previous case.
    TComFlowControl flow;
    flow.SetControlRTS(c.rts);
    flow.SetOutCTSFlow(c.cts);
    flow.SetXonXoffIn(c.xon_in);
    flow.SetXonXoffOut(c.xon_out);
    EXPECT_EQ(flow.FlowControl(), c.expected)
        << static_cast<int>(c.rts) << c.cts << c.xon_in << c.xon_out;
  }
}

TEST(FlowControlPresetTest, DtrAndDsrPlayNoPartInThePreset) {
  TComFlowControl flow;
  flow.SetFlowControl(TFlowControl::fcHardware);
  EXPECT_EQ(flow.FlowControl(), TFlowControl::fcHardware);
  // DTR handshake, DSR flow and DSR sensitivity leave the preset at fcHardware; turning XON/XOFF
  // out on does not.
  flow.SetControlDTR(TDTRFlowControl::dtrHandshake);
  flow.SetOutDSRFlow(true);
  flow.SetDSRSensitivity(true);
  EXPECT_EQ(flow.FlowControl(), TFlowControl::fcHardware);
  flow.SetXonXoffOut(true);
  EXPECT_EQ(flow.FlowControl(), TFlowControl::fcCustom);
}

TEST(FlowControlPresetTest, WritingAPresetClearsTheOtherPresetsSettings) {
  TComFlowControl flow;
  flow.SetFlowControl(TFlowControl::fcSoftware);
  EXPECT_TRUE(flow.XonXoffIn());
  EXPECT_TRUE(flow.XonXoffOut());
  EXPECT_EQ(flow.FlowControl(), TFlowControl::fcSoftware);

  // Switching to hardware turns off both software settings and sets CTS flow with RTS handshake.
  flow.SetFlowControl(TFlowControl::fcHardware);
  EXPECT_FALSE(flow.XonXoffIn());
  EXPECT_FALSE(flow.XonXoffOut());
  EXPECT_TRUE(flow.OutCTSFlow());
  EXPECT_EQ(flow.ControlRTS(), TRTSFlowControl::rtsHandshake);

  flow.SetControlDTR(TDTRFlowControl::dtrEnable);
  flow.SetOutDSRFlow(true);
  // fcNone clears the hardware settings as well, but leaves DTR and DSR, set just above, as they
  // were.
  flow.SetFlowControl(TFlowControl::fcNone);
  EXPECT_FALSE(flow.OutCTSFlow());
  EXPECT_EQ(flow.ControlRTS(), TRTSFlowControl::rtsDisable);
  EXPECT_EQ(flow.FlowControl(), TFlowControl::fcNone);
  // Outside the preset: untouched.
  EXPECT_EQ(flow.ControlDTR(), TDTRFlowControl::dtrEnable);
  EXPECT_TRUE(flow.OutDSRFlow());
}

TEST(FlowControlPresetTest, WritingCustomChangesNothing) {
  TComFlowControl flow;
  flow.SetControlRTS(TRTSFlowControl::rtsToggle);
  flow.SetXonXoffIn(true);
  // Setting fcCustom keeps RTS toggle and the one-direction XON/XOFF exactly as they were.
  flow.SetFlowControl(TFlowControl::fcCustom);
  EXPECT_EQ(flow.ControlRTS(), TRTSFlowControl::rtsToggle);
  EXPECT_TRUE(flow.XonXoffIn());
  EXPECT_FALSE(flow.XonXoffOut());
}

TEST(ComBufferTest, PositiveOddSizesAreStoredOneLess) {
  struct Case {
    std::int32_t requested;
    std::int32_t stored;
  };
  // Odd positive values lose one: 4095 gives 4094, 1 gives 0, and the largest int32, 2147483647,
  // gives 2147483646 without overflow. Even values, zero and negative values, odd or not, are
  // stored as given.
  const Case cases[] = {{4095, 4094}, {1025, 1024}, {1, 0},   {2, 2},
                        {0, 0},       {-3, -3},     {-4, -4}, {2147483647, 2147483646}};
  for (const Case& c : cases) {
    TComBuffer buffer;
    buffer.SetInputSize(c.requested);
    // The output size follows the same rule as the input size.
    buffer.SetOutputSize(c.requested);
    EXPECT_EQ(buffer.InputSize(), c.stored) << c.requested;
    EXPECT_EQ(buffer.OutputSize(), c.stored) << c.requested;
  }
}

TEST(GroupAssignTest, CopiesEveryValueButNotThePort) {
  TComPort port;
  TComFlowControl flow;
  flow.SetOutCTSFlow(true);
  flow.SetOutDSRFlow(true);
  flow.SetControlDTR(TDTRFlowControl::dtrHandshake);
  flow.SetControlRTS(TRTSFlowControl::rtsToggle);
  flow.SetXonXoffOut(true);
  flow.SetXonXoffIn(true);
  flow.SetDSRSensitivity(true);
  flow.SetTxContinueOnXoff(true);
  flow.SetXonChar('a');
  flow.SetXoffChar('b');
  // Assign copies all ten values set above, while ComPort still names the receiving port.
  port.FlowControl().Assign(flow);
  const TComFlowControl& got = port.FlowControl();
  EXPECT_EQ(got.ComPort(), &port);
  EXPECT_TRUE(got.OutCTSFlow());
  EXPECT_TRUE(got.OutDSRFlow());
  EXPECT_EQ(got.ControlDTR(), TDTRFlowControl::dtrHandshake);
  EXPECT_EQ(got.ControlRTS(), TRTSFlowControl::rtsToggle);
  EXPECT_TRUE(got.XonXoffOut());
  EXPECT_TRUE(got.XonXoffIn());
  EXPECT_TRUE(got.DSRSensitivity());
  EXPECT_TRUE(got.TxContinueOnXoff());
  EXPECT_EQ(got.XonChar(), 'a');
  EXPECT_EQ(got.XoffChar(), 'b');

  TComParity parity;
  parity.SetBits(TParityBits::prMark);
  parity.SetCheck(true);
  parity.SetReplace(true);
  parity.SetReplaceChar('?');
  // SetParity, SetTimeouts and SetBuffer copy the given group's values into the port's own group.
  port.SetParity(parity);
  EXPECT_EQ(port.Parity().Bits(), TParityBits::prMark);
  EXPECT_TRUE(port.Parity().Check());
  EXPECT_TRUE(port.Parity().Replace());
  EXPECT_EQ(port.Parity().ReplaceChar(), '?');

  TComTimeouts timeouts;
  timeouts.SetReadInterval(1);
  timeouts.SetReadTotalMultiplier(2);
  timeouts.SetReadTotalConstant(3);
  timeouts.SetWriteTotalMultiplier(4);
  timeouts.SetWriteTotalConstant(5);
  port.SetTimeouts(timeouts);
  EXPECT_EQ(port.Timeouts().ReadInterval(), 1);
  EXPECT_EQ(port.Timeouts().ReadTotalMultiplier(), 2);
  EXPECT_EQ(port.Timeouts().ReadTotalConstant(), 3);
  EXPECT_EQ(port.Timeouts().WriteTotalMultiplier(), 4);
  EXPECT_EQ(port.Timeouts().WriteTotalConstant(), 5);

  TComBuffer buffer;
  buffer.SetInputSize(64);
  buffer.SetOutputSize(32);
  // 64 and 32 are even, so they are stored unchanged.
  port.SetBuffer(buffer);
  EXPECT_EQ(port.Buffer().InputSize(), 64);
  EXPECT_EQ(port.Buffer().OutputSize(), 32);
}

}  // namespace
}  // namespace vornalite::serial
