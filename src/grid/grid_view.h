#pragma once

#include <QTreeView>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "db/value.h"
#include "grid/group_key.h"

namespace vornalite::grid {

class QueryModel;
class CellDelegate;

// The grid drawn for a QueryModel: a header row with fixed, user-resizable
// column widths that neither sort, filter, move nor group, and (when the
// model groups) collapsible group rows spanning the whole width. The view
// follows the query's current row, and moving in the view moves the query.
// Cells are edited with the column's editor; leaving a row posts its change
// (a refused post is reported and the focus goes back to the row), Esc with
// no editor open drops it, Insert adds a row in the focused group and Delete
// removes the focused row after the confirmation.
class GridView : public QTreeView {
  Q_OBJECT

 public:
  explicit GridView(QWidget* parent = nullptr);
  ~GridView() override;

  // model must outlive its use here; the view does not own it.
  void SetQueryModel(QueryModel* model);
  QueryModel* QueryModelInUse() const { return model_; }

  // Where a failure of the query (a refused move) goes; without one it is
  // thrown on to the caller of the view's event.
  using ErrorHandler = std::function<void(std::exception_ptr)>;
  void SetErrorHandler(ErrorHandler handler);

  // Asked before Delete or Ctrl+Delete removes the selected rows (or the
  // focused one), with their number; true goes ahead. Without one, rows are
  // deleted without asking.
  void SetDeleteConfirmation(std::function<bool(std::size_t rows)> confirm) {
    confirm_delete_ = std::move(confirm);
  }

  // Lets Shift and Ctrl select several rows, which Delete then removes
  // together. Off by default: one row at a time.
  void SetManyRowsSelectable(bool many);

  // Takes the value of an open cell editor into the query's row, as leaving
  // the cell would, so that a window closing without the cell being left
  // still sees what was typed. The editor stays open. Throws when the column
  // refuses the value.
  void CommitOpenEditor();
  // Closes an open cell editor without taking its value, as Esc in it does;
  // returns whether one was open.
  bool DropOpenEditor();

  // Puts the focus mark on the query's current row, or on its group row while
  // that group is collapsed.
  void FollowQuery();

  // Opens or closes every group. Closing first leaves the focused row for
  // its group row, which posts it; when the post is refused nothing closes.
  void ExpandAllGroups();
  void CollapseAllGroups();

  // Which groups are open and which row is current, to be had again after
  // the rows were read anew (a reconnect, an upload). Groups are found by
  // their value and the row by its row id, so either may be gone by then.
  struct GroupState {
    std::vector<db::Value> open;
    std::int64_t current_row_id = 0;
    int column = 0;
  };
  GroupState SaveGroupState() const;
  // Opens the saved groups that still exist; with keep_current_row the saved
  // row becomes current again where it still exists, else the view stays on
  // the query's current row.
  void RestoreGroupState(const GroupState& state, bool keep_current_row = true);

  // A group row is one cell across the whole width, wherever it is hit.
  QAbstractItemDelegate* itemDelegateForIndex(const QModelIndex& index) const override;
  QRect visualRect(const QModelIndex& index) const override;
  QModelIndex indexAt(const QPoint& point) const override;

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

 private:
  void Report(std::exception_ptr error);
  int ArrowWidth() const;
  void DrawGroupCell(QPainter* painter, const QStyleOptionViewItem& option,
                     const QModelIndex& index) const;
  void DrawCurrentCell(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const;
  bool OnGroupArrow(const QModelIndex& index, const QPoint& point) const;
  template <typename F>
  void Try(F&& action);
  void InstallDelegates();
  bool EditorRefusesToClose() const;
  void SettleRow();
  void InsertAtFocus();
  void DeleteFocused();
  std::vector<std::size_t> RowsToDelete() const;
  void CancelRow();
  void FocusChanged(QWidget* old, QWidget* now);

  void ApplyColumns();
  class GroupRowDelegate;
  // The viewport x of the last column's right edge.
  int RowRight() const;
  void RememberExpanded();
  void AfterReset();

  QueryModel* model_ = nullptr;
  ErrorHandler on_error_;
  bool following_ = false;
  bool settling_ = false;  // the view itself moves the focus; the query follows
  // Rows are leaving the model: Qt moves the focus off them on its own, and
  // that move must not reach the query, which is in the middle of removing.
  bool removing_rows_ = false;
  std::function<bool(std::size_t)> confirm_delete_;
  std::vector<std::unique_ptr<CellDelegate>> delegates_;
  std::unique_ptr<GroupRowDelegate> group_delegate_;
  // Expanded groups by value, kept across a full refresh of the rows.
  std::set<db::Value, GroupKeyOrder> expanded_;
};

}  // namespace vornalite::grid
