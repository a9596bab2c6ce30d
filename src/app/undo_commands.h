#pragma once

#include <QObject>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;

namespace vornalite::db {
class EditSession;
}
namespace vornalite::grid {
class GridView;
}

namespace vornalite::app {

// The "Düzen" menu: "Geri Al" (Ctrl+Z) takes back the newest posted change
// since the last save, "Yinele" (Ctrl+Y or Ctrl+Shift+Z) makes it again; the
// grid then shows the row concerned, in its opened group. An open cell
// editor keeps Ctrl+Z for its own text; where it has none (a list), the
// editor is closed without its value and nothing else goes back.
class UndoCommands : public QObject {
  Q_OBJECT

 public:
  // grid() gives the grid to show the rows in; it may not exist yet.
  UndoCommands(QMenuBar& bar, db::EditSession& session, std::function<grid::GridView*()> grid);

  QMenu* Menu() const { return menu_; }
  // Makes the two items say whether there is anything to take back or make
  // again; the session tells of its history itself, the grid's edits of a
  // row not yet posted are for the window to pass on.
  void Refresh();
  // While the list is being sent nothing may change it: both items stay off,
  // keys included, until unlocked.
  void SetLocked(bool locked);

 private:
  void Step(bool undo);

  db::EditSession& session_;
  std::function<grid::GridView*()> grid_;
  QMenu* menu_ = nullptr;
  QAction* undo_ = nullptr;
  QAction* redo_ = nullptr;
  bool locked_ = false;
};

}  // namespace vornalite::app
