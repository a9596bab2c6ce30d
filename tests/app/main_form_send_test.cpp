// "Gönder" going out unit by unit while the window lives: what stays locked,
// how the user stops it, what closing does meanwhile, and the record that a
// complete send leaves beside the list.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "../tools/run_tool.h"
#include "app/main_form.h"
#include "db/db_query.h"
#include "grid/grid_view.h"
#include "scripted_dialogs.h"
#include "support/channel_db.h"
#include "support/files.h"
#include "support/ports_directory.h"
#include "support/pty.h"
#include "support/temp_dir.h"
#include "window_parts.h"

namespace vornalite::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// 2 satellites and 8 transponders: with the preamble 11 units, 1.1 s.
constexpr const char* kRows =
    "INSERT INTO Satalites (ID, Name) VALUES (1, 'Türksat'), (2, 'Hotbird');"
    "INSERT INTO Transponders VALUES (1, 1, 'TRT', 11054, 'Ver', 30000);"
    "INSERT INTO Transponders VALUES (1, 2, 'Şov TV', 11096, 'Hor', 30000);"
    "INSERT INTO Transponders VALUES (1, 3, 'TRT 2', 11100, 'Ver', 30000);"
    "INSERT INTO Transponders VALUES (1, 4, 'Kanal D', 11200, 'Hor', 27500);"
    "INSERT INTO Transponders VALUES (2, 1, 'Rai', 10992, 'Ver', 27500);"
    "INSERT INTO Transponders VALUES (2, 2, 'Rai 2', 11000, 'Hor', 27500);"
    "INSERT INTO Transponders VALUES (2, 3, 'Rai 3', 11010, 'Ver', 27500);"
    "INSERT INTO Transponders VALUES (2, 4, 'Rai 4', 11020, 'Hor', 27500);";
// The stream is taken as 16 bytes per unit, so a full send is 11 * 16 = 176 bytes; Received asks
// the pty for one byte more than that, 177, within 300 ms.
constexpr std::size_t kUnits = 11;

// Each test starts with the list saved in a temporary folder, COM1 linked to the pty's slave side,
// and the window shown and connected. Members are built in declaration order, so the pty, the port
// link, the folder and the change into it all exist before SetUp builds the form.
class MainFormSendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeChannelDb(dir_.File("Vornalite.mdb"), kRows);
    ports_.Link("COM1", device_.slave_path());
    form_ = std::make_unique<app::TForm1>();
    form_->show();
    // Connecting is done once here because every test sends, and sending needs the open port; the
    // assertion stops a test that would otherwise time out waiting on a closed line.
    ClickButton(*form_, "btnConnect");
    ASSERT_TRUE(form_->ComPort1().Connected());
  }

  template <typename T>
  T* Child(const char* name) {
    return NamedChild<T>(*form_, name);
  }
  // The stream the tool makes of the saved list, as the device gets it.
  std::string ToolStream() {
    // This is the reference for what the device should hold; tests compare the pty's bytes with it
    // whole, or with a prefix of it after a stopped send.
    const ToolRun run = RunTool(dir_.path(), "stream", false);
    EXPECT_EQ(run.status, 0);
    return run.out;
  }
  bool WaitUntilSent() {
    // Gives up after 20 s, returning false if the send is still running, so a hung send fails the
    // assertion instead of blocking the run.
    return QTest::qWaitFor([&] { return !form_->Sending(); }, 20000);
  }
  // Waits until the bar says that at least `units` went out.
  bool WaitForUnits(int units) {
    // Reads the count from the first space-separated field of the bar's format: a format beginning
    // "3 / 11" yields 3. A field that is not a number yields 0, so the wait goes on until the
    // count is reached or the 20 s run out.
    auto* bar = Child<QProgressBar>("ProgressBar1");
    return QTest::qWaitFor(
        [&] { return form_->Sending() && bar->format().section(' ', 0, 0).toInt() >= units; },
        20000);
  }
  std::string Received() { return device_.ReadMaster(kUnits * 16 + 1, 300ms); }
  fs::path Uploads() const { return fs::path(dir_.path()) / "uploads"; }
  // Emitting aboutToShow makes the form refresh the item as it does when the user opens the File
  // menu, without the menu having to open.
  QString LastUploadItem() {
    auto* file = Child<QMenu>("File1");
    emit file->aboutToShow();
    return NamedChild<QAction>(*file, "LastUpload1")->text();
  }

  PtyPair device_;
  PortsDirectory ports_;
  TempDir dir_;
  ScopedChdir in_dir_{dir_.path()};
  ScriptedDialogs dialogs_;
  // Declared last, so it is destroyed first, while the pty, port link, folder and scripted dialogs
  // that it was built around still exist.
  std::unique_ptr<app::TForm1> form_;
};

TEST_F(MainFormSendTest, TheWindowRunsItsEventsWhileTheCommandsStayLockedUntilTheEnd) {
  auto* bar = Child<QProgressBar>("ProgressBar1");
  auto* file = Child<QMenu>("File1");
  const std::vector<QWidget*> locked = {
      Child<QPushButton>("btnSend"), Child<QPushButton>("btnSave"),
      Child<QPushButton>("btnConnect"), Child<grid::GridView>("cxGrid1")};
  // The ticker samples the window every 20 ms, but only while a send runs. It gathers the names of
  // anything found enabled or hidden that should be locked or shown, and each distinct text the
  // bar shows.
  int ticks_while_sending = 0;
  QSet<QString> unlocked;
  QStringList texts;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    if (!form_->Sending())
      return;
    ++ticks_while_sending;
    for (QWidget* widget : locked)
      if (widget->isEnabled())
        unlocked.insert(widget->objectName());
    if (file->menuAction()->isEnabled())
      unlocked.insert(QStringLiteral("File1"));
    if (!Child<QPushButton>("btnCancel")->isVisible() || !bar->isVisible())
      unlocked.insert(QStringLiteral("hidden btnCancel or bar"));
    if (texts.isEmpty() || texts.back() != bar->text())
      texts.push_back(bar->text());
  });
  ticker.start(20ms);

  const auto start = std::chrono::steady_clock::now();
  ClickButton(*form_, "btnSend");
  ASSERT_TRUE(form_->Sending());
  ASSERT_TRUE(WaitUntilSent());
  const auto elapsed = std::chrono::steady_clock::now() - start;

  // With 11 units at 100 ms or more each, a send lasts at least 1.1 s, about 55 ticks; more than
  // 10 proves the event loop kept running between units.
  EXPECT_GT(ticks_while_sending, 10) << "the window ran no events between the units";
  EXPECT_TRUE(unlocked.isEmpty()) << unlocked.values().join(' ').toStdString();
  // The pause after every unit, the last included, is never shorter.
  EXPECT_GE(elapsed, kUnits * 100ms);
  ASSERT_FALSE(texts.isEmpty());
  // Only the first sampled text is checked, which gives the unit total and the remaining time at
  // the start.
  EXPECT_TRUE(texts.front().contains(QStringLiteral(" / 11 birim, kalan süre 0:01")))
      << texts.join(QStringLiteral(" | ")).toStdString();
  // The bar counts the 8 transponder rows, not the 11 units, so its maximum and final value are 8.
  EXPECT_EQ(bar->maximum(), 8);
  EXPECT_EQ(bar->value(), 8);
  EXPECT_EQ(Received(), ToolStream());

  for (QWidget* widget : locked)
    EXPECT_TRUE(widget->isEnabled()) << widget->objectName().toStdString();
  EXPECT_TRUE(file->menuAction()->isEnabled());
  EXPECT_TRUE(bar->isHidden());
  EXPECT_TRUE(Child<QPushButton>("btnCancel")->isHidden());
  EXPECT_EQ(form_->Session().Transponders().SuspendCount(), 0);
  // The send leaves the current row at the first transponder.
  EXPECT_EQ(form_->Session().Transponders().CurrentIndex(), 0u);
  EXPECT_TRUE(dialogs_.boxes.empty());
}

// How the user stops the send: the button or the Esc key.
class CancelTest : public MainFormSendTest, public ::testing::WithParamInterface<bool> {};

// The stop comes only after the bar reports at least 3 units, so a partial stream is always on the
// device. true clicks "Iptal" and false presses Esc.
TEST_P(CancelTest, LeavesOnTheDeviceExactlyTheWholeUnitsTheMessageReports) {
  ClickButton(*form_, "btnSend");
  ASSERT_TRUE(WaitForUnits(3));
  if (GetParam())
    ClickButton(*form_, "btnCancel");
  else
    QTest::keyClick(form_.get(), Qt::Key_Escape);
  ASSERT_TRUE(WaitUntilSent());

  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].kind, "warning");
  const QRegularExpressionMatch told =
      QRegularExpression(QStringLiteral("^Gönderim iptal edildi: (\\d+) / 11 birim gönderildi\\. "
                                        "Alıcıdaki liste artık eksik\\.$"))
          .match(dialogs_.boxes[0].text);
  ASSERT_TRUE(told.hasMatch()) << dialogs_.boxes[0].text.toStdString();
  // The count in the message must match the device: exactly that many whole 16-byte units, and the
  // same bytes the tool's stream begins with.
  const std::size_t sent = told.captured(1).toUInt();
  EXPECT_GE(sent, 3u);
  EXPECT_LT(sent, kUnits);
  EXPECT_EQ(Received(), ToolStream().substr(0, sent * 16));
  EXPECT_FALSE(fs::exists(Uploads())) << "a cancelled send leaves no record";
  EXPECT_TRUE(Child<QPushButton>("btnSend")->isEnabled());
  EXPECT_TRUE(Child<QProgressBar>("ProgressBar1")->isHidden());
}

INSTANTIATE_TEST_SUITE_P(ButtonAndKey, CancelTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "Iptal" : "Esc";
                         });

// The edit is posted before the send so Undo is enabled and has something to undo.
TEST_F(MainFormSendTest, CtrlZChangesNothingWhileTheListGoesOut) {
  db::DbQuery& rows = form_->Session().Transponders();
  rows.EditRow();
  rows.SetColumn("Frequency", 12000);
  rows.PostRow();
  auto* undo = NamedChild<QAction>(*form_, "Undo1");
  ASSERT_TRUE(undo->isEnabled());

  ClickButton(*form_, "btnSend");
  ASSERT_TRUE(form_->Sending());
  EXPECT_FALSE(undo->isEnabled());
  // Both the shortcut and a direct trigger of the action are tried while sending; neither may
  // bring back the old frequency.
  QTest::keyClick(form_.get(), Qt::Key_Z, Qt::ControlModifier);
  undo->trigger();
  EXPECT_EQ(rows.CellValue(0, rows.FieldIndex("Frequency")).ToText(), "12000");
  ASSERT_TRUE(WaitUntilSent());
  // Undo comes back once the send ends, and the edit is still in place, so the lock did not undo
  // anything on release.
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_EQ(rows.CellValue(0, rows.FieldIndex("Frequency")).ToText(), "12000");
}

TEST_F(MainFormSendTest, ClosingDuringASendAsksNoKeepsSendingYesStopsAndCloses) {
  ClickButton(*form_, "btnSend");
  ASSERT_TRUE(WaitForUnits(2));
  // The scripted No makes close() return false and leaves the send running; the next wait for 4
  // units proves it carried on.
  dialogs_.Answer(false);
  EXPECT_FALSE(form_->close());
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].kind, "ask");
  EXPECT_TRUE(dialogs_.boxes[0].text.startsWith(QStringLiteral("Liste gönderiliyor")));
  EXPECT_TRUE(form_->Sending());

  ASSERT_TRUE(WaitForUnits(4));
  // After Yes the send stops and the window closes. What reached the device is whole units only,
  // at least 4, fewer than 11, and a prefix of the tool's stream.
  dialogs_.Answer(true);
  form_->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form_->isVisible(); }, 20000));
  EXPECT_FALSE(form_->Sending());
  const std::string received = Received();
  EXPECT_EQ(received.size() % 16, 0u) << "no part of a unit";
  EXPECT_GE(received.size(), 4u * 16);
  EXPECT_LT(received.size(), kUnits * 16);
  EXPECT_EQ(received, ToolStream().substr(0, received.size()));
  // The user chose to close: no further question and no message.
  EXPECT_EQ(dialogs_.boxes.size(), 2u);
  EXPECT_FALSE(fs::exists(Uploads()));
}

TEST_F(MainFormSendTest, ACompleteSendRecordsTheBytesTheToolStreamsAndTheListAsCsv) {
  EXPECT_EQ(LastUploadItem(), QStringLiteral("Liste henüz gönderilmedi"));
  ClickButton(*form_, "btnSend");
  ASSERT_TRUE(WaitUntilSent());
  ASSERT_TRUE(dialogs_.boxes.empty()) << dialogs_.boxes[0].text.toStdString();

  // Exactly two files must be in the folder. Sorting puts the .bin before the .csv of the same
  // stem, because 'b' sorts before 'c'.
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(Uploads()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 2u);
  const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d_\\d{6}_COM1\\.bin$"));
  ASSERT_TRUE(pattern.match(QString::fromStdString(names[0])).hasMatch()) << names[0];
  // Removing the 4 characters of ".bin" leaves the shared stem, such as "2026-12-13_031500_COM1".
  const std::string base = names[0].substr(0, names[0].size() - 4);
  EXPECT_EQ(names[1], base + ".csv");
  EXPECT_EQ(ReadFileBytes((Uploads() / names[0]).string()), ToolStream());
  const ToolRun csv = RunTool(dir_.path(), "export --format csv", false);
  EXPECT_EQ(ReadFileBytes((Uploads() / names[1]).string()), csv.out);

  // "2026-12-13_031500" reads as "13.12.2026 03:15:00".
  const QString when =
      QStringLiteral("%1.%2.%3 %4:%5:%6")
          .arg(QString::fromStdString(base.substr(8, 2)), QString::fromStdString(base.substr(5, 2)),
               QString::fromStdString(base.substr(0, 4)),
               QString::fromStdString(base.substr(11, 2)),
               QString::fromStdString(base.substr(13, 2)),
               QString::fromStdString(base.substr(15, 2)));
  const QString sent = QStringLiteral("Son gönderim: %1, COM1").arg(when);
  EXPECT_EQ(LastUploadItem(), sent + QStringLiteral(" (liste o zamandan beri değişmedi)"));
  // The menu item only informs: it shows the last send but cannot be chosen.
  EXPECT_FALSE(NamedChild<QAction>(*Child<QMenu>("File1"), "LastUpload1")->isEnabled());

  // A posted edit, not yet saved, is what the next send would carry.
  db::DbQuery& transponders = form_->Session().Transponders();
  // Row 2 is edited so that the check on CurrentIndex below can tell whether refreshing the menu
  // moved the window's current row.
  transponders.MoveToRow(2);
  transponders.EditRow();
  transponders.SetColumn("Frequency", 12000);
  transponders.PostRow();
  EXPECT_EQ(LastUploadItem(), sent + QStringLiteral(" (liste o zamandan beri değişti)"));
  EXPECT_EQ(transponders.CurrentIndex(), 2u) << "the menu left the window's rows alone";
}

TEST_F(MainFormSendTest, ARecordThatCannotBeWrittenIsToldAndTheSendStaysComplete) {
  // A file where the folder should be: nothing can go in.
  WriteFileBytes(Uploads().string(), "not a folder");
  ClickButton(*form_, "btnSend");
  ASSERT_TRUE(WaitUntilSent());
  EXPECT_EQ(Received(), ToolStream());
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].kind, "warning");
  EXPECT_TRUE(dialogs_.boxes[0].text.startsWith(
      QStringLiteral("Liste gönderildi, ancak alıcıdaki listenin kaydı yazılamadı: ")))
      << dialogs_.boxes[0].text.toStdString();
  // The file standing in the folder's place is left as it was, not replaced by a folder.
  EXPECT_EQ(ReadFileBytes(Uploads().string()), "not a folder");
}

}  // namespace
}  // namespace vornalite::test
