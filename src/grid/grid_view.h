#pragma once

#include <QTreeView>
#include <exception>
#include <functional>
#include <set>

#include "db/value.h"
#include "grid/group_key.h"

namespace vornalite::grid {

class QueryModel;

// The grid drawn for a QueryModel: a header row with fixed, user-resizable
// column widths that neither sort, filter, move nor group, and (when the
// model groups) collapsible group rows spanning the whole width. The view
// follows the query's current row, and moving in the view moves the query.
class GridView : public QTreeView {
  Q_OBJECT

 public:
  explicit GridView(QWidget* parent = nullptr);

  // model must outlive its use here; the view does not own it.
  void SetQueryModel(QueryModel* model);
  QueryModel* QueryModelInUse() const { return model_; }

  // Where a failure of the query (a refused move) goes; without one it is
  // thrown on to the caller of the view's event.
  using ErrorHandler = std::function<void(std::exception_ptr)>;
  void SetErrorHandler(ErrorHandler handler) { on_error_ = std::move(handler); }

  // Puts the focus mark on the query's current row, or on its group row while
  // that group is collapsed.
  void FollowQuery();

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  void ApplyColumns();
  void SpanGroupRows(const QModelIndex& parent, int first, int last);
  void RememberExpanded();
  void AfterReset();

  QueryModel* model_ = nullptr;
  ErrorHandler on_error_;
  bool following_ = false;
  // Expanded groups by value, kept across a full refresh of the rows.
  std::set<db::Value, GroupKeyOrder> expanded_;
};

}  // namespace vornalite::grid
