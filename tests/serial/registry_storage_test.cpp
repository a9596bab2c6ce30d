/*
 * Checks how a TComPort writes its settings to a file-backed registry key and reads them back.
 * Each test gets a fresh temporary directory, a key on a file in it and a port named ComPort1. A
 * test either stores and then rereads through a second key on the same path, or writes raw values
 * to the key and loads them. The tests pin down which values are strings and which are integers,
 * that a full store and load reproduces every setting, the fallbacks for missing texts, and that a
 * load stops at its first failing value with the earlier ones already applied.
 */
#include <gtest/gtest.h>

#include <string>

#include "main_window_settings.h"
#include "serial/com_port.h"
#include "settings/file_registry_key.h"
#include "storage_test_support.h"
#include "support/temp_dir.h"

namespace vornalite::serial {
namespace {

class RegistryStorageTest : public ::testing::Test {
 protected:
  // Runs a load and returns the text of the ERegistryError it throws, or "no error" when it
  // returns; other exception types escape and fail the test.
  std::string LoadError() {
    try {
      port.LoadFromRegistry(key);
    } catch (const settings::ERegistryError& error) {
      return error.what();
    }
    return "no error";
  }

  test::TempDir dir;
  // Declared after dir because members are built in declaration order, so the directory exists
  // before the key names a file in it.
  settings::FileRegistryKey key{dir.File("ComPort1.reg")};
  TComPort port{"ComPort1"};
};

TEST_F(RegistryStorageTest, TextsAreStringValuesAndTheCustomRateAnInteger) {
  UseMainWindowSettings(port);
  port.SetBaudRate(TBaudRate::brCustom);
  port.SetCustomBaudRate(31250);
  port.StoreToRegistry(key);

  // A second key on the same path reads what reached the file, not what the storing object holds
  // in memory.
  const settings::FileRegistryKey reread(key.Path());
  EXPECT_EQ(reread.ReadString("Port"), "COM3");
  EXPECT_EQ(reread.ReadString("BaudRate"), "Custom");
  EXPECT_EQ(reread.ReadInteger("CustomBaudRate"), 31250);
  EXPECT_EQ(reread.ReadString("StopBits"), "1");
  EXPECT_EQ(reread.ReadString("DataBits"), "8");
  EXPECT_EQ(reread.ReadString("Parity"), "None");
  EXPECT_EQ(reread.ReadString("FlowControl"), "None");
  EXPECT_EQ(reread.ReadString("EventChar"), "");  // not selected: not written
}

TEST_F(RegistryStorageTest, EveryGroupSurvivesAStoreAndALoad) {
  port.SetStoredSettingGroups(kAllStoredSettings);
  port.SetPort("COM4");
  port.SetEventChar('\r');
  port.Parity().SetReplaceChar('?');
  port.Buffer().SetOutputSize(512);
  port.Timeouts().SetReadInterval(25);
  port.FlowControl().SetFlowControl(TFlowControl::fcHardware);
  port.FlowControl().SetControlDTR(TDTRFlowControl::dtrEnable);
  port.StoreToRegistry(key);

  TComPort loaded("Elsewhere");
  loaded.SetStoredSettingGroups(kAllStoredSettings);
  loaded.LoadFromRegistry(settings::FileRegistryKey(key.Path()));
  EXPECT_EQ(DescribeSettings(loaded), DescribeSettings(port));
}

TEST_F(RegistryStorageTest, MissingTextsReadAsEmptyAndGiveEachFallback) {
  port.SetPort("COM3");
  port.SetBaudRate(TBaudRate::br19200);
  port.SetStopBits(TStopBits::sbTwoStopBits);
  port.SetDataBits(TDataBits::dbSeven);
  port.Parity().SetBits(TParityBits::prOdd);
  port.FlowControl().SetFlowControl(TFlowControl::fcHardware);
  // The key holds no values at all, so every text reads as empty and most settings take their
  // fallback instead of keeping the values set above.
  port.LoadFromRegistry(key);
  EXPECT_EQ(port.Port(), "");
  EXPECT_EQ(port.BaudRate(), TBaudRate::br9600);
  EXPECT_EQ(port.StopBits(), TStopBits::sbOneStopBit);
  EXPECT_EQ(port.DataBits(), TDataBits::dbEight);
  EXPECT_EQ(port.Parity().Bits(), TParityBits::prNone);
  // The fallback preset, fcCustom, changes nothing.
  EXPECT_EQ(port.FlowControl().FlowControl(), TFlowControl::fcHardware);
}

TEST_F(RegistryStorageTest, AMissingIntegerFailsAndWhatCameBeforeItStaysLoaded) {
  key.WriteString("Port", "COM6");
  key.WriteString("BaudRate", "Custom");
  key.WriteString("StopBits", "2");
  // BaudRate "Custom" makes the load ask for the CustomBaudRate integer, which was never written.
  // The load throws there, after Port and BaudRate were applied but before StopBits, so StopBits
  // keeps its default despite the "2" in the key.
  EXPECT_EQ(LoadError(), "Failed to get data for 'CustomBaudRate'");
  EXPECT_EQ(port.Port(), "COM6");
  EXPECT_EQ(port.BaudRate(), TBaudRate::brCustom);
  EXPECT_EQ(port.StopBits(), TStopBits::sbOneStopBit);  // after the failure: untouched

  // With only the buffer group selected, the load fails at the first buffer value instead, and the
  // message names it with its group prefix.
  port.SetStoredSettingGroups({TStoredSetting::sgBuffer});
  EXPECT_EQ(LoadError(), "Failed to get data for 'Buffer.OutputSize'");
}

TEST_F(RegistryStorageTest, AValueOfTheOtherTypeFails) {
  port.SetStoredSettingGroups({TStoredSetting::sgBasic, TStoredSetting::sgTimeouts});
  key.WriteString("BaudRate", "Custom");
  // The rate is stored as a string, and the load refuses it with a type error instead of parsing
  // it.
  key.WriteString("CustomBaudRate", "31250");
  EXPECT_EQ(LoadError(), "Invalid data type for 'CustomBaudRate'");

  key.WriteInteger("Port", 3);
  EXPECT_EQ(LoadError(), "Invalid data type for 'Port'");
}

}  // namespace
}  // namespace vornalite::serial
