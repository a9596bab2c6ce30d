/*
 * Edits a cell with a non-editable combo box holding a fixed list of entries; the editor starts on
 * the cell's stored entry, and the model is written only when an entry is selected.
 */
#include "grid/fixed_list_cell_delegate.h"

#include <QComboBox>

namespace vornalite::grid {

QWidget* FixedListCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                             const QModelIndex&) const {
  auto* editor = new QComboBox(parent);
  editor->setEditable(false);
  editor->addItems(items_);
  // Shows every entry at once, with no scrolling.
  editor->setMaxVisibleItems(static_cast<int>(items_.size()));
  return editor;
}

void FixedListCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* list = static_cast<QComboBox*>(editor);
  // A stored value that is no entry selects none, so that leaving the cell
  // untouched keeps it.
  list->setCurrentIndex(static_cast<int>(items_.indexOf(index.data(Qt::EditRole).toString())));
}

void FixedListCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                         const QModelIndex& index) const {
  auto* list = static_cast<QComboBox*>(editor);
  // With no entry selected, currentIndex is -1 and the stored value stays as it was.
  if (list->currentIndex() >= 0)
    model->setData(index, list->currentText(), Qt::EditRole);
}

}  // namespace vornalite::grid
