#include "grid/text_cell_delegate.h"

#include <QLineEdit>

namespace vornalite::grid {

QWidget* TextCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex&) const {
  auto* editor = new QLineEdit(parent);
  editor->setFrame(false);
  if (max_length_ > 0)
    editor->setMaxLength(max_length_);
  return editor;
}

void TextCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* line = static_cast<QLineEdit*>(editor);
  // The length limit applies to typing only: a stored longer text is shown
  // whole (QLineEdit would cut it), and cut only once the user changes it.
  const QString text = index.data(Qt::EditRole).toString();
  if (max_length_ > 0 && text.size() > max_length_)
    line->setMaxLength(static_cast<int>(text.size()));
  line->setText(text);
  if (max_length_ > 0 && text.size() > max_length_)
    QObject::connect(line, &QLineEdit::textEdited, line, [line, limit = max_length_] {
      if (line->text().size() <= limit)
        line->setMaxLength(limit);
    });
}

void TextCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
  model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
}

}  // namespace vornalite::grid
