// The Dosya menu's list commands on real lists: a new list, another list,
// import into the pending edits (compared with what the tool stores), and
// export of the list as the window shows it.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QMenu>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/list_commands.h"
#include "app/main_form.h"
#include "db/db_connection.h"
#include "db/db_query.h"
#include "grid/query_model.h"
#include "scripted_dialogs.h"
#include "support/channel_db.h"
#include "support/files.h"
#include "support/run_command.h"
#include "support/temp_dir.h"
#include "window_parts.h"

namespace vornalite::test {
namespace {

// The importing tests read these DVB-S scan files from the system, so the files must be installed.
const QString kAstra = QStringLiteral("/usr/share/dvb/dvb-s/Astra-19.2E");
const QString kHotbird = QStringLiteral("/usr/share/dvb/dvb-s/Hotbird-13.0E");

// Every row of both tables, every column as stored (NULL apart from '').
std::vector<std::string> AllRows(const std::string& path) {
  // Each row is tagged "S" or "T" and ordered by key, so two files compare as equal vectors only
  // when every stored value and type agrees.
  std::vector<std::string> rows = QueryColumn(
      path, "SELECT 'S ' || quote(ID) || ' ' || quote(Name) FROM Satalites ORDER BY ID");
  for (std::string& row :
       QueryColumn(path,
                   "SELECT 'T ' || quote(SatID) || ' ' || quote(ID) || ' ' || quote(Name) || ' ' "
                   "|| quote(Frequency) || ' ' || quote(Polarisation) || ' ' || "
                   "quote(Symbolrate) FROM Transponders ORDER BY SatID, ID"))
    rows.push_back(std::move(row));
  return rows;
}

// LANG=C keeps the tool's messages in English, timeout bounds a hung run, and stderr is merged so
// that a failing assertion prints all output. Only dir is quoted; args go to the shell as given.
CommandRun RunTool(const std::string& dir, const std::string& args) {
  return RunCommand("cd '" + dir + "' && LANG=C timeout 60 '" VORNALITE_TOOL_PATH "' " + args +
                    " 2>&1");
}

// Each test starts from a list with one satellite and one transponder at 11054. Members are built
// in order, so the chdir happens after the folder exists. TearDown destroys the window before the
// dialogs script and the chdir are undone.
class ListCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeChannelDb(list_.File("Vornalite.mdb"),
                  "INSERT INTO Satalites (ID, Name) VALUES (1, 'Türksat');"
                  "INSERT INTO Transponders VALUES (1, 1, 'TRT', 11054, 'Ver', 30000);");
    form_ = std::make_unique<app::TForm1>();
    // Opening the window must not show any message.
    ASSERT_TRUE(dialogs_.boxes.empty());
  }
  void TearDown() override { form_.reset(); }

  void Trigger(const char* name) { NamedChild<QAction>(*form_, name)->trigger(); }

  // Posts 12000 over the first row's 11054; it stays pending in the session and reaches the file
  // only through btnSave.
  void EditFirstRow() {
    db::DbQuery& t = form_->Session().Transponders();
    t.MoveToRow(0);
    t.EditRow();
    t.SetColumn("Frequency", 12000);
    t.PostRow();
  }

  TempDir list_;
  ScopedChdir in_{list_.path()};
  ScriptedDialogs dialogs_;
  std::unique_ptr<app::TForm1> form_;
};

// The editor stays first and has no shortcut; the four list commands follow in this order with
// these texts and shortcuts.
TEST_F(ListCommandsTest, TheMenuKeepsTheEditorFirstThenTheListCommandsWithTheirShortcuts) {
  const QList<QAction*> items = NamedChild<QMenu>(*form_, "File1")->actions();
  ASSERT_GE(items.size(), 5);
  EXPECT_EQ(items[0]->objectName(), "EditSatNames1");
  EXPECT_TRUE(items[0]->shortcut().isEmpty());
  const std::vector<std::pair<QString, QString>> expected{
      {QString::fromUtf8("Yeni Liste..."), "Ctrl+N"},
      {QString::fromUtf8("Liste Aç..."), "Ctrl+O"},
      {QString::fromUtf8("İçe Aktar..."), "Ctrl+I"},
      {QString::fromUtf8("Dışa Aktar..."), "Ctrl+E"}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(items[static_cast<int>(i) + 1]->text(), expected[i].first);
    EXPECT_EQ(items[static_cast<int>(i) + 1]->shortcut().toString(), expected[i].second);
  }
}

// The first pick refuses the current folder and leaves its file byte for byte as it was. The
// second pick, in a fresh folder, adds no error, moves into that folder with an empty list in a
// pending transaction, and puts the folder first among the recent ones.
TEST_F(ListCommandsTest, ANewListIsMadeInTheChosenFolderAndNeverOverAnExistingOne) {
  // Over the list of this folder: refused, the file untouched.
  const std::string before = ReadFileBytes(list_.File("Vornalite.mdb"));
  dialogs_.PickFolder(QString::fromStdString(list_.path()));
  Trigger("NewList1");
  ASSERT_EQ(dialogs_.Boxes("error").size(), 1u);
  EXPECT_NE(dialogs_.Boxes("error")[0].text.toStdString().find("already holds a channel list"),
            std::string::npos);
  EXPECT_EQ(ReadFileBytes(list_.File("Vornalite.mdb")), before);
  EXPECT_EQ(form_->Session().Transponders().RowCount(), 1);

  TempDir fresh;
  dialogs_.PickFolder(QString::fromStdString(fresh.path()));
  Trigger("NewList1");
  EXPECT_EQ(dialogs_.Boxes("error").size(), 1u);
  EXPECT_EQ(QDir::currentPath().toStdString(), fresh.path());
  EXPECT_EQ(form_->Session().Transponders().RowCount(), 0);
  EXPECT_TRUE(form_->Session().TransactionPending());
  EXPECT_EQ(QueryColumn(fresh.File("Vornalite.mdb"), "SELECT count(*) FROM Transponders"),
            std::vector<std::string>{"0"});
  EXPECT_EQ(form_->Lists().RecentFolders().front(), fresh.path());
}

// With a posted edit, answering No keeps the current list; answering Yes opens the other list and
// drops the edit.
TEST_F(ListCommandsTest, SwitchingListsWithPostedChangesAsksFirst) {
  TempDir other;
  MakeChannelDb(other.File("Vornalite.mdb"), "INSERT INTO Satalites (ID, Name) VALUES (7, 'B');");
  EditFirstRow();

  dialogs_.PickFolder(QString::fromStdString(other.path()));
  dialogs_.Answer(false);
  Trigger("OpenList1");
  ASSERT_EQ(dialogs_.Boxes("ask").size(), 1u);
  EXPECT_TRUE(dialogs_.Boxes("ask")[0].yes_default) << "the close question's buttons";
  EXPECT_EQ(QDir::currentPath().toStdString(), list_.path()) << "No stays";
  EXPECT_TRUE(form_->Session().ChangesPosted());

  // Picking the list file itself works as picking its folder.
  dialogs_.PickFolder(QString::fromStdString(other.File("Vornalite.mdb")));
  dialogs_.Answer(true);
  Trigger("OpenList1");
  EXPECT_EQ(QDir::currentPath().toStdString(), other.path());
  EXPECT_FALSE(form_->Session().ChangesPosted());
  EXPECT_EQ(form_->Session().Satalites().RowCount(), 1);
  EXPECT_EQ(QueryColumn(list_.File("Vornalite.mdb"), "SELECT Frequency FROM Transponders"),
            std::vector<std::string>{"11054"})
      << "the edit was dropped, not saved";

  // Back through the recent items, without a question: nothing is pending.
  const std::vector<std::string> recent = form_->Lists().RecentFolders();
  ASSERT_GE(recent.size(), 2u);
  EXPECT_EQ(recent[0], other.path());
  EXPECT_EQ(recent[1], list_.path());
  // Recent2 is the second recent folder, here list_; the ask count stays at 2 because nothing was
  // pending.
  Trigger("Recent2");
  EXPECT_EQ(QDir::currentPath().toStdString(), list_.path());
  EXPECT_EQ(dialogs_.Boxes("ask").size(), 2u);
  EXPECT_EQ(dialogs_.Boxes("error").size(), 0u);
}

// The copy is taken before the import, so the tool runs the same import on the same starting file
// and the saved rows must match.
TEST_F(ListCommandsTest, AnImportSavedWithKaydetHoldsExactlyWhatTheToolStores) {
  TempDir tool_copy;
  WriteFileBytes(tool_copy.File("Vornalite.mdb"), ReadFileBytes(list_.File("Vornalite.mdb")));
  const int rows_before = form_->Session().Transponders().RowCount();

  dialogs_.PickFiles({kAstra, kHotbird});
  Trigger("Import1");
  // The streamed text is evaluated only on failure, when at least one error box exists, so [0] is
  // valid there.
  ASSERT_EQ(dialogs_.Boxes("error").size(), 0u) << dialogs_.Boxes("error")[0].text.toStdString();
  ASSERT_EQ(dialogs_.Boxes("pick files").size(), 1u);
  EXPECT_EQ(dialogs_.Boxes("pick files")[0].text, "/usr/share/dvb/dvb-s");
  EXPECT_GT(form_->Session().Transponders().RowCount(), rows_before) << "shown at once";
  // The list's own satellite plus the two imported ones.
  EXPECT_EQ(form_->Session().Satalites().RowCount(), 3);
  EXPECT_EQ(form_->GridModel().rowCount(), 3) << "one group per satellite in the grid";
  EXPECT_EQ(form_->Session().Connection().TransactionLevel(), 1)
      << "read again inside the pending transaction, not a second one";
  EXPECT_TRUE(form_->Session().ChangesPosted());

  ClickButton(*form_, "btnSave");
  ASSERT_EQ(dialogs_.Boxes("error").size(), 0u);
  // Destroying the window closes its connection before the file is read.
  form_.reset();

  const CommandRun tool =
      RunTool(tool_copy.path(), "import " + kAstra.toStdString() + " " + kHotbird.toStdString());
  ASSERT_EQ(tool.status, 0) << tool.out;
  EXPECT_EQ(AllRows(list_.File("Vornalite.mdb")), AllRows(tool_copy.File("Vornalite.mdb")));

  // The report is the tool's: the same counts, every skipped transponder with
  // its file and line.
  ASSERT_EQ(dialogs_.Boxes("report").size(), 1u);
  const std::string report = dialogs_.Boxes("report")[0].text.toStdString();
  // The report must hold the tool's summary, from "Read " to the end, and the tool's first line.
  const std::string summary = tool.out.substr(tool.out.find("Read "));
  EXPECT_NE(report.find(summary), std::string::npos) << report << "\n---\n" << tool.out;
  EXPECT_NE(report.find(tool.out.substr(0, tool.out.find('\n'))), std::string::npos);
  EXPECT_NE(report.find("Imported into:\n  Astra-19.2E: 1 transponder\n"
                        "  Hotbird-13.0E: 93 transponders\n"),
            std::string::npos)
      << report;
}

// Undo removes the imported transponders and the satellites the import added. A save clears the
// undo history, which is why redo is disabled. A second import, undone and then redone, must save
// the same rows as the tool.
TEST_F(ListCommandsTest, AnImportIsTakenBackWithItsSatellitesAndMadeAgainAsTheToolStoresIt) {
  TempDir tool_copy;
  WriteFileBytes(tool_copy.File("Vornalite.mdb"), ReadFileBytes(list_.File("Vornalite.mdb")));
  const std::vector<std::string> original = AllRows(list_.File("Vornalite.mdb"));
  auto* undo = NamedChild<QAction>(*form_, "Undo1");
  auto* redo = NamedChild<QAction>(*form_, "Redo1");

  dialogs_.PickFiles({kAstra, kHotbird});
  Trigger("Import1");
  ASSERT_EQ(dialogs_.Boxes("report").size(), 1u);
  const int imported_rows = form_->Session().Transponders().RowCount();
  ASSERT_TRUE(undo->isEnabled());

  undo->trigger();
  EXPECT_EQ(form_->Session().Transponders().RowCount(), 1);
  EXPECT_EQ(form_->Session().Satalites().RowCount(), 1) << "the satellites it added go too";
  EXPECT_EQ(form_->GridModel().rowCount(), 1);
  EXPECT_EQ(form_->Session().Connection().TransactionLevel(), 1);
  ASSERT_TRUE(redo->isEnabled());
  ClickButton(*form_, "btnSave");
  EXPECT_EQ(AllRows(list_.File("Vornalite.mdb")), original);

  // Saved in between, so the history is gone; imported once more, taken
  // back and made again: the file holds what the tool stores.
  EXPECT_FALSE(redo->isEnabled());
  dialogs_.PickFiles({kAstra, kHotbird});
  Trigger("Import1");
  undo->trigger();
  redo->trigger();
  EXPECT_EQ(form_->Session().Transponders().RowCount(), imported_rows);
  EXPECT_EQ(form_->Session().Satalites().RowCount(), 3);
  ClickButton(*form_, "btnSave");
  ASSERT_EQ(dialogs_.Boxes("error").size(), 0u) << dialogs_.Boxes("error")[0].text.toStdString();
  form_.reset();
  const CommandRun tool =
      RunTool(tool_copy.path(), "import " + kAstra.toStdString() + " " + kHotbird.toStdString());
  ASSERT_EQ(tool.status, 0) << tool.out;
  EXPECT_EQ(AllRows(list_.File("Vornalite.mdb")), AllRows(tool_copy.File("Vornalite.mdb")));
}

TEST_F(ListCommandsTest, AnImportClosedWithoutSavingLeavesTheFileAsItWas) {
  const std::string before = ReadFileBytes(list_.File("Vornalite.mdb"));
  dialogs_.PickFiles({kAstra, kHotbird});
  Trigger("Import1");
  ASSERT_EQ(dialogs_.Boxes("report").size(), 1u);
  // Answers the close question by dropping the pending import; close then succeeds and the file
  // stays byte for byte as it was.
  dialogs_.Answer(true);
  EXPECT_TRUE(form_->close());
  form_.reset();
  EXPECT_EQ(ReadFileBytes(list_.File("Vornalite.mdb")), before);
}

// A broken second file rejects the whole import, including the readable Astra file, while the
// earlier edit stays and is the only change saved.
TEST_F(ListCommandsTest, AFileThatCannotBeReadImportsNothingAndKeepsThePendingEdits) {
  EditFirstRow();
  WriteFileBytes(list_.File("broken.xml"), "<satellites><sat name=\"X\"");
  dialogs_.PickFiles({kAstra, QString::fromStdString(list_.File("broken.xml"))});
  Trigger("Import1");
  ASSERT_EQ(dialogs_.Boxes("error").size(), 1u);
  EXPECT_NE(dialogs_.Boxes("error")[0].text.toStdString().find("broken.xml"), std::string::npos);
  EXPECT_EQ(form_->Session().Satalites().RowCount(), 1);
  EXPECT_TRUE(form_->Session().ChangesPosted()) << "the edit before it stays pending";
  ClickButton(*form_, "btnSave");
  EXPECT_EQ(AllRows(list_.File("Vornalite.mdb")),
            (std::vector<std::string>{"S 1 'Türksat'", "T 1 1 'TRT' 12000 'Ver' 30000"}));
}

// The first export uses the default CSV choice; PickSaveFile's second argument picks the other
// file type, XML, checked by its "<?xml" start.
TEST_F(ListCommandsTest, AnExportedCsvHoldsThePendingEditsAndImportsBackWhole) {
  dialogs_.PickFiles({kHotbird});
  Trigger("Import1");
  EditFirstRow();
  const std::string csv = list_.File("list.csv");
  dialogs_.PickSaveFile(QString::fromStdString(csv));
  Trigger("Export1");
  ASSERT_EQ(dialogs_.Boxes("error").size(), 0u) << dialogs_.Boxes("error")[0].text.toStdString();
  const std::string xml = list_.File("list.xml");
  dialogs_.PickSaveFile(QString::fromStdString(xml), 1);
  Trigger("Export1");
  EXPECT_EQ(ReadFileBytes(xml).rfind("<?xml", 0), 0u);

  // The saved list and the list rebuilt from the CSV alone are the same.
  ClickButton(*form_, "btnSave");
  form_.reset();
  TempDir rebuilt;
  // A fresh list rebuilt from the CSV alone must equal the saved list, pending edit included.
  ASSERT_EQ(RunTool(rebuilt.path(), "init").status, 0);
  const CommandRun import = RunTool(rebuilt.path(), "import --brief '" + csv + "'");
  ASSERT_EQ(import.status, 0) << import.out;
  const std::vector<std::string> rows = AllRows(list_.File("Vornalite.mdb"));
  EXPECT_NE(std::find(rows.begin(), rows.end(), "T 1 1 'TRT' 12000 'Ver' 30000"), rows.end())
      << "the pending edit went out";
  EXPECT_EQ(AllRows(rebuilt.File("Vornalite.mdb")), rows);
}

// The refusal shows exactly one error and leaves the list file's bytes unchanged.
TEST_F(ListCommandsTest, AnExportOverTheListsOwnFileIsRefused) {
  const std::string before = ReadFileBytes(list_.File("Vornalite.mdb"));
  dialogs_.PickSaveFile(QString::fromStdString(list_.File("Vornalite.mdb")));
  Trigger("Export1");
  ASSERT_EQ(dialogs_.Boxes("error").size(), 1u);
  EXPECT_EQ(ReadFileBytes(list_.File("Vornalite.mdb")), before);
}

}  // namespace
}  // namespace vornalite::test
