#pragma once

#include "grid/cell_delegate.h"

namespace vornalite::grid {

// An integer spin editor with bounds; a value out of them is refused with
// "Value out of bounds" and the editor stays open.
class SpinCellDelegate : public CellDelegate {
 public:
  SpinCellDelegate(int low, int high, QObject* parent)
      : CellDelegate(parent), low_(low), high_(high) {}

  std::optional<QString> Refusal(QWidget* editor) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;

 private:
  int low_;
  int high_;
};

}  // namespace vornalite::grid
