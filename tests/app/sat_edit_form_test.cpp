// The satellite list editor, opened from the main window's menu on a real
// database file. The editor is shown modally, so each test's steps run inside
// its modal display; message boxes are answered through the dialog seam.
#include "app/sat_edit_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "db/db_query.h"
#include "grid/grid_view.h"
#include "grid/query_model.h"
#include "scripted_dialogs.h"
#include "support/channel_db.h"
#include "support/temp_dir.h"
#include "window_parts.h"

namespace vornalite::test {
namespace {

// The question asked before the editor opens while posted edits are pending; boxes are compared
// with it exactly, so it must match the program's text character for character.
const QString kDiscardQuestion =
    QString::fromUtf8("Kaydedilmemiş değişiklikler kaybolacak. Devam etmek istiyor musunuz ?");

class SatEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Türksat has two transponders and Hotbird one. The trigger aborts any update that sets a
    // satellite's Name to Yasak, with the message the refused-post test looks for.
    MakeChannelDb(dir_.File("Vornalite.mdb"),
                  "INSERT INTO Satalites (ID, Name) VALUES (1, 'Türksat'), (2, 'Hotbird');"
                  "INSERT INTO Transponders VALUES (1, 1, 'TRT', 11054, 'Ver', 30000);"
                  "INSERT INTO Transponders VALUES (1, 2, 'Show', 11096, 'Hor', 30000);"
                  "INSERT INTO Transponders VALUES (2, 1, 'Rai', 10992, 'Ver', 27500);"
                  // A name the engine refuses, so that a post can fail.
                  "CREATE TRIGGER NoForbiddenName BEFORE UPDATE OF Name ON Satalites"
                  " WHEN NEW.Name = 'Yasak'"
                  " BEGIN SELECT RAISE(ABORT, 'Bu ad kullanilamaz'); END;");
    form_ = std::make_unique<app::TForm1>();
    form_->show();
    // The window is made active before each test because the editor's key and focus checks need an
    // active top-level window; the wait fails the setup if activation never happens.
    QApplication::setActiveWindow(form_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  }

  // Chooses "Uydu Isimlerini Düzenle" and runs while_open inside the editor's
  // modal display. Returns whether the editor was shown. An editor that
  // while_open leaves open is hidden, which ends the modal display, so a
  // faulty test fails instead of hanging.
  bool RunEditor(const std::function<void(app::TFSatEdit&)>& while_open) {
    // Written inside the timer callback, which runs within the editor's modal display, and read
    // after trigger returns.
    bool shown = false;
    bool left_open = false;
    QTimer driver;
    driver.setSingleShot(true);
    // A zero-delay single-shot timer fires only once an event loop runs, which is the editor's
    // modal display started by trigger below. When no visible editor exists, the callback returns
    // at once and shown stays false.
    QObject::connect(&driver, &QTimer::timeout, [&] {
      // findChild searches the main window's children, so the editor must be a child of form_,
      // which the first test checks.
      auto* editor = form_->findChild<app::TFSatEdit*>();
      if (editor == nullptr || !editor->isVisible())
        return;
      shown = true;
      QApplication::setActiveWindow(editor);
      EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
      while_open(*editor);
      if (editor->isVisible()) {
        left_open = true;
        editor->hide();
      }
    });
    driver.start(0);
    // trigger runs the command in place: it asks any question first, then shows the editor modally
    // and returns only once that display has ended.
    form_->findChild<QAction*>(QStringLiteral("EditSatNames1"))->trigger();
    EXPECT_FALSE(left_open) << "the editor did not close";
    // The command destroys the editor once its modal display has ended.
    EXPECT_EQ(form_->findChild<app::TFSatEdit*>(), nullptr);
    return shown;
  }

  // Looked up by object name on every call; null if the editor has no child named cxGrid1.
  static grid::GridView* Grid(app::TFSatEdit& editor) {
    return editor.findChild<grid::GridView*>(QStringLiteral("cxGrid1"));
  }
  static void SaveAndClose(app::TFSatEdit& editor) { ClickButton(editor, "BitBtn1"); }
  // Types into the Name cell of row, leaving its editor open on the row.
  static void TypeName(app::TFSatEdit& editor, int row, const QString& text) {
    grid::GridView* grid = Grid(editor);
    grid->setFocus();
    grid->setCurrentIndex(editor.GridModel().index(row, 0));
    // The first key goes to the grid, which opens the cell's editor with that character; the rest
    // go to whatever holds focus then, the cell's editor. toLatin1 keeps only one Latin-1 code, so
    // text must begin with a Latin-1 character.
    QTest::keyClick(grid, text.at(0).toLatin1());
    QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
  }
  static void Key(app::TFSatEdit& editor, Qt::Key key) { QTest::keyClick(Grid(editor), key); }

  std::vector<std::string> Stored(const char* sql) {
    // Reads the database file from disk, so a value shows here only once the program has written
    // it to the file.
    return QueryColumn(dir_.File("Vornalite.mdb"), sql);
  }
  // The main window's group row of a satellite (groups go by ascending ID).
  QString GroupRow(int row) { return form_->GridModel().index(row, 0).data().toString(); }

  // Built in order: the folder, the move into it, the dialog seam, then the window; destroyed in
  // reverse, so the window goes before dialogs_ and the folder.
  TempDir dir_;
  ScopedChdir in_dir_{dir_.path()};
  ScriptedDialogs dialogs_;
  std::unique_ptr<app::TForm1> form_;
};

TEST_F(SatEditTest, OpensModallyWithItsStoredComponentsAndOneNameColumn) {
  const bool shown = RunEditor([&](app::TFSatEdit& editor) {
    EXPECT_EQ(editor.objectName(), "FSatEdit");
    EXPECT_EQ(editor.windowTitle(), QString::fromUtf8("Uydu Listesini Düzenle"));
    EXPECT_EQ(editor.parentWidget(), form_.get());
    EXPECT_NE(editor.windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), &editor);
    EXPECT_EQ(editor.size(), QSize(336, 385));

    auto* button = editor.findChild<QPushButton*>(QStringLiteral("BitBtn1"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Save && Close");  // shown as "Save & Close"
    // && is a literal ampersand, so the text has no mnemonic; a single & would turn the next
    // letter into an Alt shortcut.
    EXPECT_TRUE(QKeySequence::mnemonic(button->text()).isEmpty());
    EXPECT_EQ(button->geometry(), QRect(4, 8, 75, 25));

    auto& model = editor.GridModel();
    // The editor shows a flat list of satellites, not the main window's groups.
    EXPECT_FALSE(model.Grouped());
    ASSERT_EQ(model.columnCount(), 1);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(Grid(editor)->header()->sectionSize(0), 200);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0, 0).data().toString(), QString::fromUtf8("Türksat"));
    EXPECT_EQ(model.index(1, 0).data().toString(), "Hotbird");
    // Opening the editor leaves its own session with no transaction pending.
    EXPECT_FALSE(editor.Session().TransactionPending());
    SaveAndClose(editor);
  });
  EXPECT_TRUE(shown);
  EXPECT_TRUE(dialogs_.boxes.empty());
}

// The ways of closing the window without leaving the edited row.
enum class CloseBy { cbSaveAndCloseButton, cbCaptionCloseButton };

// Failure messages and test names say which way the window was closed.
void PrintTo(CloseBy by, std::ostream* out) {
  *out << (by == CloseBy::cbSaveAndCloseButton ? "SaveAndCloseButton" : "CaptionCloseButton");
}

// Runs each rename test once per CloseBy value; PrintToStringParamName uses PrintTo, so the test
// names end in SaveAndCloseButton or CaptionCloseButton.
class SatEditCloseTest : public SatEditTest, public ::testing::WithParamInterface<CloseBy> {};

TEST_P(SatEditCloseTest, StoresTheRenamedRowAndTheMainWindowShowsTheNewName) {
  ASSERT_EQ(GroupRow(1), "Satellite : Hotbird");
  RunEditor([&](app::TFSatEdit& editor) {
    TypeName(editor, 1, QStringLiteral("Astra 19E"));
    // The cell's editor still holds the focus: the row was not left.
    ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
    // Either way the window closes while the cell's editor still holds the typed name, so closing
    // must post the row itself.
    if (GetParam() == CloseBy::cbSaveAndCloseButton)
      SaveAndClose(editor);
    else
      editor.close();  // what the caption's close button and Alt+F4 send
  });
  EXPECT_TRUE(dialogs_.boxes.empty());
  EXPECT_EQ(Stored("SELECT Name FROM Satalites ORDER BY ID"),
            (std::vector<std::string>{"Türksat", "Astra 19E"}));
  // After the editor closes, the main window rereads the satellites and still keeps a transaction
  // pending for its own edits.
  EXPECT_EQ(GroupRow(1), "Satellite : Astra 19E");
  EXPECT_TRUE(form_->Session().TransactionPending());
}

INSTANTIATE_TEST_SUITE_P(Closing, SatEditCloseTest,
                         ::testing::Values(CloseBy::cbSaveAndCloseButton,
                                           CloseBy::cbCaptionCloseButton),
                         ::testing::PrintToStringParamName());

TEST_F(SatEditTest, TakesSixteenCharactersOfANameAndNoMore) {
  RunEditor([&](app::TFSatEdit& editor) {
    // Seventeen letters, A to Q, are typed; the stored name keeps the first sixteen, A to P.
    TypeName(editor, 0, QStringLiteral("ABCDEFGHIJKLMNOPQ"));
    SaveAndClose(editor);
  });
  EXPECT_EQ(Stored("SELECT Name FROM Satalites WHERE ID = 1"),
            std::vector<std::string>{"ABCDEFGHIJKLMNOP"});
}

TEST_F(SatEditTest, AConfirmedDeletionIsStoredAtOnceAndLeavesItsTranspondersWithoutAName) {
  RunEditor([&](app::TFSatEdit& editor) {
    Grid(editor)->setFocus();
    Grid(editor)->setCurrentIndex(editor.GridModel().index(0, 0));
    Key(editor, Qt::Key_Delete);  // unanswered: Cancel
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].kind, "confirm");
    // A cancelled question deletes nothing: the file still has both satellites.
    EXPECT_EQ(Stored("SELECT count(*) FROM Satalites"), std::vector<std::string>{"2"});

    dialogs_.Answer(true);
    Key(editor, Qt::Key_Delete);
    EXPECT_EQ(editor.GridModel().rowCount(), 1);
    // Stored while the editor is still open, beside the main window's
    // pending transaction.
    EXPECT_EQ(Stored("SELECT Name FROM Satalites"), std::vector<std::string>{"Hotbird"});
    SaveAndClose(editor);
  });
  EXPECT_EQ(dialogs_.boxes.size(), 2u);
  // Türksat's transponders keep their group, now with an empty satellite name; groups go by ID, so
  // it stays row 0.
  EXPECT_EQ(GroupRow(0), "Satellite : ");
  // The group's child rows are its transponders: both of Türksat's remain.
  EXPECT_EQ(form_->GridModel().rowCount(form_->GridModel().index(0, 0)), 2);
  EXPECT_EQ(GroupRow(1), "Satellite : Hotbird");
}

TEST_F(SatEditTest, TheDeletionQuestionSaysHowManyTranspondersLoseTheirSatellite) {
  // A third satellite with no transponders makes its question drop the count line.
  ExecSql(dir_.File("Vornalite.mdb"), "INSERT INTO Satalites (ID, Name) VALUES (3, 'Boş');");
  RunEditor([&](app::TFSatEdit& editor) {
    Grid(editor)->setFocus();
    // No answer is scripted, so each Delete is cancelled, all three questions are asked and
    // nothing is deleted; the counts follow SetUp's rows, 2 for Türksat and 1 for Hotbird.
    for (const int row : {0, 1, 2}) {
      Grid(editor)->setCurrentIndex(editor.GridModel().index(row, 0));
      Key(editor, Qt::Key_Delete);  // unanswered: Cancel
    }
    SaveAndClose(editor);
  });
  ASSERT_EQ(dialogs_.boxes.size(), 3u);
  EXPECT_EQ(dialogs_.boxes[0].text,
            QString::fromUtf8("Bu uyduya ait 2 transponder uydusuz kalacak.\nKayıt silinsin mi?"));
  EXPECT_EQ(dialogs_.boxes[1].text,
            QString::fromUtf8("Bu uyduya ait 1 transponder uydusuz kalacak.\nKayıt silinsin mi?"));
  EXPECT_EQ(dialogs_.boxes[2].text, QString::fromUtf8("Kayıt silinsin mi?"));
  EXPECT_EQ(Stored("SELECT count(*) FROM Satalites"), std::vector<std::string>{"3"});
}

TEST_F(SatEditTest, KeepsATypedNewSatelliteNumberedByTheEngineAndDropsAnUntouchedOne) {
  RunEditor([&](app::TFSatEdit& editor) {
    Grid(editor)->setFocus();
    Key(editor, Qt::Key_Insert);
    ASSERT_EQ(editor.GridModel().rowCount(), 3);
    // The inserted row is never typed into, so it is dropped on close and the file keeps two
    // satellites.
    editor.close();
  });
  EXPECT_EQ(Stored("SELECT count(*) FROM Satalites"), std::vector<std::string>{"2"});

  RunEditor([&](app::TFSatEdit& editor) {
    Grid(editor)->setFocus();
    Grid(editor)->setCurrentIndex(editor.GridModel().index(1, 0));
    Key(editor, Qt::Key_Insert);
    // The new row's position is read from the grid's current index rather than assumed.
    const int row = Grid(editor)->currentIndex().row();
    TypeName(editor, row, QStringLiteral("Astra"));
    editor.close();  // without leaving the new row
  });
  EXPECT_TRUE(dialogs_.boxes.empty());
  // The engine numbers the new satellite 3, the next after the stored IDs 1 and 2.
  EXPECT_EQ(Stored("SELECT ID FROM Satalites WHERE Name = 'Astra'"), std::vector<std::string>{"3"});
  // The main window's reconnect reads the third satellite into its own query.
  EXPECT_EQ(form_->Session().Satalites().RowCount(), 3);
}

TEST_F(SatEditTest, ARefusedPostKeepsTheEditorOpenWithTheRowsChanges) {
  RunEditor([&](app::TFSatEdit& editor) {
    TypeName(editor, 0, QStringLiteral("Yasak"));
    // Save & Close posts the row first; the trigger refuses it, the engine's message is shown as
    // an error, and the window stays open with the row still in edit.
    SaveAndClose(editor);
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].kind, "error");
    EXPECT_TRUE(dialogs_.boxes[0].text.contains("Bu ad kullanilamaz"))
        << dialogs_.boxes[0].text.toStdString();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.Satalites().RowState(), db::QueryState::qsEditing);
    EXPECT_EQ(editor.GridModel().index(0, 0).data().toString(), "Yasak");

    // Esc abandons the change; then the window closes.
    Grid(editor)->setFocus();
    // Escape cancels the row's edit and drops Yasak, so the second Save & Close has nothing to
    // post and closes.
    Key(editor, Qt::Key_Escape);
    EXPECT_EQ(editor.Satalites().RowState(), db::QueryState::qsBrowsing);
    SaveAndClose(editor);
  });
  EXPECT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(Stored("SELECT Name FROM Satalites WHERE ID = 1"), std::vector<std::string>{"Türksat"});
}

TEST_F(SatEditTest, OpensWithAnEmptyGridWhenTheDatabaseCannotBeOpened) {
  TempDir elsewhere;
  // The editor opens while the current directory holds no Vornalite.mdb, so its open fails with
  // one error box; away is held in a unique_ptr so the test can move back to the list folder while
  // the editor is still open.
  auto away = std::make_unique<ScopedChdir>(elsewhere.path());
  RunEditor([&](app::TFSatEdit& editor) {
    away.reset();  // the main window's reconnect finds the database again
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].kind, "error");
    EXPECT_EQ(editor.GridModel().rowCount(), 0);
    // Insert adds no row while the grid has no open query.
    Key(editor, Qt::Key_Insert);
    EXPECT_EQ(editor.GridModel().rowCount(), 0);
    SaveAndClose(editor);
  });
  EXPECT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(GroupRow(0), QString::fromUtf8("Satellite : Türksat"));
}

// ---- The main window's side: the reconnect and the question before it.

TEST_F(SatEditTest, ClosingWithoutAChangeStillReconnectsAndAsksNothingWithoutPostedEdits) {
  db::DbQuery& transponders = form_->Session().Transponders();
  transponders.EditRow();  // changed, not posted: no pending edit
  transponders.SetColumn("Frequency", db::Value(std::int64_t{12000}));
  // Another program renames a satellite; only a reconnect reads it.
  ExecSql(dir_.File("Vornalite.mdb"), "UPDATE Satalites SET Name = 'Eutelsat' WHERE ID = 2");

  EXPECT_TRUE(RunEditor([&](app::TFSatEdit& editor) { SaveAndClose(editor); }));
  EXPECT_TRUE(dialogs_.boxes.empty());
  EXPECT_EQ(GroupRow(1), "Satellite : Eutelsat");
  // The reconnect throws away the unposted change: the row is back to browsing and reads the
  // stored 11054 again.
  EXPECT_EQ(transponders.RowState(), db::QueryState::qsBrowsing);
  transponders.FirstRow();
  EXPECT_EQ(transponders.ColumnInteger("Frequency"), 11054);
  // A transaction is pending again after the reconnect.
  EXPECT_TRUE(form_->Session().TransactionPending());
}

class SatEditPostedEditsTest : public SatEditTest {
 protected:
  void SetUp() override {
    SatEditTest::SetUp();
    // Each test starts with one posted but unsaved change, the first transponder at 12000 instead
    // of 11054, so opening the editor must ask first.
    db::DbQuery& transponders = form_->Session().Transponders();
    transponders.FirstRow();
    transponders.EditRow();
    transponders.SetColumn("Frequency", db::Value(std::int64_t{12000}));
    transponders.PostRow();
    ASSERT_TRUE(form_->Session().ChangesPosted());
  }
  int FirstFrequency() {
    // Reads the first transponder row's Frequency, the row SetUp changed.
    db::DbQuery& transponders = form_->Session().Transponders();
    transponders.FirstRow();
    return transponders.ColumnInteger("Frequency");
  }
};

TEST_F(SatEditPostedEditsTest, NoKeepsTheEditsAndOpensNothing) {
  // No keeps the posted edit, so the editor never opens and RunEditor returns false.
  dialogs_.Answer(false);
  EXPECT_FALSE(RunEditor([](app::TFSatEdit&) {}));
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].kind, "ask");
  EXPECT_EQ(dialogs_.boxes[0].caption, "UYARI");
  EXPECT_EQ(dialogs_.boxes[0].text, kDiscardQuestion);
  // No is the default answer of this question.
  EXPECT_FALSE(dialogs_.boxes[0].yes_default);

  EXPECT_EQ(FirstFrequency(), 12000);
  EXPECT_TRUE(form_->Session().ChangesPosted());
  // The kept edit is still saved by btnSave.
  ClickButton(*form_, "btnSave");
  EXPECT_EQ(Stored("SELECT Frequency FROM Transponders WHERE SatID = 1 AND ID = 1"),
            std::vector<std::string>{"12000"});
}

TEST_F(SatEditPostedEditsTest, YesDropsTheEditsSoThatTheEditorCanStoreItsNames) {
  dialogs_.Answer(true);
  EXPECT_TRUE(RunEditor([&](app::TFSatEdit& editor) {
    // Yes has rolled back the main window's transaction before the editor opened, so the editor's
    // own connection can write.
    EXPECT_FALSE(form_->Session().TransactionPending());
    TypeName(editor, 0, QStringLiteral("Turksat 4A"));
    SaveAndClose(editor);
    EXPECT_FALSE(editor.isVisible());
  }));
  ASSERT_EQ(dialogs_.boxes.size(), 1u) << dialogs_.boxes.back().text.toStdString();
  EXPECT_EQ(Stored("SELECT Name FROM Satalites WHERE ID = 1"),
            std::vector<std::string>{"Turksat 4A"});
  // The dropped edit never reached the file, and after the reconnect the window reads 11054 again.
  EXPECT_EQ(Stored("SELECT Frequency FROM Transponders WHERE SatID = 1 AND ID = 1"),
            std::vector<std::string>{"11054"});
  EXPECT_EQ(FirstFrequency(), 11054);
  EXPECT_EQ(GroupRow(0), "Satellite : Turksat 4A");
  EXPECT_TRUE(form_->Session().TransactionPending());
  EXPECT_FALSE(form_->Session().ChangesPosted());
}

// A post the engine refused still leaves the main window's connection
// holding the write lock, although nothing counts as posted.
TEST_F(SatEditTest, ARefusedPostInTheMainWindowIsRolledBackSoThatTheEditorCanStore) {
  ExecSql(dir_.File("Vornalite.mdb"),
          "CREATE TRIGGER NoForbiddenFrequency BEFORE UPDATE ON Transponders"
          " WHEN NEW.Frequency = 12999 BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  db::DbQuery& transponders = form_->Session().Transponders();
  transponders.FirstRow();
  transponders.EditRow();
  transponders.SetColumn("Frequency", db::Value(std::int64_t{12999}));
  // The trigger makes PostRow throw; ChangesPosted stays false, yet the question is still asked,
  // as checked below.
  EXPECT_THROW(transponders.PostRow(), std::exception);
  ASSERT_FALSE(form_->Session().ChangesPosted());

  // Yes rolls the main window back, and the editor's save then succeeds with no further box.
  dialogs_.Answer(true);
  EXPECT_TRUE(RunEditor([&](app::TFSatEdit& editor) {
    TypeName(editor, 0, QStringLiteral("Turksat 4A"));
    SaveAndClose(editor);
  }));
  ASSERT_FALSE(dialogs_.boxes.empty());
  EXPECT_EQ(dialogs_.boxes[0].text, kDiscardQuestion);
  EXPECT_EQ(dialogs_.boxes.size(), 1u) << dialogs_.boxes.back().text.toStdString();
  EXPECT_EQ(Stored("SELECT Name FROM Satalites WHERE ID = 1"),
            std::vector<std::string>{"Turksat 4A"});
  EXPECT_TRUE(form_->Session().TransactionPending());
}

}  // namespace
}  // namespace vornalite::test

namespace vornalite::test {
namespace {

TEST_F(SatEditTest, TheReconnectKeepsTheOpenGroupsAndTheCurrentRow) {
  auto* grid = form_->findChild<grid::GridView*>(QStringLiteral("cxGrid1"));
  ASSERT_NE(grid, nullptr);
  auto& model = form_->GridModel();
  // Türksat open on "Show", its second row; Hotbird closed.
  grid->expand(model.index(0, 0));
  // The second transponder row, Show, under Türksat's group, in column 3.
  grid->setCurrentIndex(model.index(1, 3, model.index(0, 0)));
  ASSERT_EQ(form_->Session().Transponders().ColumnText("Name"), "Show");
  ASSERT_TRUE(RunEditor([&](app::TFSatEdit& editor) {
    TypeName(editor, 1, "Hotbird 13E");
    SaveAndClose(editor);
  }));
  EXPECT_EQ(GroupRow(1), "Satellite : Hotbird 13E");
  // After the reconnect the same group is open, the closed one stays closed, and the same cell and
  // transponder row are current.
  EXPECT_TRUE(grid->isExpanded(model.index(0, 0)));
  EXPECT_FALSE(grid->isExpanded(model.index(1, 0)));
  EXPECT_EQ(grid->currentIndex(), model.index(1, 3, model.index(0, 0)));
  EXPECT_EQ(form_->Session().Transponders().ColumnText("Name"), "Show");
}

TEST_F(SatEditTest, ARowGoneByTheReconnectLeavesTheFocusOnTheQueryRow) {
  auto* grid = form_->findChild<grid::GridView*>(QStringLiteral("cxGrid1"));
  auto& model = form_->GridModel();
  grid->expandAll();
  // Rai is row 0 under Hotbird's group; once Hotbird's transponders are deleted its group goes
  // away, leaving one.
  grid->setCurrentIndex(model.index(0, 1, model.index(1, 0)));  // Rai
  // Another program drops Rai's satellite's transponders while the editor is open.
  ASSERT_TRUE(RunEditor([&](app::TFSatEdit& editor) {
    ExecSql(dir_.File("Vornalite.mdb"), "DELETE FROM Transponders WHERE SatID = 2");
    SaveAndClose(editor);
  }));
  EXPECT_EQ(model.rowCount(), 1);
  EXPECT_TRUE(grid->isExpanded(model.index(0, 0)));
  // The grid's current cell maps to the transponder query's current row, whichever row the
  // reconnect left current.
  EXPECT_EQ(model.QueryRow(grid->currentIndex()), form_->Session().Transponders().CurrentIndex());
}

}  // namespace
}  // namespace vornalite::test
