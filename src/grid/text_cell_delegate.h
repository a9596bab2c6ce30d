#pragma once

#include "grid/cell_delegate.h"

namespace vornalite::grid {

// A one-line text editor that stops taking characters at max_length (0: no
// limit). A longer stored text is shown whole until the user edits it.
class TextCellDelegate : public CellDelegate {
 public:
  TextCellDelegate(int max_length, QObject* parent)
      : CellDelegate(parent), max_length_(max_length) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;

 private:
  int max_length_;
};

}  // namespace vornalite::grid
