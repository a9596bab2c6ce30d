#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs.h"

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QWidget;

namespace vornalite::db {
class EditSession;
}

namespace vornalite::app {

// The Dosya menu's list commands: a new list, another list (and the recent
// ones), import into the pending edits, and export of the list as the window
// shows it. The list is Vornalite.mdb in the working folder, which both
// windows open, so working on another list means changing the working
// folder and reading the window's data anew. The folders used are
// remembered in section "Lists" of the user's settings; the status bar
// names the current one.
class ListCommands : public QObject {
 public:
  // views_changed runs after the window's data were read anew.
  ListCommands(QWidget& window, QMenu& file_menu, QStatusBar& status_bar, db::EditSession& session,
               std::function<void()> views_changed);
  ~ListCommands() override;

  // After the window opened its list (or tried): remembers the folder when
  // a list is open there and names it in the status bar.
  void Started();
  // The offer of the first start in a folder without a list.
  void FirstStart();

  // The menu's handlers; each throws on failure.
  void NewList();
  void OpenList();
  void OpenRecent(const std::string& folder);
  void Import();
  void Export();

  // The folders to offer again, the latest first.
  std::vector<std::string> RecentFolders() const;

 private:
  // Throws unless a list is open to take an import or give an export.
  void RequireOpenList() const;
  // Runs then at once, or once the user agreed to drop the unsaved edits.
  void AfterDiscardQuestion(std::function<void()> then);
  void CreateListIn(const std::string& folder);
  void WorkIn(const std::string& folder);
  // save: keep the import at once rather than leave it to "Kaydet".
  void ImportFiles(const QStringList& files, bool save);
  void Remember(const std::string& folder);
  void ShowFolder();
  void RebuildRecent();

  QWidget& window_;
  QMenu& file_menu_;
  db::EditSession& session_;
  std::function<void()> views_changed_;
  QLabel* folder_label_ = nullptr;
  std::vector<QAction*> recent_actions_;
  QAction* recent_separator_ = nullptr;
  std::unique_ptr<OpenQuestion> question_;
};

}  // namespace vornalite::app
