// The main window's port list with devices found in a fake sysfs tree, a
// pseudo-terminal standing in for the USB adapter, and the port chosen kept
// for the next start.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <memory>

#include "app/main_form.h"
#include "app/port_list.h"
#include "app/remembered_choices.h"
#include "scripted_dialogs.h"
#include "serial/com_port.h"
#include "support/channel_db.h"
#include "support/fake_serial_machine.h"
#include "support/pty.h"
#include "support/temp_dir.h"
#include "upload/stream.h"
#include "window_parts.h"

namespace vornalite::test {
namespace {

using namespace std::chrono_literals;

class PortListTest : public ::testing::Test {
 protected:
  PortListTest() {
    MakeChannelDb(dir_.File("Vornalite.mdb"),
                  "INSERT INTO Satalites (ID, Name) VALUES (1, 'Hotbird');"
                  "INSERT INTO Transponders VALUES (1, 1, 'Rai', 10992, 'Ver', 27500);");
    machine_.LinkNode("ttyUSB0", adapter_.slave_path());
  }

  // A window as the program starts it, looking for devices in the fake tree.
  std::unique_ptr<app::TForm1> StartWindow() {
    auto form = std::make_unique<app::TForm1>();
    form->show();
    List(*form).SetDiscoveryRoots({machine_.SysRoot(), machine_.DevRoot()});
    return form;
  }
  static app::PortList& List(app::TForm1& form) {
    return *NamedChild<app::PortList>(form, "cmbComports");
  }
  // The user opens the list and picks the entry of that label.
  static void Choose(app::TForm1& form, const QString& label) {
    app::PortList& list = List(form);
    list.showPopup();
    const int index = list.findText(label);
    ASSERT_GE(index, 0) << label.toStdString();
    list.setCurrentIndex(index);
    list.hidePopup();
  }
  // What the adapter received, as long as units keep coming.
  std::string Received(std::size_t count) {
    std::string bytes;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (bytes.size() < count && std::chrono::steady_clock::now() < deadline) {
      QCoreApplication::processEvents();
      bytes += adapter_.ReadMaster(count - bytes.size(), 50ms);
    }
    return bytes;
  }

  std::string ById() const {
    return machine_.Dev(std::string("serial/by-id/") + FakeSerialMachine::kFtdiById);
  }

  TempDir dir_;
  ScopedChdir in_dir_{dir_.path()};
  FakeSerialMachine machine_;
  PtyPair adapter_;
  ScriptedDialogs dialogs_;
};

TEST_F(PortListTest, ListsTheComNamesThenTheDevicesFoundWhenItOpens) {
  auto form = StartWindow();
  app::PortList& list = List(*form);
  // Nothing is looked for until the list opens.
  ASSERT_EQ(list.count(), 12);
  list.showPopup();
  list.hidePopup();
  ASSERT_EQ(list.count(), 15);
  EXPECT_EQ(list.itemText(0), "COM1");
  EXPECT_EQ(list.itemText(11), "COM12");
  EXPECT_EQ(list.itemText(12), "USB: 2341:0043 (ttyACM0)");
  EXPECT_EQ(list.itemText(13), "Serial: ttyS0");
  EXPECT_EQ(list.itemText(14), "USB: FT232R USB UART (ttyUSB0)");
  EXPECT_EQ(list.currentText(), "COM1");

  // Unplugged while the window runs: gone at the next opening.
  list.setCurrentIndex(12);
  std::filesystem::remove(machine_.Sys("class/tty/ttyACM0"));
  std::filesystem::remove(machine_.Dev("ttyACM0"));
  list.showPopup();
  list.hidePopup();
  ASSERT_EQ(list.count(), 15);
  EXPECT_EQ(list.itemText(12), "Serial: ttyS0");
  EXPECT_EQ(list.itemText(13), "USB: FT232R USB UART (ttyUSB0)");
  // The chosen device stays chosen, marked as absent.
  EXPECT_EQ(list.currentIndex(), 14);
  EXPECT_EQ(list.currentText().toStdString(), machine_.Dev("ttyACM0") + app::PortList::kAbsentMark);
  EXPECT_EQ(list.CurrentPortName(), machine_.Dev("ttyACM0"));
}

TEST_F(PortListTest, AFoundDeviceChosenIsOpenedByItsByIdLinkAndTakesTheList) {
  auto form = StartWindow();
  Choose(*form, "USB: FT232R USB UART (ttyUSB0)");
  ClickButton(*form, "btnConnect");
  ASSERT_TRUE(dialogs_.boxes.empty()) << dialogs_.boxes[0].text.toStdString();
  EXPECT_EQ(form->ComPort1().Port(), ById());
  EXPECT_TRUE(form->ComPort1().Connected());

  ClickButton(*form, "btnSend");
  std::string expected;
  for (const upload::Unit& unit :
       {upload::UploadPreamble, upload::EncodeSatelliteNameRecord("Hotbird"),
        upload::EncodeTransponderRecord("Rai", "Ver", 10992, 27500)})
    expected.append(reinterpret_cast<const char*>(unit.data()), unit.size());
  EXPECT_EQ(Received(expected.size()), expected);
  EXPECT_TRUE(dialogs_.boxes.empty());
}

TEST_F(PortListTest, ThePortChosenAtConnectIsPreselectedAtTheNextStartButNotOpened) {
  {
    auto form = StartWindow();
    Choose(*form, "USB: FT232R USB UART (ttyUSB0)");
    ClickButton(*form, "btnConnect");
    ASSERT_TRUE(form->ComPort1().Connected());
    // Chosen but not confirmed with "Baglan": not kept.
    Choose(*form, "COM7");
  }
  auto form = StartWindow();
  app::PortList& list = List(*form);
  EXPECT_EQ(list.CurrentPortName(), ById());
  // Looked for at start in the machine's own tree, where the fake adapter is
  // not: shown by its path, present.
  EXPECT_EQ(list.currentText().toStdString(), ById());
  EXPECT_FALSE(form->ComPort1().Connected());
  EXPECT_EQ(form->ComPort1().Port(), "COM3");
  EXPECT_EQ(adapter_.ReadMaster(1, 100ms), "");
  // Opening the list names it as a found device, still chosen.
  list.showPopup();
  list.hidePopup();
  EXPECT_EQ(list.currentText(), "USB: FT232R USB UART (ttyUSB0)");
  EXPECT_EQ(list.CurrentPortName(), ById());

  ClickButton(*form, "btnConnect");
  EXPECT_TRUE(form->ComPort1().Connected());
  EXPECT_EQ(form->ComPort1().Port(), ById());
}

TEST_F(PortListTest, ARememberedPortComesBackAsItWasKept) {
  struct Case {
    std::string kept;
    std::string shown;
  };
  const std::string gone = dir_.File("serial/by-id/usb-unplugged");
  for (const Case& c : {Case{"COM5", "COM5"}, Case{gone, gone + app::PortList::kAbsentMark},
                        Case{"LPT1", "COM1"}}) {
    SCOPED_TRACE(c.kept);
    app::RememberedChoices::SetPortName(c.kept);
    auto form = StartWindow();
    EXPECT_EQ(List(*form).currentText().toStdString(), c.shown);
    EXPECT_FALSE(form->ComPort1().Connected());
  }
}

TEST_F(PortListTest, AnAbsentRememberedDeviceFailsToOpenAsAnyMissingDevice) {
  const std::string gone = dir_.File("serial/by-id/usb-unplugged");
  app::RememberedChoices::SetPortName(gone);
  auto form = StartWindow();
  ClickButton(*form, "btnConnect");
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].text, "Unable to open com port (win error code: 2)");
  EXPECT_EQ(form->ComPort1().Port(), gone);
  EXPECT_EQ(app::RememberedChoices::PortName(), gone);
}

}  // namespace
}  // namespace vornalite::test
