/*
 * Puts the channel-list commands (new, open, import, export) and up to five recent folders into
 * the File menu, and a label for the list's folder into the status bar. A list is the database
 * file inside a folder. Working in a folder means changing into it, reconnecting the session,
 * telling the views and storing the folder first among the recent ones in the user state. Each
 * command that would leave the open list first goes through AfterDiscardQuestion. Every menu
 * handler runs inside RunHandler, so an Error it throws ends up in the error box.
 */
#include "app/list_commands.h"

#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "app/error_display.h"
#include "app/list_texts.h"
#include "core/error.h"
#include "db/edit_session.h"
#include "db/schema.h"
#include "db/tables.h"
#include "lists/import_report.h"
#include "lists/list_export.h"
#include "lists/list_import.h"
#include "settings/user_state.h"

namespace vornalite::app {
namespace {

constexpr const char* kSection = "Lists";
constexpr std::size_t kRecentCount = 5;
// The import dialog opens in this folder of system scan tables.
const char* const kScanTables = "/usr/share/dvb/dvb-s";

// The process's working directory is the open list's folder, because WorkIn changes into it.
std::string CurrentFolder() {
  return QDir::currentPath().toStdString();
}

std::string ListFileIn(const std::string& folder) {
  return folder + "/" + db::kDatabaseFileName;
}

bool HasList(const std::string& folder) {
  return QFileInfo(QString::fromStdString(ListFileIn(folder))).isFile();
}

// A folder as the user picked it: the folder itself, or the list file in it.
std::string FolderOf(const QString& picked) {
  const QFileInfo info(picked);
  // Picking a folder gives that folder; picking a file gives the folder that holds it, so choosing
  // ".../sat/<list file>" gives ".../sat".
  return (info.isDir() ? info.absoluteFilePath() : info.absolutePath()).toStdString();
}

QAction* AddItem(QMenu& menu, const char* name, const char* caption, const QKeySequence& keys) {
  QAction* action = menu.addAction(QString::fromUtf8(caption));
  action->setObjectName(QString::fromLatin1(name));
  action->setShortcut(keys);
  return action;
}

}  // namespace

ListCommands::ListCommands(QWidget& window, QMenu& file_menu, QStatusBar& status_bar,
                           db::EditSession& session, std::function<void()> views_changed)
    : window_(window),
      file_menu_(file_menu),
      session_(session),
      views_changed_(std::move(views_changed)) {
  // Turns a member function pointer into a slot that calls it inside RunHandler, so an exception
  // never passes through Qt's signal code.
  const auto handle = [this](void (ListCommands::*handler)()) {
    return [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); };
  };
  connect(AddItem(file_menu, "NewList1", kNewListItem, QKeySequence(Qt::CTRL | Qt::Key_N)),
          &QAction::triggered, this, handle(&ListCommands::NewList));
  connect(AddItem(file_menu, "OpenList1", kOpenListItem, QKeySequence(Qt::CTRL | Qt::Key_O)),
          &QAction::triggered, this, handle(&ListCommands::OpenList));
  connect(AddItem(file_menu, "Import1", kImportItem, QKeySequence(Qt::CTRL | Qt::Key_I)),
          &QAction::triggered, this, handle(&ListCommands::Import));
  connect(AddItem(file_menu, "Export1", kExportItem, QKeySequence(Qt::CTRL | Qt::Key_E)),
          &QAction::triggered, this, handle(&ListCommands::Export));
  // The separator is kept in a member so that it can be hidden while no recent folder exists.
  recent_separator_ = file_menu.addSeparator();
  // Five empty actions are made once here, and RebuildRecent later sets their text, data and
  // visibility.
  for (std::size_t n = 1; n <= kRecentCount; ++n) {
    QAction* action = file_menu.addAction(QString());
    action->setObjectName(QStringLiteral("Recent%1").arg(n));
    connect(action, &QAction::triggered, this, [this, action] {
      // The folder is read from the action's data when it fires, so the action follows the latest
      // rebuild.
      RunHandler([this, action] { OpenRecent(action->data().toString().toStdString()); });
    });
    recent_actions_.push_back(action);
  }
  folder_label_ = new QLabel(&status_bar);
  folder_label_->setObjectName(QStringLiteral("ListFolder"));
  status_bar.addWidget(folder_label_, 1);
  RebuildRecent();
}

ListCommands::~ListCommands() = default;

void ListCommands::Started() {
  ShowFolder();
  // A pending transaction is taken to mean that a list is open; only then does the start-up folder
  // go into the recent list.
  if (session_.TransactionPending())
    Remember(CurrentFolder());
}

void ListCommands::FirstStart() {
  const std::string folder = CurrentFolder();
  switch (CurrentDialogs().AskFirstStart(&window_, QString::fromStdString(folder))) {
    case FirstStartChoice::fcNewEmptyList:
      CreateListIn(folder);
      break;
    case FirstStartChoice::fcListFromScanTables: {
      const QStringList files = CurrentDialogs().ChooseFiles(
          &window_, QString::fromUtf8(kImportCaption), QString::fromLatin1(kScanTables),
          QString::fromUtf8(kImportFilter));
      // When the user cancels the file choice, no list is created.
      if (files.isEmpty())
        return;
      CreateListIn(folder);
      // A new list made from the tables is the user's starting point, not an
      // edit to think over: it is kept at once.
      ImportFiles(files, true);
      break;
    }
    case FirstStartChoice::fcOpenAnotherFolder:
      OpenList();
      break;
    case FirstStartChoice::fcNothing:
      break;
  }
}

void ListCommands::NewList() {
  const QString picked = CurrentDialogs().ChooseFolder(&window_, QString::fromUtf8(kNewListCaption),
                                                       QDir::currentPath());
  if (picked.isEmpty())
    return;
  const std::string folder = FolderOf(picked);
  // An existing list is never overwritten. The Error goes to the error box, and the user is told
  // to open the list instead.
  if (HasList(folder))
    throw Error("'" + folder + "' already holds a channel list (" + db::kDatabaseFileName +
                "); open it with \"" + kOpenListItem + "\" or choose another folder");
  // The list is created right away, or only after the user answers Yes to the discard question.
  AfterDiscardQuestion([this, folder] { CreateListIn(folder); });
}

void ListCommands::OpenList() {
  const QString picked = CurrentDialogs().ChooseFolder(
      &window_, QString::fromUtf8(kOpenListCaption), QDir::currentPath());
  if (!picked.isEmpty())
    OpenRecent(FolderOf(picked));
}

void ListCommands::OpenRecent(const std::string& folder) {
  if (!HasList(folder))
    throw Error("'" + folder + "' holds no channel list (" + db::kDatabaseFileName +
                "); make one there with \"" + kNewListItem + "\"");
  // The folder was checked before the question, so a missing list is reported without the discard
  // question being asked first.
  AfterDiscardQuestion([this, folder] { WorkIn(folder); });
}

void ListCommands::Import() {
  // This throws before any file dialog opens when no list is open.
  RequireOpenList();
  const QStringList files = CurrentDialogs().ChooseFiles(
      &window_, QString::fromUtf8(kImportCaption), QString::fromLatin1(kScanTables),
      QString::fromUtf8(kImportFilter));
  if (!files.isEmpty())
    ImportFiles(files, false);
}

void ListCommands::Export() {
  RequireOpenList();
  const SaveChoice choice = CurrentDialogs().ChooseSaveFile(
      &window_, QString::fromUtf8(kExportCaption),
      QDir::current().filePath(QStringLiteral("Vornalite.csv")),
      {QString::fromUtf8(kExportCsvFilter), QString::fromUtf8(kExportXmlFilter)});
  if (choice.path.isEmpty())
    return;
  // A picked .xml name says what the user wants whichever filter was left.
  const bool xml =
      choice.filter == 1 || choice.path.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive);
  // The row being edited is written first, so the export also holds that edit.
  session_.PostEditedRow();
  lists::ExportChannelList(session_.Connection().GetEngine(),
                           xml ? lists::ExportFormat::efSatellitesXml : lists::ExportFormat::efCsv,
                           choice.path.toStdString(), db::kDatabaseFileName);
}

std::vector<std::string> ListCommands::RecentFolders() const {
  // The user state is read again on each call. Empty Recent slots are skipped, so the returned
  // folders have no gaps.
  const settings::UserState state;
  std::vector<std::string> folders;
  for (std::size_t n = 1; n <= kRecentCount; ++n) {
    std::string folder = state.Read(kSection, "Recent" + std::to_string(n));
    if (!folder.empty())
      folders.push_back(std::move(folder));
  }
  return folders;
}

void ListCommands::RequireOpenList() const {
  if (!session_.TransactionPending())
    throw Error("no channel list is open: make one with \"" + std::string(kNewListItem) +
                "\" or open one with \"" + kOpenListItem + "\"");
}

void ListCommands::AfterDiscardQuestion(std::function<void()> then) {
  // With no unsaved edits and no write lock held, nothing would be lost, so the action runs at
  // once.
  if (!session_.HasUnsavedEdits() && !session_.HoldsWriteLock()) {
    then();
    return;
  }
  // The close question's buttons: Yes goes on and drops the edits.
  question_ = CurrentDialogs().AskYesNo(&window_, QStringLiteral("UYARI"),
                                        QString::fromUtf8(kDiscardQuestion),
                                        [then = std::move(then)](bool yes) {
                                          if (yes)
                                            RunHandler(then);
                                        });
}

void ListCommands::CreateListIn(const std::string& folder) {
  db::CreateChannelDatabase(ListFileIn(folder), false);
  WorkIn(folder);
}

void ListCommands::WorkIn(const std::string& folder) {
  // A failed chdir throws before anything else changes, and the message carries the system's
  // reason.
  if (::chdir(folder.c_str()) != 0)
    throw Error("cannot work in '" + folder + "': " + std::strerror(errno));
  // The label is updated before reconnecting, so it shows the new folder even if the reconnect
  // fails.
  ShowFolder();
  try {
    session_.Reconnect();
  } catch (...) {
    views_changed_();
    throw;
  }
  views_changed_();
  Remember(folder);
}

void ListCommands::ImportFiles(const QStringList& files, bool save) {
  RequireOpenList();
  std::vector<std::string> paths;
  for (const QString& file : files)
    paths.push_back(file.toStdString());
  lists::ImportReport report;
  try {
    // The callback's result says whether the import changed anything: at least one transponder
    // imported or one satellite added. report is filled by reference, so it is still available
    // after the call.
    session_.WritePending([&](db::Engine& engine) {
      report = lists::ImportFiles(engine, paths);
      return report.imported != 0 || report.satellites_added != 0;
    });
  } catch (...) {
    views_changed_();
    throw;
  }
  views_changed_();
  // Only the first start's list made from scan tables is saved here; an ordinary import is left
  // for the user to keep or drop.
  if (save)
    session_.Save();
  std::ostringstream text;
  text << "Files:\n";
  for (const std::string& path : paths)
    text << "  " << path << '\n';
  if (!report.imported_by_satellite.empty()) {
    text << "Imported into:\n";
    lists::WriteImportedSatellites(report, text);
  }
  text << '\n';
  // The number of files is passed so that the report's counts can refer to it.
  lists::WriteImportReport(report, paths.size(), false, text);
  if (!save)
    text << "\nThe imported transponders are in the list now; \"Kaydet\" keeps them, closing "
            "without saving drops them.\n";
  CurrentDialogs().ShowReport(&window_, QString::fromUtf8(kReportCaption),
                              QString::fromStdString(text.str()));
}

void ListCommands::Remember(const std::string& folder) {
  std::vector<std::string> folders = RecentFolders();
  // Any earlier entry of the folder is removed, the folder goes first, and the list is cut to
  // five. Example: starting from [A,B,C,D,E], remembering C gives [C,A,B,D,E], and remembering F
  // gives [F,A,B,C,D].
  std::erase(folders, folder);
  folders.insert(folders.begin(), folder);
  folders.resize(std::min<std::size_t>(folders.size(), kRecentCount));
  // "Last" is written together with all five Recent keys. An empty string clears a slot that is no
  // longer used.
  std::vector<settings::IniEntry> entries{{"Last", folder}};
  for (std::size_t n = 0; n < kRecentCount; ++n)
    entries.push_back(
        {"Recent" + std::to_string(n + 1), n < folders.size() ? folders[n] : std::string()});
  try {
    settings::UserState().Write(kSection, entries);
  } catch (const std::exception&) {
    // Only the convenience of finding the folder again is lost; the list
    // itself is open and works.
  }
  // The menu is rebuilt from what the user state now holds, even when the write failed.
  RebuildRecent();
}

void ListCommands::ShowFolder() {
  folder_label_->setText(ListFolderText(QDir::currentPath()));
}

void ListCommands::RebuildRecent() {
  const std::vector<std::string> folders = RecentFolders();
  for (std::size_t n = 0; n < recent_actions_.size(); ++n) {
    QAction* action = recent_actions_[n];
    const bool used = n < folders.size();
    const QString folder = used ? QString::fromStdString(folders[n]) : QString();
    // A "&" of the folder's name is shown, not taken as the item's key.
    action->setText(QStringLiteral("&%1 %2").arg(n + 1).arg(
        QString(folder).replace(QLatin1Char('&'), QStringLiteral("&&"))));
    action->setData(folder);
    action->setVisible(used);
  }
  // With no recent folders, the separator is hidden along with every recent item.
  recent_separator_->setVisible(!folders.empty());
}

}  // namespace vornalite::app
