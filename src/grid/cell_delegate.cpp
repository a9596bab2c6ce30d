#include "grid/cell_delegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace vornalite::grid {
namespace {

bool LeavesCell(QWidget& editor, const QEvent& event) {
  if (event.type() == QEvent::KeyPress) {
    const int key = static_cast<const QKeyEvent&>(event).key();
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Enter ||
           key == Qt::Key_Return;
  }
  if (event.type() != QEvent::FocusOut)
    return false;
  // Focus moving inside the editor (into its own pop-up, say) is no leaving.
  const QWidget* focus = QApplication::focusWidget();
  return focus == nullptr || (focus != &editor && !editor.isAncestorOf(focus));
}

}  // namespace

std::optional<QString> CellDelegate::Refusal(QWidget*) const {
  return std::nullopt;
}

bool CellDelegate::eventFilter(QObject* object, QEvent* event) {
  auto* editor = qobject_cast<QWidget*>(object);
  if (editor != nullptr && LeavesCell(*editor, *event)) {
    if (const auto refusal = Refusal(editor)) {
      // Showing the refusal may take the focus away once more (a message
      // box); that second leaving is swallowed without a second report.
      if (!reporting_ && on_refusal_) {
        reporting_ = true;
        on_refusal_(*refusal);
        reporting_ = false;
      }
      editor->setFocus();
      return true;
    }
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace vornalite::grid
