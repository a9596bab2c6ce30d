// The main window on a real database file, with pseudo-terminals as ports
// and the message boxes answered through the dialog seam.
#include "app/main_form.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <memory>

#include "app/find_bar.h"
#include "db/db_query.h"
#include "grid/grid_view.h"
#include "grid/query_model.h"
#include "scripted_dialogs.h"
#include "support/channel_db.h"
#include "support/ports_directory.h"
#include "support/pty.h"
#include "support/temp_dir.h"
#include "upload/stream.h"
#include "window_parts.h"

namespace vornalite::test {
namespace {

using namespace std::chrono_literals;

// The exact close-question text. Both closing checks compare it for equality, so any change to the
// wording the form shows breaks them.
const QString kQuestion =
    QString::fromUtf8("Değişiklikleri kaydetmeden kapatmak istediğinizden emin misiniz ?");

// A fresh channel database is written into a temporary directory, which is made current, and the
// main window is opened on it. Members are built in declaration order, so dir_ exists before
// in_dir_ uses its path. They are destroyed in reverse order, so form_ goes first, while dialogs_
// and the directory still exist.
class MainFormTest : public ::testing::Test {
 protected:
  // The database file is written before the form is built because the form reads it while it is
  // constructed: without a database the error box is already recorded once SetUp ends. The data is
  // two satellites, with two transponders under ID 1 and one under ID 2.
  void SetUp() override {
    // Subclasses return false here to start the form with no database file at all.
    if (WithDatabase())
      MakeChannelDb(dir_.File("Vornalite.mdb"),
                    "INSERT INTO Satalites (ID, Name) VALUES (1, 'Türksat'), (2, 'Hotbird');"
                    "INSERT INTO Transponders VALUES (1, 1, 'TRT', 11054, 'Ver', 30000);"
                    "INSERT INTO Transponders VALUES (1, 2, 'Şov TV', 11096, 'Hor', 30000);"
                    "INSERT INTO Transponders VALUES (2, 1, 'Rai', 10992, 'Ver', 27500);");
    // Members are built before SetUp runs, so the temporary directory is already current and
    // dialogs_ is already in place to take any box the constructor raises.
    form_ = std::make_unique<app::TForm1>();
    // Showing the form matters for later checks: closing is judged by isVisible, and the grid
    // tests need a window that can become active.
    form_->show();
  }
  virtual bool WithDatabase() const { return true; }

  template <typename T>
  T* Child(const char* name) {
    // The child is looked up by object name and cast to T, so a name that is wrong here fails
    // inside the test that asks for it.
    return NamedChild<T>(*form_, name);
  }
  void Click(const char* button) { ClickButton(*form_, button); }
  void ChoosePort(const char* name) {
    // Only the combo's text changes; ComPort1 keeps its own port until btnConnect is clicked, as
    // the upload test relies on.
    Child<QComboBox>("cmbComports")->setCurrentText(QString::fromLatin1(name));
  }

  // Each COM name given to Link is made to lead to a chosen path, such as a pseudo-terminal's
  // slave side or an entry that does not exist.
  test::PortsDirectory ports_;
  TempDir dir_;
  ScopedChdir in_dir_{dir_.path()};
  // Every message box is recorded in boxes with its kind, caption and text, and answered with the
  // value last given to Answer.
  ScriptedDialogs dialogs_;
  // Declared last so it is destroyed before the scripted dialogs and the directory holding its
  // database.
  std::unique_ptr<app::TForm1> form_;
};

TEST_F(MainFormTest, StartsWithTheStoredComponents) {
  EXPECT_EQ(form_->objectName(), "Form1");
  EXPECT_EQ(form_->windowTitle(), "Vornalite Loader");
  auto* ports = Child<QComboBox>("cmbComports");
  // Exactly twelve fixed names, COM1 to COM12, are listed before any device lookup.
  ASSERT_EQ(ports->count(), 12);
  EXPECT_EQ(ports->itemText(0), "COM1");
  EXPECT_EQ(ports->itemText(11), "COM12");
  EXPECT_EQ(ports->currentText(), "COM1");
  EXPECT_EQ(Child<QPushButton>("btnConnect")->text(), "Baglan");
  EXPECT_EQ(Child<QPushButton>("btnSave")->text(), "Kaydet");
  EXPECT_EQ(Child<QPushButton>("btnSend")->text(), QString::fromUtf8("Gönder"));
  EXPECT_FALSE(Child<QPushButton>("btnSend")->isEnabled());
  EXPECT_TRUE(Child<QProgressBar>("ProgressBar1")->isHidden());
  EXPECT_TRUE(Child<QStatusBar>("StatusBar1")->currentMessage().isEmpty());
  auto* file = Child<QMenu>("File1");
  EXPECT_EQ(file->title(), "Dosya");
  // The list commands follow it (see list_commands_test.cpp).
  ASSERT_GE(file->actions().size(), 1);
  EXPECT_EQ(file->actions()[0]->text(), QString::fromUtf8("Uydu Isimlerini Düzenle"));
  // The serial component keeps its own stored port, which differs from the combo's COM1 until a
  // connect copies the choice over.
  EXPECT_EQ(form_->ComPort1().Port(), "COM3");
  // A transaction is already open after loading, which is why closing asks at all.
  EXPECT_TRUE(form_->Session().TransactionPending());
  EXPECT_TRUE(dialogs_.boxes.empty());
}

TEST_F(MainFormTest, ClosingAsksWhileATransactionIsPendingAndOnlyYesCloses) {
  // The answer is queued before close so that the ask box returns No and close is refused.
  dialogs_.Answer(false);
  EXPECT_FALSE(form_->close());
  EXPECT_TRUE(form_->isVisible());
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].kind, "ask");
  EXPECT_EQ(dialogs_.boxes[0].caption, "UYARI");
  EXPECT_EQ(dialogs_.boxes[0].text, kQuestion);

  // Saving begins the next transaction, so the question comes again.
  Click("btnSave");
  dialogs_.Answer(true);
  EXPECT_TRUE(form_->close());
  EXPECT_FALSE(form_->isVisible());
  // The answer given is now Yes, so the second ask lets close succeed and hide the window.
  ASSERT_EQ(dialogs_.boxes.size(), 2u);
  EXPECT_EQ(dialogs_.boxes[1].text, kQuestion);
}

// Only the database step is dropped; everything else in the parent's SetUp runs unchanged.
class MissingDatabaseTest : public MainFormTest {
  bool WithDatabase() const override { return false; }
};

// Without a file the form records one error, shows no rows and opens no transaction. Close
// therefore succeeds at once and the box count stays at one.
TEST_F(MissingDatabaseTest, ShowsOneErrorThenAnEmptyGridAndClosesWithoutAsking) {
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].kind, "error");
  EXPECT_FALSE(dialogs_.boxes[0].text.isEmpty());
  EXPECT_EQ(form_->GridModel().rowCount(), 0);
  EXPECT_FALSE(form_->Session().TransactionPending());
  EXPECT_TRUE(form_->close());
  EXPECT_EQ(dialogs_.boxes.size(), 1u);
}

TEST_F(MainFormTest, ConnectingToAMissingPortShowsTheSystemCodeAndStillEnablesSending) {
  // COM5 is made to lead to a path that does not exist, so opening it fails inside the serial
  // component.
  ports_.Link("COM5", ports_.Entry("nothing-here"));
  ChoosePort("COM5");
  Click("btnConnect");
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].kind, "error");
  EXPECT_EQ(dialogs_.boxes[0].text, "Unable to open com port (win error code: 2)");
  EXPECT_TRUE(Child<QPushButton>("btnSend")->isEnabled());
  // A failed open still stores the new port name, even though the port is not connected.
  EXPECT_EQ(form_->ComPort1().Port(), "COM5");
  EXPECT_FALSE(form_->ComPort1().Connected());

  // Sending opens the same name again and fails the same way.
  Click("btnSend");
  ASSERT_EQ(dialogs_.boxes.size(), 2u);
  EXPECT_EQ(dialogs_.boxes[1].text, "Unable to open com port (win error code: 2)");
  // The upload stops before the progress bar is shown.
  EXPECT_TRUE(Child<QProgressBar>("ProgressBar1")->isHidden());
}

// Each PtyPair gives a real terminal device for its slave path, so opening it behaves like a
// present port.
TEST_F(MainFormTest, ConnectingToAnotherPortClosesTheFirst) {
  PtyPair com1;
  PtyPair com2;
  ports_.Link("COM1", com1.slave_path());
  ports_.Link("COM2", com2.slave_path());
  ChoosePort("COM1");
  Click("btnConnect");
  Click("btnConnect");  // the same name again changes nothing
  EXPECT_TRUE(form_->ComPort1().Connected());
  EXPECT_EQ(form_->ComPort1().Port(), "COM1");

  ChoosePort("COM2");
  // Switching names closes COM1 and opens COM2 with no error box.
  Click("btnConnect");
  EXPECT_TRUE(dialogs_.boxes.empty());
  EXPECT_TRUE(form_->ComPort1().Connected());
  EXPECT_EQ(form_->ComPort1().Port(), "COM2");
  // Opening is exclusive, so another port can take COM1 only once it is free.
  serial::TComPort other;
  other.SetPort("COM1");
  // EXPECT_NO_THROW checks that a second component can now open COM1, which needs the form's port
  // to have released it.
  EXPECT_NO_THROW(other.OpenPort());
}

TEST_F(MainFormTest, SendingWritesTheWholeListToThePortChosenWithConnect) {
  PtyPair com1;
  ports_.Link("COM1", com1.slave_path());
  // Connect takes the combo's initial COM1.
  Click("btnConnect");
  ChoosePort("COM2");  // not confirmed with "Baglan": the upload keeps COM1
  Click("btnSend");
  // The upload runs while the event loop turns; qWaitFor keeps processing events until Sending
  // turns false, waiting at most ten seconds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form_->Sending(); }, 10000));
  // The streamed text prints the first box's message only when the assertion fails.
  ASSERT_TRUE(dialogs_.boxes.empty()) << dialogs_.boxes[0].text.toStdString();

  // The expected bytes are built with the same encoders: the preamble, then the satellite names in
  // ID order, then the transponders in query order.
  std::string expected;
  auto add = [&](const upload::Unit& unit) {
    expected.append(reinterpret_cast<const char*>(unit.data()), unit.size());
  };
  add(upload::UploadPreamble);
  add(upload::EncodeSatelliteNameRecord("T\xFCrksat"));
  add(upload::EncodeSatelliteNameRecord("Hotbird"));
  add(upload::EncodeTransponderRecord("TRT", "Ver", 11054, 30000));
  add(upload::EncodeTransponderRecord("\xDEov TV", "Hor", 11096, 30000));
  add(upload::EncodeTransponderRecord("Rai", "Ver", 10992, 27500));
  // One more byte is asked for than expected, so anything the form writes after the list makes the
  // comparison fail within the 500 ms wait.
  EXPECT_EQ(com1.ReadMaster(expected.size() + 1, 500ms), expected);

  auto* bar = Child<QProgressBar>("ProgressBar1");
  EXPECT_TRUE(bar->isHidden());
  // The bar keeps the range it was given after it hides again.
  EXPECT_EQ(bar->maximum(), 3);
  // The grid followed the query back to its first row: the first group.
  EXPECT_EQ(form_->Session().Transponders().CurrentIndex(), 0u);
  EXPECT_TRUE(dialogs_.boxes.empty());
}

TEST_F(MainFormTest, LineEventsReachTheirHandlersOnTheWindowsThreadThroughTheEventLoop) {
  PtyPair device;
  ports_.Link("COM1", device.slave_path());
  // One entry per OnRxChar call, holding the count it reported.
  std::vector<std::int32_t> counts;
  bool on_window_thread = true;
  form_->ComPort1().OnRxChar = [&](serial::TCustomComPort&, std::int32_t count) {
    // The flag is combined with AND, so one call on another thread turns it false for good.
    on_window_thread = on_window_thread && QThread::currentThread() == form_->thread();
    counts.push_back(count);
  };
  ChoosePort("COM1");
  Click("btnConnect");
  ASSERT_TRUE(form_->ComPort1().Connected());
  // Three bytes are written on the master side; the form's port reads them on the slave side.
  device.WriteMaster("abc");
  // The loop polls for up to 200 × 10 ms, about two seconds, keeping the event loop turning,
  // because delivery is posted through it.
  for (int i = 0; i < 200 && counts.empty(); ++i)
    QTest::qWait(10);
  ASSERT_FALSE(counts.empty()) << "the delivery never ran";
  EXPECT_EQ(counts.front(), 3);
  EXPECT_TRUE(on_window_thread);
  // The handler captures locals of this test, so it is cleared before they go out of scope.
  form_->ComPort1().OnRxChar = nullptr;
}

}  // namespace
}  // namespace vornalite::test

namespace vornalite::test {
namespace {

// On top of the parent fixture, the window is made active, every group is opened and the grid is
// given focus, so that typed keys reach it.
class MainFormGridTest : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    QApplication::setActiveWindow(form_.get());
    // Keyboard events and focus changes go nowhere until the window is really active, so the test
    // stops here if it never becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    grid_ = Child<grid::GridView>("cxGrid1");
    // Groups start closed, and the tests address child rows directly, so they must be visible.
    grid_->expandAll();
    grid_->setFocus();
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Keys go to whatever holds focus, either the grid or an open cell editor, and the loop then
    // runs posted work before any check.
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QCoreApplication::processEvents();
  }
  std::vector<std::string> Stored(const char* sql) {
    // The file on disk is read, not the form's query, to tell saved values from values held only
    // in memory.
    return QueryColumn(dir_.File("Vornalite.mdb"), sql);
  }
  grid::GridView* grid_ = nullptr;
};

TEST_F(MainFormGridTest, KaydetWhileACellIsEditedKeepsThatRowOutOfTheSave) {
  auto& model = form_->GridModel();
  grid_->setCurrentIndex(model.index(0, 2, model.index(0, 0)));  // TRT, Frequency
  // Typing into the grid opens an editor holding "1"; the following keys go to that editor, giving
  // "12000".
  QTest::keyClicks(grid_, "1");
  QTest::keyClicks(QApplication::focusWidget(), "2000");
  Click("btnSave");
  // Saving with the editor open leaves the row in editing state. The grid shows 12000 while the
  // file keeps 11054.
  EXPECT_EQ(form_->Session().Transponders().RowState(), db::QueryState::qsEditing);
  EXPECT_EQ(model.index(0, 2, model.index(0, 0)).data().toString(), "12000");
  EXPECT_EQ(Stored("SELECT Frequency FROM Transponders WHERE SatID = 1 AND ID = 1"),
            std::vector<std::string>{"11054"});
}

TEST_F(MainFormGridTest, DeleteIsConfirmedThroughTheDialogs) {
  auto& model = form_->GridModel();
  grid_->setCurrentIndex(model.index(0, 1, model.index(0, 0)));
  // No answer is queued yet, so the confirm box declines and both Türksat rows stay.
  Key(Qt::Key_Delete);
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].kind, "confirm");
  EXPECT_EQ(dialogs_.boxes[0].text, QString::fromUtf8("Kayıt silinsin mi?"));
  EXPECT_EQ(model.rowCount(model.index(0, 0)), 2);
  dialogs_.Answer(true);
  Key(Qt::Key_Delete);
  // With Yes queued the same key removes the current row, leaving one in the group.
  EXPECT_EQ(model.rowCount(model.index(0, 0)), 1);
}

TEST_F(MainFormGridTest, SeveralSelectedRowsAreDeletedAfterOneQuestionWithTheirNumber) {
  auto& model = form_->GridModel();
  grid_->setCurrentIndex(model.index(0, 1, model.index(0, 0)));
  // Shift+Down extends the selection from TRT to Şov TV, so two rows are selected.
  Key(Qt::Key_Down, Qt::ShiftModifier);
  dialogs_.Answer(true);
  Key(Qt::Key_Delete);
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  // One confirm box is shown, carrying the count, and only Rai is left.
  EXPECT_EQ(dialogs_.boxes[0].text, QString::fromUtf8("2 kayıt silinsin mi?"));
  EXPECT_EQ(form_->Session().Transponders().RowCount(), 1);
}

TEST_F(MainFormTest, EveryControlHasANameForScreenReaders) {
  for (const char* name :
       {"cmbComports", "btnConnect", "btnSave", "btnSend", "cxGrid1", "ProgressBar1"}) {
    // Names the control in any failure reported inside this iteration.
    SCOPED_TRACE(name);
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(Child<QWidget>(name));
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->text(QAccessible::Name).isEmpty());
  }
  EXPECT_EQ(Child<QComboBox>("cmbComports")->accessibleName(), "Seri port");
}

TEST_F(MainFormGridTest, CtrlPlusAndCtrlMinusOpenAndCloseEveryGroupWithoutAnEditor) {
  auto& model = form_->GridModel();
  grid_->setCurrentIndex(model.index(0, 1, model.index(0, 0)));  // TRT, Name
  // Returns true only if every top-level group's open state equals open; with no groups it returns
  // true.
  const auto all_open = [&](bool open) {
    for (int group = 0; group < model.rowCount(); ++group) {
      if (grid_->isExpanded(model.index(group, 0)) != open)
        return false;
    }
    return true;
  };
  // Collapsing hides TRT, so the current index moves up to its group row.
  Key(Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_TRUE(all_open(false));
  EXPECT_EQ(grid_->currentIndex(), model.index(0, 0));  // the group row of TRT
  // Ctrl+Plus and Ctrl+Equal are each tried after collapsing again, so either must open every
  // group on its own.
  for (const Qt::Key plus : {Qt::Key_Plus, Qt::Key_Equal}) {
    Key(Qt::Key_Minus, Qt::ControlModifier);
    Key(plus, Qt::ControlModifier);
    EXPECT_TRUE(all_open(true)) << plus;
  }
  EXPECT_EQ(QApplication::focusWidget(), grid_);  // no cell editor took the keys
  EXPECT_EQ(form_->Session().Transponders().RowState(), db::QueryState::qsBrowsing);
  auto* view = Child<QMenu>("View1");
  // The View menu holds exactly three actions: open all, close all, and find last.
  ASSERT_EQ(view->actions().size(), 3);
  EXPECT_EQ(view->actions()[2]->text(), "Bul");
  EXPECT_EQ(view->actions()[0]->text(), QString::fromUtf8("Tümünü Aç"));
  EXPECT_EQ(view->actions()[1]->text(), QString::fromUtf8("Tümünü Kapat"));
}

TEST_F(MainFormGridTest, AnUploadKeepsTheOpenGroupsAndEndsOnTheFirstRow) {
  PtyPair com1;
  ports_.Link("COM1", com1.slave_path());
  auto& model = form_->GridModel();
  // Only Hotbird's group is closed; the upload must leave that state as it found it.
  grid_->collapse(model.index(1, 0));
  grid_->setCurrentIndex(model.index(1, 1, model.index(0, 0)));  // Şov TV
  Click("btnConnect");
  Click("btnSend");
  // This upload waits longer, up to twenty seconds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form_->Sending(); }, 20000));
  ASSERT_TRUE(dialogs_.boxes.empty()) << dialogs_.boxes[0].text.toStdString();
  EXPECT_TRUE(grid_->isExpanded(model.index(0, 0)));
  EXPECT_FALSE(grid_->isExpanded(model.index(1, 0)));
  // The current grid cell maps back to query row 0, TRT, whichever row was current before.
  EXPECT_EQ(model.QueryRow(grid_->currentIndex()), 0u);
}

// Argument order is search text, name, frequency, satellite name.
TEST(FindTextTest, MatchesNameFrequencyOrSatelliteAndNumbersWithinThreeMegahertz) {
  const struct {
    const char* text;
    bool matches;
  } cases[] = {{"trt", true},   {"TRT", true},    {"110", true},    {"11057", true},
               {"11051", true}, {"11058", false}, {"11050", false}, {"türk", true},
               {"TÜRK", true},  {"astra", false}, {"x", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(app::TransponderMatches(QString::fromUtf8(c.text), QStringLiteral("TRT 1"), 11054,
                                      QString::fromUtf8("Türksat")),
              c.matches);
  }
}

TEST(FindTextTest, NumbersAsFarFromTheFrequencyAsTheyGoFindNothing) {
  // These are the lowest and highest signed 64-bit values. Neither is within 3 of 11054 or appears
  // in the name, the satellite or the frequency's digits, so both must give false.
  for (const char* text : {"-9223372036854775808", "9223372036854775807"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(app::TransponderMatches(QString::fromUtf8(text), QStringLiteral("TRT 1"), 11054,
                                         QString::fromUtf8("Türksat")));
  }
}

// The name is matched without Qt where Qt's case folding allows: every pair
// of these texts and names must match as QString::contains says.
TEST(FindTextTest, NamesMatchAsQtFoldsCaseAlsoBeyondAscii) {
  // Letters whose case mapping differs between scripts are mixed with plain ASCII pieces, a space
  // and a hyphen.
  const char* const texts[] = {"k", "K", "s", "S",    "band", "12",  "i",     "I", "İ",
                               "ı", "ş", "Ş", "ov t", "zmir", "ÇAĞ", "çağrı", " ", "-"};
  // The empty name cannot contain any of these non-empty texts, so each of its pairs expects
  // false.
  const char* const names[] = {"Kanal Ş 12", "ŞOV TV", "İzmir", "\u212A-Band", "Lonſ",
                               "ÇAĞRI",      "abc",    "",      "KISS",        "ıi",
                               "İST",        "ı",      "Straße"};
  // Every text is tried against every name, 18 × 13 = 234 pairs, and QString::contains with case
  // ignored decides each expected result.
  for (const char* text : texts) {
    for (const char* name : names) {
      SCOPED_TRACE(std::string(text) + " in " + name);
      const QString t = QString::fromUtf8(text);
      const QString n = QString::fromUtf8(name);
      // 20000 holds none of the texts' digits and is far from 12.
      EXPECT_EQ(app::TransponderMatches(t, n, 20000, QString()),
                n.contains(t, Qt::CaseInsensitive));
    }
  }
}

TEST_F(MainFormGridTest, FindNarrowsTheGridEditsTheRightRowAndEscGivesTheFullViewBack) {
  auto& model = form_->GridModel();
  auto& query = form_->Session().Transponders();
  // Every group starts closed, so the groups opened below were opened by the search.
  grid_->collapseAll();
  auto* bar = Child<QWidget>("FindBar1");
  EXPECT_TRUE(bar->isHidden());
  // Ctrl+F shows the hidden find bar and puts focus in its text field.
  Key(Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(bar->isVisible());
  auto* text = Child<QLineEdit>("edtFind");
  EXPECT_EQ(QApplication::focusWidget(), text);

  QTest::keyClicks(text, "ov t");  // "Şov TV" only
  // Only Şov TV contains "ov t" when case is ignored, so one group is left, opened, and the label
  // counts one match.
  ASSERT_EQ(model.rowCount(), 1);
  EXPECT_TRUE(grid_->isExpanded(model.index(0, 0)));
  EXPECT_EQ(Child<QLabel>("lblFindCount")->text(), "1 bulundu");
  text->setText(QStringLiteral("rai"));
  ASSERT_EQ(model.rowCount(), 1);
  // "rai" now leaves only Hotbird's group; the header text is compared whole.
  EXPECT_EQ(model.index(0, 0).data().toString(), "Satellite : Hotbird");
  text->setText(QStringLiteral("11052"));  // TRT at 11054, within 3 MHz
  ASSERT_EQ(model.rowCount(), 1);
  ASSERT_EQ(model.rowCount(model.index(0, 0)), 1);
  EXPECT_EQ(model.index(0, 1, model.index(0, 0)).data().toString(), "TRT");

  // Editing in the narrowed view changes the row it shows.
  grid_->setFocus();
  grid_->setCurrentIndex(model.index(0, 1, model.index(0, 0)));
  // "Y" opens TRT's name editor and "eni" completes it, so TRT is renamed "Yeni".
  QTest::keyClicks(grid_, "Y");
  QTest::keyClicks(QApplication::focusWidget(), "eni");
  Key(Qt::Key_Return);
  // Insert adds to the focused group, and the new row stays although it
  // does not match.
  Key(Qt::Key_Insert);
  QTest::keyClicks(grid_, "E");
  QTest::keyClicks(QApplication::focusWidget(), "k");
  Key(Qt::Key_Return);
  Key(Qt::Key_Down);  // posts the new row, back on TRT
  // Moving down posted the new row, and the narrowed group now shows both Ek and Yeni.
  EXPECT_EQ(query.RowState(), db::QueryState::qsBrowsing);
  EXPECT_EQ(model.rowCount(model.index(0, 0)), 2);
  // Four rows are held, with Ek at query index 0 ahead of Yeni at 1: the insert went in before the
  // focused row.
  EXPECT_EQ(query.HeldRows(), 4u);
  const int name = query.FieldIndex("Name");
  EXPECT_EQ(query.CellValue(0, name).ToText(), "Ek");
  EXPECT_EQ(query.CellValue(1, name).ToText(), "Yeni");

  // Esc in the bar: every row again, the last hit current and its group open.
  text->setFocus();
  // Esc in the find field closes the bar and returns focus to the grid.
  Key(Qt::Key_Escape);
  EXPECT_TRUE(bar->isHidden());
  EXPECT_EQ(QApplication::focusWidget(), grid_);
  EXPECT_EQ(model.rowCount(), 2);
  // The full view is back: two groups, Türksat with three rows, Hotbird still closed, and the
  // current cell on the query's current row, Yeni.
  EXPECT_EQ(model.rowCount(model.index(0, 0)), 3);
  EXPECT_TRUE(grid_->isExpanded(model.index(0, 0)));
  EXPECT_FALSE(grid_->isExpanded(model.index(1, 0)));
  EXPECT_EQ(model.QueryRow(grid_->currentIndex()), query.CurrentIndex());
  EXPECT_EQ(query.CellValue(query.CurrentIndex(), name).ToText(), "Yeni");
}

TEST_F(MainFormGridTest, FindAsksForTheSatellitesNamesAgainWhenTheRowsAreReadAnew) {
  auto& model = form_->GridModel();
  db::DbQuery& transponders = form_->Session().Transponders();
  // Only Türksat's rows are left, so the rows are read anew starting with the
  // satellite they ended with.
  transponders.MoveToRow(2);
  transponders.DeleteRow();
  Key(Qt::Key_F, Qt::ControlModifier);
  Child<QLineEdit>("edtFind")->setText(QString::fromUtf8("türksat"));
  // Both remaining rows match through their satellite name.
  ASSERT_EQ(model.ShownRows(), 2u);
  db::DbQuery& satellites = form_->Session().Satalites();
  satellites.FirstRow();
  // This walks from the first satellite until ID 1, which the fixture always writes.
  while (satellites.ColumnInteger("ID") != 1)
    satellites.NextRow();
  satellites.EditRow();
  // The edit is posted on the satellites query, outside the grid.
  satellites.SetColumn("Name", db::Value("Eutelsat"));
  satellites.PostRow();
  // Suspending and resuming views makes the transponder views read their rows anew.
  transponders.SuspendViews();
  transponders.ResumeViews();
  // No row matches "türksat" any more, so the satellite names were looked up again rather than
  // kept from before.
  EXPECT_EQ(model.ShownRows(), 0u);
  EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(MainFormGridTest, LeavingTheGridDropsAnUntouchedNewRow) {
  auto& model = form_->GridModel();
  grid_->setCurrentIndex(model.index(0, 1, model.index(0, 0)));
  // Insert adds an empty row to TRT's group, giving three.
  Key(Qt::Key_Insert);
  EXPECT_EQ(model.rowCount(model.index(0, 0)), 3);
  Child<QComboBox>("cmbComports")->setFocus();
  // Moving focus out of the grid drops that untouched row and leaves the query browsing.
  EXPECT_EQ(model.rowCount(model.index(0, 0)), 2);
  EXPECT_EQ(form_->Session().Transponders().RowState(), db::QueryState::qsBrowsing);
}

// The names column and the rows of the first group (Türksat), as shown.
std::vector<QString> GroupNames(grid::QueryModel& model, int group) {
  std::vector<QString> names;
  // Rows are counted under the group's index each time, and column 1 holds the name.
  for (int row = 0; row < model.rowCount(model.index(group, 0)); ++row)
    names.push_back(model.index(row, 1, model.index(group, 0)).data().toString());
  return names;
}

TEST_F(MainFormGridTest, CtrlZTakesBackAMultiRowDeleteIntoItsClosedGroupAndCtrlYDoesItAgain) {
  auto& model = form_->GridModel();
  auto& query = form_->Session().Transponders();
  auto* undo = Child<QAction>("Undo1");
  auto* redo = Child<QAction>("Redo1");
  const QList<QAction*> menus = Child<QMenuBar>("MainMenu1")->actions();
  // Exactly three menus: File, then Edit and View at positions 1 and 2.
  ASSERT_EQ(menus.size(), 3);
  EXPECT_EQ(menus[1]->text(), QString::fromUtf8("Düzen"));
  EXPECT_EQ(menus[2]->text(), QString::fromUtf8("Görünüm"));
  EXPECT_EQ(undo->text(), "Geri Al");
  EXPECT_EQ(redo->text(), "Yinele");
  EXPECT_FALSE(undo->isEnabled());

  // The row id is kept so the restored row can be checked against it.
  const std::int64_t trt = query.RowIdOf(0);
  grid_->setCurrentIndex(model.index(0, 1, model.index(0, 0)));
  Key(Qt::Key_Down, Qt::ShiftModifier);
  dialogs_.Answer(true);
  Key(Qt::Key_Delete);
  // Two rows are deleted and only Rai remains; this is one step in the history.
  ASSERT_EQ(query.HeldRows(), 1u);
  EXPECT_TRUE(undo->isEnabled());
  // Collapsing first shows that the undo opens the group it restores into.
  grid_->collapseAll();

  // One Ctrl+Z brings back both rows.
  Key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(model.rowCount(), 2);
  EXPECT_EQ(GroupNames(model, 0), (std::vector<QString>{"TRT", QString::fromUtf8("Şov TV")}));
  EXPECT_EQ(query.RowIdOf(0), trt) << "back under its own row id";
  EXPECT_TRUE(grid_->isExpanded(model.index(0, 0))) << "the row taken back is in sight";
  EXPECT_EQ(model.QueryRow(grid_->currentIndex()), std::optional<std::size_t>(0));
  EXPECT_EQ(grid_->selectionModel()->selectedRows().size(), 1)
      << "the row that took the deleted rows' place is no longer selected";
  // The only step is taken back, so only redo is available.
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_TRUE(redo->isEnabled());

  // Ctrl+Y deletes both rows again, leaving one group.
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(query.HeldRows(), 1u);
  EXPECT_EQ(model.rowCount(), 1);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(query.HeldRows(), 3u);
  // "Kaydet" keeps the list as it now is and ends the history.
  Click("btnSave");
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());
  // The file holds all three rows after saving.
  EXPECT_EQ(Stored("SELECT count(*) FROM Transponders"), std::vector<std::string>{"3"});
}

TEST_F(MainFormGridTest, CtrlZInAnOpenEditorTakesBackTypingOnlyThenTheRowsOneByOne) {
  auto& model = form_->GridModel();
  auto& query = form_->Session().Transponders();
  const int frequency = query.FieldIndex("Frequency");
  // A posted edit of Rai, then a new row in Türksat's group.
  grid_->setCurrentIndex(model.index(0, 2, model.index(1, 0)));
  QTest::keyClicks(grid_, "1");
  // "1" plus "2000" gives Rai's frequency as 12000.
  QTest::keyClicks(QApplication::focusWidget(), "2000");
  Key(Qt::Key_Return);
  grid_->setCurrentIndex(model.index(0, 1, model.index(0, 0)));  // posts Rai
  // Rai is query index 2 before the new row goes in.
  ASSERT_EQ(query.CellValue(2, frequency).ToText(), "12000");
  Key(Qt::Key_Insert);
  // Insert opens a row in Türksat's group and "Y" starts its name.
  QTest::keyClicks(grid_, "Y");
  Key(Qt::Key_Return);
  Key(Qt::Key_Down);  // posts the new row
  ASSERT_EQ(query.HeldRows(), 4u);
  ASSERT_EQ(query.RowState(), db::QueryState::qsBrowsing);

  // Typing in an open editor: Ctrl+Z is the editor's, the rows stay.
  grid_->setCurrentIndex(model.index(0, 1, model.index(1, 0)));  // Rai's name
  QTest::keyClicks(grid_, "X");
  QWidget* editor = QApplication::focusWidget();
  // The first key opened a QLineEdit editor on Rai's name.
  ASSERT_NE(qobject_cast<QLineEdit*>(editor), nullptr);
  QTest::keyClicks(editor, "yz");
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(QApplication::focusWidget(), editor) << "the editor stays open";
  // The editor's own undo reverted its typing, so its text is no longer "Xyz".
  EXPECT_NE(qobject_cast<QLineEdit*>(editor)->text(), "Xyz");
  EXPECT_EQ(query.HeldRows(), 4u);
  // Rai is now at query index 3 because the new row was placed ahead of it, and its posted
  // frequency is untouched.
  EXPECT_EQ(query.CellValue(3, frequency).ToText(), "12000");
  Key(Qt::Key_Escape);  // closes the editor
  Key(Qt::Key_Escape);  // drops the row's change

  // Then the posted changes, newest first.
  Key(Qt::Key_Z, Qt::ControlModifier);
  // The newest step, the inserted row, goes first, leaving three rows and Türksat back to TRT and
  // Şov TV.
  EXPECT_EQ(query.HeldRows(), 3u);
  EXPECT_EQ(GroupNames(model, 0), (std::vector<QString>{"TRT", QString::fromUtf8("Şov TV")}));
  Key(Qt::Key_Z, Qt::ControlModifier);
  // The second step restores Rai's frequency and makes Rai current, at query row 2.
  EXPECT_EQ(model.index(0, 2, model.index(1, 0)).data().toString(), "10992");
  EXPECT_EQ(model.QueryRow(grid_->currentIndex()), std::optional<std::size_t>(2));
  // Two steps were recorded and both are taken back, so undo turns off.
  EXPECT_FALSE(Child<QAction>("Undo1")->isEnabled());
}

TEST_F(MainFormGridTest, CtrlZInAnOpenListCellClosesItWithoutItsChoiceAndNothingMore) {
  auto& model = form_->GridModel();
  auto& query = form_->Session().Transponders();
  // Reads Şov TV's column 3, the polarisation, from the grid each time it is called.
  const auto pol = [&] { return model.index(1, 3, model.index(0, 0)).data().toString(); };
  // A posted choice first: "Ver" for Şov TV, then back on its row.
  grid_->setCurrentIndex(model.index(1, 3, model.index(0, 0)));
  // "V" opens the list cell with Ver chosen, Return takes it, and Down posts the row.
  QTest::keyClicks(grid_, "V");
  Key(Qt::Key_Return);
  Key(Qt::Key_Down);
  ASSERT_EQ(pol(), "Ver");
  Key(Qt::Key_Up);

  // The list opened again and "Hor" chosen in it, not yet taken.
  QTest::keyClicks(grid_, "H");
  // "H" opened the list cell as a QComboBox editor, with Hor chosen but not taken.
  ASSERT_NE(qobject_cast<QComboBox*>(QApplication::focusWidget()), nullptr);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(QApplication::focusWidget(), grid_) << "the list cell is closed";
  EXPECT_EQ(pol(), "Ver") << "neither the choice nor the posted change went back";
  // The list cell closed without its choice, and the row has no pending change.
  EXPECT_FALSE(query.Modified());

  Key(Qt::Key_Z, Qt::ControlModifier);
  // The next Ctrl+Z takes back the posted change, from Ver to Hor, which is the value stored in
  // the file.
  EXPECT_EQ(pol(), "Hor");
}

}  // namespace
}  // namespace vornalite::test
