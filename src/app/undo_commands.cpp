#include "app/undo_commands.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "app/error_display.h"
#include "db/edit_session.h"
#include "grid/grid_view.h"
#include "grid/query_model.h"

namespace vornalite::app {
namespace {

// The query's current row in sight: its group open, the focus on it.
void ShowCurrentRow(grid::GridView& grid) {
  grid::QueryModel* model = grid.QueryModelInUse();
  if (model == nullptr)
    return;
  const db::DbQuery& query = model->Query();
  if (!query.Active() || query.CurrentIndex() >= query.HeldRows())
    return;
  const QModelIndex row = model->IndexOfQueryRow(query.CurrentIndex(), 0);
  if (row.parent().isValid())
    grid.expand(row.parent());
  grid.FollowQuery();
  // Rows selected before stay no longer selected: a Delete now takes only
  // what the user sees marked.
  grid.selectionModel()->select(grid.currentIndex(),
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  grid.scrollTo(grid.currentIndex());
}

}  // namespace

UndoCommands::UndoCommands(QMenuBar& bar, db::EditSession& session,
                           std::function<grid::GridView*()> grid)
    : QObject(&bar), session_(session), grid_(std::move(grid)) {
  menu_ = bar.addMenu(QString::fromUtf8("Düzen"));
  menu_->setObjectName(QStringLiteral("Edit1"));
  undo_ = menu_->addAction(QStringLiteral("Geri Al"));
  undo_->setObjectName(QStringLiteral("Undo1"));
  undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  redo_ = menu_->addAction(QStringLiteral("Yinele"));
  redo_->setObjectName(QStringLiteral("Redo1"));
  redo_->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  connect(undo_, &QAction::triggered, this, [this] { Step(true); });
  connect(redo_, &QAction::triggered, this, [this] { Step(false); });
  connect(menu_, &QMenu::aboutToShow, this, &UndoCommands::Refresh);
  session_.HistoryChanged = [this] { Refresh(); };
  Refresh();
}

void UndoCommands::Refresh() {
  undo_->setEnabled(!locked_ && session_.CanUndo());
  redo_->setEnabled(!locked_ && session_.CanRedo());
}

void UndoCommands::SetLocked(bool locked) {
  locked_ = locked;
  menu_->menuAction()->setEnabled(!locked);
  Refresh();
}

void UndoCommands::Step(bool undo) {
  grid::GridView* grid = grid_();
  // A list editor does not keep Ctrl+Z for itself: closing it without its
  // value is its own undo, and all this key does there.
  if (grid != nullptr && grid->DropOpenEditor())
    return;
  RunHandler([this, grid, undo] {
    const grid::GridView::GroupState groups =
        grid != nullptr ? grid->SaveGroupState() : grid::GridView::GroupState{};
    const bool read_again = undo ? session_.Undo() : session_.Redo();
    if (grid == nullptr)
      return;
    // Read anew (an import): the same groups open again, on the first row.
    if (read_again)
      grid->RestoreGroupState(groups, false);
    ShowCurrentRow(*grid);
  });
  Refresh();
}

}  // namespace vornalite::app
