#pragma once

#include <QStyledItemDelegate>
#include <functional>
#include <optional>

namespace vornalite::grid {

// The delegates of the grid's columns share this: an editor whose value the
// column refuses (a number out of bounds) keeps the focus and its typed value
// when the user tries to leave the cell, and the refusal is reported once.
// Esc still abandons the edit.
class CellDelegate : public QStyledItemDelegate {
 public:
  explicit CellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

  using RefusalHandler = std::function<void(const QString& message)>;
  void SetRefusalHandler(RefusalHandler handler) { on_refusal_ = std::move(handler); }

  // Why the editor's current value cannot go into the row, if it cannot.
  virtual std::optional<QString> Refusal(QWidget* editor) const;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  RefusalHandler on_refusal_;
  bool reporting_ = false;
};

}  // namespace vornalite::grid
