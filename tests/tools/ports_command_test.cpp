// "vornalite-tool ports" on a fake machine: the COM names with what they lead
// to, then the devices found, as the window's port list shows them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run_tool.h"
#include "support/fake_serial_machine.h"
#include "support/ports_directory.h"
#include "support/temp_dir.h"

namespace vornalite::test {
namespace {

TEST(PortsCommandTest, ListsTheComNamesWithTheirDevicesThenTheFoundDevices) {
  FakeSerialMachine machine;
  PortsDirectory ports;
  // COM1 a link to the adapter's stable name, COM2 to a device that is gone.
  ports.Link("COM1", machine.Dev(std::string("serial/by-id/") + FakeSerialMachine::kFtdiById));
  ports.Link("COM2", machine.Dev("ttyUSB7"));
  TempDir dir;
  const ToolRun run = RunTool(
      dir.path(), "ports --sysfs '" + machine.SysRoot() + "' --dev '" + machine.DevRoot() + "'");
  ASSERT_EQ(run.status, 0) << run.out;

  const std::string by_id =
      machine.Dev(std::string("serial/by-id/") + FakeSerialMachine::kFtdiById);
  const std::string node = std::filesystem::canonical(machine.Dev("ttyUSB0")).string();
  const std::string pad(32 - 4, ' ');
  std::string expected =
      "COM1" + pad + ports.Entry("COM1") + " -> " + node + " (USB: FT232R USB UART (ttyUSB0))\n";
  for (int n = 2; n <= 12; ++n)
    expected += "COM" + std::to_string(n) + "\n";
  expected += "USB: 2341:0043 (ttyACM0)        " + machine.Dev("ttyACM0") + "\n";
  expected += "Serial: ttyS0                   " + machine.Dev("ttyS0") + "\n";
  expected += "USB: FT232R USB UART (ttyUSB0)  " + by_id + "\n";
  EXPECT_EQ(run.out, expected);
}

TEST(PortsCommandTest, SaysSoWhenItFindsNoDevice) {
  TempDir empty;
  const ToolRun run = RunTool(
      empty.path(), "ports --sysfs '" + empty.File("sys") + "' --dev '" + empty.File("dev") + "'");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("COM12\nNo serial devices found.\n"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace vornalite::test
