#pragma once

#include <QStringList>

#include "grid/cell_delegate.h"

namespace vornalite::grid {

// A drop-down list of fixed entries; nothing else can be entered, and typing
// selects the entry that starts with what was typed.
class FixedListCellDelegate : public CellDelegate {
 public:
  FixedListCellDelegate(QStringList items, QObject* parent)
      : CellDelegate(parent), items_(std::move(items)) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;

 private:
  QStringList items_;
};

}  // namespace vornalite::grid
