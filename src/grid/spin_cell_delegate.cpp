/*
 * Backs an integer cell with a BoundedSpinBox limited to low_..high_. It loads the cell's value
 * into the box, with a null cell shown empty, and writes back only values within the bounds.
 * Refusal and setModelData each call interpretText first, so the text the user typed is what gets
 * judged, not the box's last committed value.
 */
#include "grid/spin_cell_delegate.h"

#include "grid/bounded_spin_box.h"

namespace vornalite::grid {

std::optional<QString> SpinCellDelegate::Refusal(QWidget* editor) const {
  auto* spin = static_cast<BoundedSpinBox*>(editor);
  spin->interpretText();
  if (spin->InBounds())
    return std::nullopt;
  return QStringLiteral("Value out of bounds");
}

QWidget* SpinCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex&) const {
  return new BoundedSpinBox(low_, high_, parent);
}

void SpinCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const QVariant value = index.data(Qt::EditRole);
  auto* spin = static_cast<BoundedSpinBox*>(editor);
  // A null cell clears the box rather than showing zero; setModelData later reads that empty text
  // as "nothing entered" and leaves the cell alone.
  if (value.isNull())
    spin->clear();
  else
    spin->setValue(value.toInt());
}

void SpinCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
  auto* spin = static_cast<BoundedSpinBox*>(editor);
  spin->interpretText();
  // Left empty on an empty cell: nothing was entered, nothing changes.
  if (spin->cleanText().isEmpty() && index.data(Qt::EditRole).isNull())
    return;
  if (spin->InBounds())
    model->setData(index, spin->value(), Qt::EditRole);
}

}  // namespace vornalite::grid
