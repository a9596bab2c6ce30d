/*
 * Adds the "Görünüm" menu to a menu bar with two actions that open or close every group of the
 * grid. The grid is not stored: the function grid() is asked again each time an action fires.
 */
#include "app/group_menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "app/error_display.h"
#include "grid/grid_view.h"

namespace vornalite::app {

QMenu* AddGroupMenu(QMenuBar& bar, std::function<grid::GridView*()> grid) {
  QMenu* view = bar.addMenu(QString::fromUtf8("Görünüm"));
  view->setObjectName(QStringLiteral("View1"));

  QAction* expand = view->addAction(QString::fromUtf8("Tümünü Aç"));
  expand->setObjectName(QStringLiteral("ExpandAll1"));
  // Two shortcuts are set because on many keyboards plus needs Shift, and there Ctrl with the "="
  // key does the same thing.
  expand->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  // The connection uses the menu as its context, so it ends when the menu is destroyed. When
  // grid() returns null, the action does nothing.
  QObject::connect(expand, &QAction::triggered, view, [grid] {
    if (grid::GridView* shown = grid())
      RunHandler([shown] { shown->ExpandAllGroups(); });
  });

  QAction* collapse = view->addAction(QString::fromUtf8("Tümünü Kapat"));
  collapse->setObjectName(QStringLiteral("CollapseAll1"));
  collapse->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
  QObject::connect(collapse, &QAction::triggered, view, [grid] {
    if (grid::GridView* shown = grid())
      RunHandler([shown] { shown->CollapseAllGroups(); });
  });
  return view;
}

}  // namespace vornalite::app
