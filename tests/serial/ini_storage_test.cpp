/*
 * Checks how a port writes its settings into the INI section named after it and reads them back. A
 * port left at its default groups stores only the basic keys, and SetStoredSettingGroups adds the
 * others. LoadFromIni keeps a value whose key is missing or whose integer text does not parse, and
 * it reads the FlowControl preset before the group's single keys. The last test records which
 * apply hooks and opens are triggered by a load into an open port.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_window_settings.h"
#include "serial/com_error.h"
#include "serial/com_port.h"
#include "settings/simple_ini_file.h"
#include "storage_test_support.h"
#include "support/files.h"
#include "support/ports_directory.h"
#include "support/pty.h"
#include "support/temp_dir.h"

namespace vornalite::serial {
namespace {

class IniStorageTest : public ::testing::Test {
 protected:
  // A port named as the main window's, with a section of its own in a file.
  settings::SimpleIniFile IniWith(const std::string& section_lines) {
    // The section is always the fixture port's name, so the given lines become that port's
    // section.
    test::WriteFileBytes(path, "[ComPort1]\n" + section_lines);
    return settings::SimpleIniFile(path);
  }

  // This must stay above path: members initialize in declaration order, and path's initializer
  // calls dir.File.
  test::TempDir dir;
  std::string path = dir.File("settings.ini");
  TComPort port{"ComPort1"};
};

// Only the basic group is written, in the order Port, BaudRate, StopBits, DataBits, Parity,
// FlowControl.
TEST_F(IniStorageTest, TheMainWindowsPortStoresTheSixBasicKeysInOrder) {
  UseMainWindowSettings(port);
  settings::SimpleIniFile ini(path);
  port.StoreToIni(ini);
  EXPECT_EQ(test::ReadFileBytes(path),
            "[ComPort1]\nPort=COM3\nBaudRate=9600\nStopBits=1\nDataBits=8\nParity=None\n"
            "FlowControl=None\n");
}

// COM1 is a fresh port's name, and CustomBaudRate appears only because the rate is Custom.
TEST_F(IniStorageTest, ACustomRateAlsoStoresItsBitsPerSecondAfterTheRate) {
  port.SetBaudRate(TBaudRate::brCustom);
  port.SetCustomBaudRate(31250);
  settings::SimpleIniFile ini(path);
  port.StoreToIni(ini);
  EXPECT_EQ(test::ReadFileBytes(path),
            "[ComPort1]\nPort=COM1\nBaudRate=Custom\nCustomBaudRate=31250\nStopBits=1\n"
            "DataBits=8\nParity=None\nFlowControl=None\n");
}

TEST_F(IniStorageTest, StoringReplacesItsKeysAndLeavesEverythingElseAlone) {
  // The section header here is lowercase, yet after the store reread finds COM1 and the old
  // Buffer.InputSize together under ComPort1. So sections match without regard to case, and keys
  // the store does not write stay.
  test::WriteFileBytes(path,
                       "; kept comment\n[Other]\nPort=COM8\n\n[comport1]\nBuffer.InputSize=4096\n"
                       "PORT=COM9\n");
  settings::SimpleIniFile ini(path);
  port.StoreToIni(ini);

  settings::SimpleIniFile reread(path);
  EXPECT_EQ(reread.ReadString("ComPort1", "Port", "-"), "COM1");
  EXPECT_EQ(reread.ReadString("ComPort1", "Buffer.InputSize", "-"), "4096");
  EXPECT_EQ(reread.ReadString("Other", "Port", "-"), "COM8");
  EXPECT_NE(test::ReadFileBytes(path).find("; kept comment"), std::string::npos);
}

TEST_F(IniStorageTest, EveryGroupSurvivesAStoreAndALoad) {
  port.SetStoredSettingGroups(kAllStoredSettings);
  port.SetPort("COM7");
  port.SetBaudRate(TBaudRate::brCustom);
  port.SetCustomBaudRate(31250);
  port.SetStopBits(TStopBits::sbOne5StopBits);
  port.SetDataBits(TDataBits::dbSeven);
  port.SetEventChar(' ');  // stored as #32: a blank would be trimmed away
  port.SetDiscardNull(true);
  port.Parity().SetBits(TParityBits::prEven);
  port.Parity().SetCheck(true);
  port.Parity().SetReplace(true);
  port.Parity().SetReplaceChar('#');  // the comment sign of INI files
  port.Buffer().SetInputSize(4096);
  port.Buffer().SetOutputSize(2048);
  port.Timeouts().SetReadInterval(10);
  port.Timeouts().SetReadTotalMultiplier(20);
  port.Timeouts().SetReadTotalConstant(30);
  port.Timeouts().SetWriteTotalMultiplier(40);
  port.Timeouts().SetWriteTotalConstant(-50);
  port.FlowControl().SetControlRTS(TRTSFlowControl::rtsToggle);
  port.FlowControl().SetControlDTR(TDTRFlowControl::dtrHandshake);
  port.FlowControl().SetOutCTSFlow(true);
  port.FlowControl().SetOutDSRFlow(true);
  port.FlowControl().SetDSRSensitivity(true);
  port.FlowControl().SetTxContinueOnXoff(true);
  port.FlowControl().SetXonXoffIn(true);
  // Zero and 200 lie outside printable text, and the final comparison expects both back unchanged.
  port.FlowControl().SetXonChar('\0');
  port.FlowControl().SetXoffChar(static_cast<char>(200));
  {
    settings::SimpleIniFile ini(path);
    port.StoreToIni(ini);
  }

  // It has the same name and groups as port, so only the file can make the descriptions match.
  TComPort loaded("ComPort1");
  loaded.SetStoredSettingGroups(kAllStoredSettings);
  loaded.LoadFromIni(settings::SimpleIniFile(path));
  EXPECT_EQ(DescribeSettings(loaded), DescribeSettings(port));
}

TEST_F(IniStorageTest, AMissingKeyKeepsTheCurrentValue) {
  port.SetStoredSettingGroups(kAllStoredSettings);
  port.SetPort("COM5");
  port.FlowControl().SetOutDSRFlow(true);
  port.Buffer().SetInputSize(4096);
  // Only the DTR key is present, so Port, OutDSRFlow and InputSize must keep the values set above.
  port.LoadFromIni(IniWith("FlowControl.ControlDTR=Enable\n"));
  EXPECT_TRUE(port.FlowControl().OutDSRFlow());
  EXPECT_EQ(port.Port(), "COM5");
  EXPECT_EQ(port.Buffer().InputSize(), 4096);
  EXPECT_EQ(port.FlowControl().ControlDTR(), TDTRFlowControl::dtrEnable);
}

TEST_F(IniStorageTest, IntegersThatAreNotIntegersKeepTheCurrentValue) {
  port.SetStoredSettingGroups({TStoredSetting::sgBuffer, TStoredSetting::sgTimeouts});
  // "lots", the value past 32 bits and the trailing "ms" are rejected, leaving the defaults 1024,
  // 1024 and 1000; "+7" and "-3" parse.
  port.LoadFromIni(
      IniWith("Buffer.InputSize=lots\nBuffer.OutputSize=99999999999\nTimeouts.ReadInterval=+7\n"
              "Timeouts.WriteTotalConstant=12ms\nTimeouts.ReadTotalConstant=-3\n"));
  EXPECT_EQ(port.Buffer().InputSize(), 1024);
  EXPECT_EQ(port.Buffer().OutputSize(), 1024);
  EXPECT_EQ(port.Timeouts().ReadInterval(), 7);
  EXPECT_EQ(port.Timeouts().WriteTotalConstant(), 1000);
  EXPECT_EQ(port.Timeouts().ReadTotalConstant(), -3);
}

TEST_F(IniStorageTest, HardwareSetsTheHardwarePresetFromSoftware) {
  port.FlowControl().SetFlowControl(TFlowControl::fcSoftware);
  // The basic FlowControl key replaces the software preset: RTS handshake and CTS flow come on,
  // and both XON/XOFF directions go off.
  port.LoadFromIni(IniWith("FlowControl=Hardware\n"));
  const TComFlowControl& flow = port.FlowControl();
  EXPECT_EQ(flow.ControlRTS(), TRTSFlowControl::rtsHandshake);
  EXPECT_TRUE(flow.OutCTSFlow());
  EXPECT_FALSE(flow.XonXoffIn());
  EXPECT_FALSE(flow.XonXoffOut());
}

TEST_F(IniStorageTest, TheFlowControlGroupsSingleKeysWinOverThePreset) {
  port.SetStoredSettingGroups({TStoredSetting::sgBasic, TStoredSetting::sgFlowControl});
  // The preset is applied first, then the single keys; once they differ from it, the port reports
  // fcCustom.
  port.LoadFromIni(
      IniWith("FlowControl=Hardware\nFlowControl.ControlRTS=Enable\nFlowControl.XonXoffOut=Yes\n"));
  const TComFlowControl& flow = port.FlowControl();
  EXPECT_EQ(flow.ControlRTS(), TRTSFlowControl::rtsEnable);
  EXPECT_TRUE(flow.OutCTSFlow());  // from the preset, no key of its own
  EXPECT_TRUE(flow.XonXoffOut());
  EXPECT_EQ(flow.FlowControl(), TFlowControl::fcCustom);
}

TEST_F(IniStorageTest, BaudRateTextsAndTheCustomRate) {
  struct Case {
    const char* lines;
    TBaudRate rate;
    std::int32_t custom;
  };
  // Each case starts from br19200 and a custom 4800, which tells kept values from defaults.
  // Unknown text such as 57.6k gives br9600, Custom matches in any case, and CustomBaudRate
  // without a Custom rate is ignored.
  const Case cases[] = {
      {"BaudRate=57600\n", TBaudRate::br57600, 4800},
      {"BaudRate=57.6k\n", TBaudRate::br9600, 4800},
      {"BaudRate=custom\nCustomBaudRate=31250\n", TBaudRate::brCustom, 31250},
      // Not the current custom rate: a missing one reads as 9600.
      {"BaudRate=Custom\n", TBaudRate::brCustom, 9600},
      {"CustomBaudRate=31250\n", TBaudRate::br19200, 4800},
  };
  for (const Case& c : cases) {
    TComPort loaded("ComPort1");
    loaded.SetBaudRate(TBaudRate::br19200);
    loaded.SetCustomBaudRate(4800);
    loaded.LoadFromIni(IniWith(c.lines));
    EXPECT_EQ(loaded.BaudRate(), c.rate) << c.lines;
    EXPECT_EQ(loaded.CustomBaudRate(), c.custom) << c.lines;
  }
}

// Records what reaches the device, as the change rules decide it.
class RecordingPort : public TComPort {
 public:
  using TComPort::TComPort;
  std::vector<std::string> calls;

  // These replace the hooks that write to the device, so only opens and closes touch the pseudo
  // terminals.
  void ApplyLineSettings() override { Note("line"); }
  void ApplyTimeoutSettings() override { Note("timeouts"); }
  void ApplyQueueSizes() override { Note("queues"); }

 protected:
  void OpenDevice() override {
    // Port() at this moment names the device being opened.
    calls.push_back("open " + Port());
    TComPort::OpenDevice();
  }
  void CloseDevice() override {
    calls.push_back("close");
    TComPort::CloseDevice();
  }

 private:
  // A hook that runs while CanApply() is false leaves no entry.
  void Note(const char* what) {
    if (CanApply()) {
      calls.emplace_back(what);
    }
  }
};

TEST_F(IniStorageTest, LoadingIntoAnOpenPortAppliesValueByValueAndReopensOnANewName) {
  test::PtyPair com1;
  test::PtyPair com2;
  test::PortsDirectory ports;
  // Both names must lead to pseudo terminals, because the port opens on its default COM1 and the
  // load moves it to COM2.
  ports.Link("COM1", com1.slave_path());
  ports.Link("COM2", com2.slave_path());
  RecordingPort open_port("ComPort1");
  open_port.SetStoredSettingGroups(kAllStoredSettings);
  open_port.OpenPort();
  open_port.calls.clear();

  open_port.LoadFromIni(
      IniWith("Port=COM2\nBaudRate=19200\nStopBits=2\nFlowControl=Custom\nBuffer.InputSize=2048\n"
              "Buffer.OutputSize=2048\nTimeouts.ReadInterval=5\n"));
  EXPECT_TRUE(open_port.Connected());
  // Port comes first, and its reopen applies queues, line and timeouts. Each later key then
  // applies its own group once, in the loader's order rather than the file's, so OutputSize comes
  // before InputSize.
  EXPECT_EQ(open_port.calls,
            (std::vector<std::string>{"close", "open COM2", "queues", "line", "timeouts",
                                      "line",         // BaudRate
                                      "line",         // StopBits
                                      "line",         // the preset, even when unchanged
                                      "queues",       // OutputSize
                                      "queues",       // InputSize
                                      "timeouts"}));  // ReadInterval
}

}  // namespace
}  // namespace vornalite::serial
