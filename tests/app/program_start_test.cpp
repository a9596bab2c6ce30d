// How vornalite-loader starts: its command line, run as the real program
// (without a display where it must not need one), and the list folder it
// works in.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <memory>
#include <string>
#include <vector>

#include "app/list_commands.h"
#include "app/main_form.h"
#include "app/program_options.h"
#include "db/db_query.h"
#include "scripted_dialogs.h"
#include "settings/user_state.h"
#include "support/channel_db.h"
#include "support/files.h"
#include "support/run_command.h"
#include "support/temp_dir.h"
#include "window_parts.h"

namespace vornalite::test {
namespace {

using app::ProgramOptions;

// The program with no display of any kind: whatever answers here answered
// before Qt was started.
CommandRun RunLoaderWithoutDisplay(const std::string& args) {
  // Each variable that could name a display is removed with env -u, timeout stops a hung run after
  // 20 seconds, and 2>&1 folds standard error into out, so refusals written there can be searched
  // in run.out. The loader path is quoted here, but args is pasted as given, so callers quote
  // their own paths.
  return RunCommand(
      "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 '" VORNALITE_LOADER_PATH
      "' " +
      args + " 2>&1");
}

TEST(ProgramStartTest, HelpAndVersionAnswerOnStandardOutputWithoutADisplay) {
  // Standard error goes to /dev/null, so out holds only standard output: the version line must be
  // exactly the program name, a space, the build's version and one newline, and stray stderr text
  // cannot spoil the exact match.
  const CommandRun version =
      RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" VORNALITE_LOADER_PATH
                 "' --version 2>/dev/null");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "vornalite-loader " VORNALITE_VERSION "\n");
  const CommandRun help =
      RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" VORNALITE_LOADER_PATH
                 "' --help 2>/dev/null");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: vornalite-loader [--desktop] [FOLDER]"), std::string::npos);
  EXPECT_NE(help.out.find("--desktop"), std::string::npos);
}

TEST(ProgramStartTest, AnUnknownOptionOrAMissingFolderIsRefusedWithStatusTwoAndNoWindow) {
  TempDir dir;
  struct Case {
    std::string args;
    std::string message;
  };
  // Three refusals, each run with no display so that no window could open: an option the parser
  // does not know, a path inside the fresh folder that was never created, and two FOLDER
  // arguments. Only part of each message is matched.
  for (const Case& c : std::vector<Case>{
           {"--bogus", "vornalite-loader: unknown option '--bogus'"},
           {"'" + dir.File("absent") + "'",
            "vornalite-loader: '" + dir.File("absent") + "' is not an existing folder"},
           {"'" + dir.path() + "' '" + dir.path() + "'", "more than one FOLDER"},
       }) {
    const CommandRun run = RunLoaderWithoutDisplay(c.args);
    // Status 2 is expected for every case; streaming the arguments and the whole output makes a
    // failure show which case broke and what the program said.
    EXPECT_EQ(run.status, 2) << c.args << ": " << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
  }
}

TEST(ProgramStartTest, TheRealProgramOpensTheListOfItsFolderArgument) {
  TempDir dir;
  // The list must be named Vornalite.mdb inside the folder given as the argument; one satellite
  // row gives the window something to show.
  MakeChannelDb(dir.File("Vornalite.mdb"), "INSERT INTO Satalites (ID, Name) VALUES (1, 'A');");
  // Started elsewhere: without the argument it would stop at the error box
  // for a missing list and never paint.
  const CommandRun run = RunCommand(
      "cd / && QT_QPA_PLATFORM=offscreen VORNALITE_EXIT_AFTER_FIRST_PAINT=1 timeout 30 "
      "'" VORNALITE_LOADER_PATH "' '" +
      dir.path() + "' 2>&1");
  // With the offscreen platform and VORNALITE_EXIT_AFTER_FIRST_PAINT set, status 0 means the
  // window opened the list and painted; timeout turns a hang into a nonzero status after 30
  // seconds.
  EXPECT_EQ(run.status, 0) << run.out;
}

TEST(ProgramStartTest, TheDesktopMenuStartsTheProgramAsADesktopStart) {
  const std::string entry = ReadFileBytes(VORNALITE_DESKTOP_ENTRY);
  // The newlines on both sides make this a whole line, so nothing may follow --desktop on the Exec
  // line.
  EXPECT_NE(entry.find("\nExec=vornalite-loader --desktop\n"), std::string::npos) << entry;
}

class ListFolderStartTest : public ::testing::Test {
 protected:
  // Builds argv as the program gets it, with the program name first. args is taken by value so
  // that the char pointers, which point into these strings' own buffers, stay valid until
  // ParseProgramOptions returns.
  static ProgramOptions Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "vornalite-loader");
    std::vector<char*> argv;
    for (std::string& arg : args)
      argv.push_back(arg.data());
    return app::ParseProgramOptions(static_cast<int>(argv.size()), argv.data());
  }

  TempDir elsewhere_;
  // Each test starts in a fresh empty folder. Members are destroyed in reverse order, so back_
  // ends before elsewhere_ is removed, and a directory change made by EnterListFolder does not
  // outlast the test.
  ScopedChdir back_{elsewhere_.path()};
  // Held by every test so that the window's message boxes are recorded in boxes instead of being
  // shown; an unscripted question gets No.
  ScriptedDialogs dialogs_;
};

TEST_F(ListFolderStartTest, AFolderArgumentIsWhereTheWindowOpensItsList) {
  TempDir dir;
  MakeChannelDb(dir.File("Vornalite.mdb"),
                "INSERT INTO Satalites (ID, Name) VALUES (1, 'Turksat');"
                "INSERT INTO Transponders VALUES (1, 1, 'TRT', 11054, 'Ver', 30000);");
  const ProgramOptions options = Parse({dir.path()});
  ASSERT_EQ(options.action, ProgramOptions::Action::paRun);
  // A plain folder argument returns false and makes that folder the current directory, which is
  // where the window then looks for Vornalite.mdb.
  EXPECT_FALSE(app::EnterListFolder(options));
  EXPECT_EQ(QDir::currentPath().toStdString(), dir.path());

  // Built after the directory change, so its list is read from dir; no box at all may be raised
  // while it opens.
  app::TForm1 form;
  EXPECT_TRUE(dialogs_.boxes.empty()) << dialogs_.boxes[0].text.toStdString();
  EXPECT_EQ(form.Session().Transponders().RowCount(), 1);
  EXPECT_NE(NamedChild<QLabel>(form, "ListFolder")->text().toStdString().find(dir.path()),
            std::string::npos)
      << "the status bar names the list folder";
  // The opened folder is remembered under Lists/Last in the user state.
  EXPECT_EQ(settings::UserState().Read("Lists", "Last"), dir.path());
}

TEST_F(ListFolderStartTest, WithoutADesktopStartAMissingListIsStillReported) {
  // With no argument and no --desktop, the current directory stays the fixture's empty folder, so
  // the window finds no Vornalite.mdb and reports it as the first box.
  const ProgramOptions options = Parse({});
  EXPECT_FALSE(app::EnterListFolder(options));
  app::TForm1 form;
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].text.toStdString(),
            "Cannot open database 'Vornalite.mdb': file not found.");

  // With no list open, import and export say what to do instead.
  NamedChild<QAction>(form, "Import1")->trigger();
  NamedChild<QAction>(form, "Export1")->trigger();
  const auto errors = dialogs_.Boxes("error");
  // Three errors in all: the missing-file box from startup, then one each for Import1 and Export1,
  // both raised before any file picker opens.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[1].text.toStdString().find("no channel list is open"), std::string::npos);
  EXPECT_NE(errors[2].text.toStdString().find("no channel list is open"), std::string::npos);
  EXPECT_TRUE(dialogs_.Boxes("pick files").empty()) << "said before anything is picked";
  // Neither command may leave an empty list file behind in the current folder.
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("Vornalite.mdb")));
}

TEST_F(ListFolderStartTest, ADesktopStartWithoutAListOffersTheFirstStartInsteadOfAnError) {
  // Clearing Lists/Last makes this desktop start find no remembered list, as on a first run,
  // whatever an earlier test stored there.
  settings::UserState().Write("Lists", "Last", "");
  const ProgramOptions options = Parse({"--desktop"});
  ASSERT_TRUE(options.desktop);
  // Unlike the two starts above, this one returns true and moves into the user's data folder; the
  // window is then built with slNone, so it opens no list and raises no error by itself.
  ASSERT_TRUE(app::EnterListFolder(options));
  const std::string data_folder = QDir::currentPath().toStdString();
  // rfind('/') finds the last separator, so the substring is the last path component with its
  // slash: a path ending in /data/vornalite gives /vornalite.
  EXPECT_EQ(data_folder.substr(data_folder.rfind('/')), "/vornalite")
      << "the user's data folder, made when missing";

  app::TForm1 form(nullptr, app::StartList::slNone);
  EXPECT_TRUE(dialogs_.boxes.empty()) << "no error box";
  // Scripted before FirstStart runs, because AskFirstStart returns the stored choice at once;
  // fcNewEmptyList must create an empty Vornalite.mdb in the folder the question names.
  dialogs_.ChooseAtFirstStart(app::FirstStartChoice::fcNewEmptyList);
  form.Lists().FirstStart();
  ASSERT_EQ(dialogs_.Boxes("first start").size(), 1u);
  EXPECT_EQ(dialogs_.Boxes("first start")[0].text.toStdString(), data_folder);
  EXPECT_EQ(QueryColumn(data_folder + "/Vornalite.mdb", "SELECT count(*) FROM Satalites"),
            std::vector<std::string>{"0"});
  EXPECT_TRUE(form.Session().TransactionPending()) << "the new list is open for editing";
  EXPECT_EQ(dialogs_.Boxes("error").size(), 0u);

  // The next desktop start goes back to it.
  EXPECT_EQ(app::DesktopListFolder(), data_folder);
}

TEST_F(ListFolderStartTest, AFirstStartFromScanTablesKeepsTheImportedSatellites) {
  TempDir data;
  // The first start writes its list into the current directory, so the test moves into a fresh
  // folder; in is declared before form, so the window is destroyed while still inside it.
  ScopedChdir in(data.path());
  app::TForm1 form(nullptr, app::StartList::slNone);
  dialogs_.ChooseAtFirstStart(app::FirstStartChoice::fcListFromScanTables);
  // The one scripted pick is a DVB scan table read from the system's files; its file name becomes
  // the only satellite's name.
  dialogs_.PickFiles({QStringLiteral("/usr/share/dvb/dvb-s/Turksat-42.0E")});
  form.Lists().FirstStart();
  EXPECT_EQ(dialogs_.Boxes("error").size(), 0u);
  // One report box sums up the import, and the list is already written to Vornalite.mdb without
  // any save command.
  EXPECT_EQ(dialogs_.Boxes("report").size(), 1u);
  EXPECT_EQ(QueryColumn(data.File("Vornalite.mdb"), "SELECT Name FROM Satalites"),
            std::vector<std::string>{"Turksat-42.0E"})
      << "saved at once";
  EXPECT_GT(form.Session().Transponders().RowCount(), 0);
}

}  // namespace
}  // namespace vornalite::test
