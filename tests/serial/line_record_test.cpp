/*
 * Checks, field by field, the record BuildLineSettings derives from a port and the one
 * BuildLineTimeouts derives from its timeouts. Each test starts from a freshly constructed port,
 * changes a few settings and compares rates, flag bits, XON/XOFF limits, frame codes and
 * characters. Signed settings reach the unsigned fields as their bit patterns.
 */
#include <gtest/gtest.h>

#include <functional>

#include "main_window_settings.h"
#include "serial/com_line_settings.h"
#include "serial/com_port.h"

namespace vornalite::serial {
namespace {

TEST(LineRecordTest, MainWindowSettingsGiveTheKnownRecord) {
  TComPort port;
  UseMainWindowSettings(port);
  LineSettings expected;
  expected.baud_rate = 9600;
  // Bit 0x0001 is set for every port, as the next test also expects.
  expected.flags = 0x0001;
  // 256 is a quarter of the default input queue of 1024.
  expected.xon_limit = 256;
  expected.xoff_limit = 256;
  expected.byte_size = 8;
  expected.parity = 0;
  expected.stop_bits = 0;
  expected.xon_char = 17;
  expected.xoff_char = 19;
  expected.error_char = 0;
  expected.eof_char = 0;
  expected.event_char = 0;
  EXPECT_EQ(BuildLineSettings(port), expected);
}

TEST(LineRecordTest, EachSettingSetsItsOwnFlagBits) {
  struct Case {
    const char* name;
    std::function<void(TCustomComPort&)> set;
    std::uint32_t flags;
  };
  using D = TDTRFlowControl;
  using R = TRTSFlowControl;
  // Each case adds its bits to the 0x0001 that every port has. DTR and RTS take two bits each, and
  // rtsToggle sets both. The bit 0x0400 also needs the parity check. The hardware preset is
  // rtsHandshake plus OutCTSFlow, and the software preset is both XON/XOFF directions.
  const Case cases[] = {
      {"Check", [](auto& p) { p.Parity().SetCheck(true); }, 0x0002},
      {"OutCTSFlow", [](auto& p) { p.FlowControl().SetOutCTSFlow(true); }, 0x0004},
      {"OutDSRFlow", [](auto& p) { p.FlowControl().SetOutDSRFlow(true); }, 0x0008},
      {"dtrEnable", [](auto& p) { p.FlowControl().SetControlDTR(D::dtrEnable); }, 0x0010},
      {"dtrHandshake", [](auto& p) { p.FlowControl().SetControlDTR(D::dtrHandshake); }, 0x0020},
      {"DSRSensitivity", [](auto& p) { p.FlowControl().SetDSRSensitivity(true); }, 0x0040},
      {"TxContinueOnXoff", [](auto& p) { p.FlowControl().SetTxContinueOnXoff(true); }, 0x0080},
      {"XonXoffOut", [](auto& p) { p.FlowControl().SetXonXoffOut(true); }, 0x0100},
      {"XonXoffIn", [](auto& p) { p.FlowControl().SetXonXoffIn(true); }, 0x0200},
      {"Check+Replace",
       [](auto& p) {
         p.Parity().SetCheck(true);
         p.Parity().SetReplace(true);
       },
       0x0402},
      {"Replace alone", [](auto& p) { p.Parity().SetReplace(true); }, 0x0000},
      {"DiscardNull", [](auto& p) { p.SetDiscardNull(true); }, 0x0800},
      {"rtsEnable", [](auto& p) { p.FlowControl().SetControlRTS(R::rtsEnable); }, 0x1000},
      {"rtsHandshake", [](auto& p) { p.FlowControl().SetControlRTS(R::rtsHandshake); }, 0x2000},
      {"rtsToggle", [](auto& p) { p.FlowControl().SetControlRTS(R::rtsToggle); }, 0x3000},
      {"fcHardware", [](auto& p) { p.FlowControl().SetFlowControl(TFlowControl::fcHardware); },
       0x2004},
      {"fcSoftware", [](auto& p) { p.FlowControl().SetFlowControl(TFlowControl::fcSoftware); },
       0x0300},
  };
  for (const Case& c : cases) {
    TComPort port;
    c.set(port);
    EXPECT_EQ(BuildLineSettings(port).flags, 0x0001u | c.flags) << c.name;
  }
}

TEST(LineRecordTest, ReplacementCharacterIsSentOnlyWhenParityIsCheckedAndReplaced) {
  TComPort port;
  port.Parity().SetReplaceChar('?');
  port.Parity().SetReplace(true);
  // Replace without Check still sends zero.
  EXPECT_EQ(BuildLineSettings(port).error_char, 0);
  port.Parity().SetCheck(true);
  EXPECT_EQ(BuildLineSettings(port).error_char, '?');
}

TEST(LineRecordTest, CustomRateIsSentUnchangedAndIgnoredOtherwise) {
  TComPort port;
  port.SetCustomBaudRate(31250);
  // The custom rate is ignored until the rate is brCustom.
  EXPECT_EQ(BuildLineSettings(port).baud_rate, 9600u);
  port.SetBaudRate(TBaudRate::brCustom);
  EXPECT_EQ(BuildLineSettings(port).baud_rate, 31250u);
  port.SetCustomBaudRate(-1);
  // -1 passes through as its unsigned bit pattern.
  EXPECT_EQ(BuildLineSettings(port).baud_rate, 0xFFFFFFFFu);
}

TEST(LineRecordTest, EveryNamedRateIsItsNumber) {
  const std::uint32_t rates[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                 19200, 38400, 56000, 57600, 115200, 128000, 256000};
  TComPort port;
  // Enumerators 1 to 15 are the named rates in ascending order, so enumerator i maps to rates[i -
  // 1].
  for (int i = 1; i <= 15; ++i) {
    port.SetBaudRate(static_cast<TBaudRate>(i));
    EXPECT_EQ(BuildLineSettings(port).baud_rate, rates[i - 1]);
  }
}

TEST(LineRecordTest, XonXoffLimitsAreAQuarterOfTheInputQueueInSixteenBits) {
  struct Case {
    std::int32_t input_size;
    std::uint16_t limit;
  };
  // The limit is input_size / 4 kept in 16 bits: 262144 gives 65536, which wraps to 0; 262148
  // gives 65537, so 1; 2 gives 0; and -8 gives -2, so 0xFFFE.
  const Case cases[] = {{1024, 256}, {4096, 1024}, {262144, 0}, {262148, 1}, {2, 0}, {-8, 0xFFFE}};
  for (const Case& c : cases) {
    TComPort port;
    port.Buffer().SetInputSize(c.input_size);
    const LineSettings s = BuildLineSettings(port);
    EXPECT_EQ(s.xon_limit, c.limit) << c.input_size;
    EXPECT_EQ(s.xoff_limit, c.limit) << c.input_size;
  }
}

TEST(LineRecordTest, FrameAndCharactersCarryTheirCodes) {
  TComPort port;
  port.SetDataBits(TDataBits::dbFive);
  port.Parity().SetBits(TParityBits::prSpace);
  port.SetStopBits(TStopBits::sbOne5StopBits);
  port.SetEventChar('\n');
  port.FlowControl().SetXonChar('Q');
  port.FlowControl().SetXoffChar('S');
  const LineSettings s = BuildLineSettings(port);
  EXPECT_EQ(s.byte_size, 5);
  // prSpace is coded 4 and 1.5 stop bits is coded 1; eof_char stays 0 because none of the settings
  // here touches it.
  EXPECT_EQ(s.parity, 4);
  EXPECT_EQ(s.stop_bits, 1);
  EXPECT_EQ(s.event_char, '\n');
  EXPECT_EQ(s.xon_char, 'Q');
  EXPECT_EQ(s.xoff_char, 'S');
  EXPECT_EQ(s.eof_char, 0);
}

TEST(LineRecordTest, TimeoutsAreTheBitPatternsOfTheSettings) {
  TComPort port;
  // The read interval arrives as 0xFFFFFFFF, and the default write constant is 1000.
  EXPECT_EQ(BuildLineTimeouts(port.Timeouts()), (LineTimeouts{0xFFFFFFFFu, 0, 0, 100, 1000}));
  port.Timeouts().SetWriteTotalConstant(-2);
  // -2 reaches the record as 0xFFFFFFFE.
  EXPECT_EQ(BuildLineTimeouts(port.Timeouts()).write_total_constant, 0xFFFFFFFEu);
}

}  // namespace
}  // namespace vornalite::serial
