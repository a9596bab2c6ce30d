// "Gönder" first checks the list: with findings the check window lists them
// and only "Yine de gönder" sends; a clean list goes out without a question.
// A real database file, a pseudo-terminal as the device, the window's
// question answered through the dialog seam.
#include "app/send_check_window.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "app/main_form.h"
#include "db/db_query.h"
#include "scripted_dialogs.h"
#include "support/channel_db.h"
#include "support/ports_directory.h"
#include "support/pty.h"
#include "support/temp_dir.h"
#include "window_parts.h"

namespace vornalite::test {
namespace {

using namespace std::chrono_literals;

// Every kind of finding: names too long or outside the code page, numbers
// empty or outside the grid's limits, a lower-case polarisation, a duplicate,
// a transponder without satellite and a satellite without transponders.
constexpr const char* kFaultyRows =
    "INSERT INTO Satalites (ID, Name) VALUES (1, 'Türksat'), (2, 'Seventeen chars!!'),"
    "(3, 'Kar ☃'), (4, 'Boş');"
    "INSERT INTO Transponders VALUES (1, 1, 'Empty', NULL, 'Ver', 27500),"
    "(1, 2, 'Far', 70000, 'Ver', 999), (1, 3, 'Lower', 12000, 'hor', 27500),"
    "(1, 4, 'Twin', 12000, 'hor', 27500), (2, 1, 'ABCDEFGHIJK', 12000, 'Ver', 27500),"
    "(3, 1, 'Ğ ✓', 12000, 'Ver', 27500), (9, 1, 'Lost', 12000, 'Ver', 27500);";
constexpr std::size_t kFaultyUnits = 1 + 4 + 7;

constexpr const char* kCleanRows =
    "INSERT INTO Satalites (ID, Name) VALUES (1, 'Türksat');"
    "INSERT INTO Transponders VALUES (1, 1, 'TRT', 11054, 'Ver', 30000);";

class SendCheckTest : public ::testing::Test {
 protected:
  void Open(const char* rows) {
    MakeChannelDb(dir_.File("Vornalite.mdb"), rows);
    ports_.Link("COM1", device_.slave_path());
    form_ = std::make_unique<app::TForm1>();
    form_->show();
    ClickButton(*form_, "btnConnect");
    ASSERT_TRUE(form_->ComPort1().Connected());
  }
  // "Gönder" returns once the last unit is written, so it is there to read.
  std::string Received(std::size_t units) {
    return device_.ReadMaster(units == 0 ? 1 : 16 * units, units == 0 ? 200ms : 3000ms);
  }

  PortsDirectory ports_;
  PtyPair device_;
  TempDir dir_;
  ScopedChdir in_dir_{dir_.path()};
  ScriptedDialogs dialogs_;
  std::unique_ptr<app::TForm1> form_;
};

TEST_F(SendCheckTest, VazgecListsEveryFindingAndSendsNothing) {
  Open(kFaultyRows);
  db::DbQuery& transponders = form_->Session().Transponders();
  transponders.MoveToRow(2);
  ClickButton(*form_, "btnSend");  // unanswered: Vazgeç

  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].kind, "send-check");
  const QStringList lines = dialogs_.boxes[0].text.split('\n');
  EXPECT_EQ(lines.size(), 12) << dialogs_.boxes[0].text.toStdString();
  for (const char* kind :
       {"Seventeen chars!! |  | name longer than 16 characters: cut | \"Seventeen chars!\"",
        "Kar ☃ |  | name holds characters that Windows-1254 lacks: sent as ? | \"Kar ?\"",
        "Boş |  | satellite without transponders | \"Boş\"",
        "Türksat | 1: Empty | frequency empty | \"Empty\" Ver 0 MHz 27500 kS/s",
        "Türksat | 2: Far | frequency 70000 outside 10000 to 13000 MHz",
        "Türksat | 2: Far | symbol rate 999 outside 1000 to 45000 kS/s",
        "Türksat | 3: Lower | polarisation \"hor\" is neither \"Ver\" nor \"Hor\" | \"Lower\" Ver",
        "Türksat | 4: Twin | duplicate", "Seventeen chars!! | 5: ABCDEFGHIJK | name longer than 10",
        "Kar ☃ | 6: Ğ ✓ | name holds characters that Windows-1254 lacks: sent as ? | \"Ğ ?\"",
        "SatID 9 (no satellite) | 7: Lost | its satellite does not exist"}) {
    EXPECT_TRUE(dialogs_.boxes[0].text.contains(QString::fromUtf8(kind))) << kind;
  }
  EXPECT_FALSE(form_->Sending()) << "Vazgeç must send nothing";
  EXPECT_EQ(Received(0), "") << "Vazgeç must send nothing";
  EXPECT_EQ(transponders.CurrentIndex(), 2u) << "the grid keeps its row";
  EXPECT_EQ(transponders.SuspendCount(), 0);

  dialogs_.Answer(true);  // Yine de gönder
  ClickButton(*form_, "btnSend");
  EXPECT_EQ(dialogs_.boxes.size(), 2u);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form_->Sending(); }, 20000));
  const std::string sent = Received(kFaultyUnits);
  ASSERT_EQ(sent.size(), 16 * kFaultyUnits);
  EXPECT_EQ(sent.substr(0, 16), "UUUUUUUUUUUUUZRV");
}

TEST_F(SendCheckTest, ACleanListIsSentWithoutAQuestion) {
  Open(kCleanRows);
  ClickButton(*form_, "btnSend");
  EXPECT_TRUE(dialogs_.boxes.empty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form_->Sending(); }, 20000));
  EXPECT_EQ(Received(3).size(), 16u * 3);
}

// The real window, shown without waiting: its columns, its buttons, and
// Esc and Enter both giving up the send.
TEST(SendCheckWindowTest, ListsTheLinesAndOnlyYineDeGonderSends) {
  const std::vector<app::SendCheckLine> lines = {
      {"Türksat", "3: Lower", "polarisation", "\"Lower\" Ver"}, {"Boş", "", "empty", "\"Boş\""}};
  for (const int key : {int{Qt::Key_Escape}, int{Qt::Key_Return}, 0}) {
    app::SendCheckWindow window(lines);
    window.show();
    auto* table = NamedChild<QTreeWidget>(window, "Findings");
    ASSERT_EQ(table->topLevelItemCount(), 2);
    EXPECT_EQ(table->headerItem()->text(1), QString::fromUtf8("Satır"));
    EXPECT_EQ(table->headerItem()->text(3), QString::fromUtf8("Gönderilecek"));
    EXPECT_EQ(table->topLevelItem(0)->text(2), "polarisation");
    EXPECT_EQ(NamedChild<QPushButton>(window, "btnSendAnyway")->text(),
              QString::fromUtf8("Yine de gönder"));
    auto* cancel = NamedChild<QPushButton>(window, "btnCancelSend");
    EXPECT_EQ(cancel->text(), QString::fromUtf8("Vazgeç"));
    EXPECT_TRUE(cancel->isDefault());
    if (key != 0) {
      QTest::keyClick(&window, static_cast<Qt::Key>(key));
      EXPECT_EQ(window.result(), QDialog::Rejected) << key;
    } else {
      ClickButton(window, "btnSendAnyway");
      EXPECT_EQ(window.result(), QDialog::Accepted);
    }
    EXPECT_FALSE(window.isVisible());
  }
}

}  // namespace
}  // namespace vornalite::test
