#include "grid/grid_view.h"

#include <QHeaderView>

#include "db/db_query.h"
#include "grid/query_model.h"

namespace vornalite::grid {

GridView::GridView(QWidget* parent) : QTreeView(parent) {
  setSortingEnabled(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(false);
  setAcceptDrops(false);
  setExpandsOnDoubleClick(true);
  QHeaderView* head = header();
  head->setSectionsMovable(false);
  head->setSectionsClickable(false);
  head->setSortIndicatorShown(false);
  head->setStretchLastSection(false);
  head->setSectionResizeMode(QHeaderView::Interactive);
  head->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void GridView::SetQueryModel(QueryModel* model) {
  if (model_ != nullptr)
    disconnect(model_, nullptr, this, nullptr);
  model_ = model;
  expanded_.clear();
  setModel(model);
  if (model == nullptr)
    return;
  setRootIsDecorated(model->Grouped());
  setItemsExpandable(model->Grouped());
  ApplyColumns();
  connect(model, &QueryModel::QueryRowMoved, this, &GridView::FollowQuery);
  connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &GridView::RememberExpanded);
  connect(model, &QAbstractItemModel::modelReset, this, &GridView::AfterReset);
  connect(model, &QAbstractItemModel::rowsInserted, this, &GridView::SpanGroupRows);
  connect(model, &QAbstractItemModel::layoutChanged, this,
          [this] { SpanGroupRows({}, 0, model_->rowCount() - 1); });
  AfterReset();
}

void GridView::ApplyColumns() {
  for (int c = 0; c < model_->columnCount(); ++c) {
    const int width = model_->Column(c).width;
    if (width <= 0)
      continue;
    // Narrow stored widths (a two-digit ID column) are kept as stored.
    if (width < header()->minimumSectionSize())
      header()->setMinimumSectionSize(width);
    header()->resizeSection(c, width);
  }
}

void GridView::SpanGroupRows(const QModelIndex& parent, int first, int last) {
  if (parent.isValid() || !model_->Grouped())
    return;
  for (int row = first; row <= last; ++row)
    setFirstColumnSpanned(row, {}, true);
}

void GridView::RememberExpanded() {
  expanded_.clear();
  if (!model_->Grouped())
    return;
  for (int row = 0; row < model_->rowCount(); ++row) {
    const QModelIndex group = model_->index(row, 0);
    if (isExpanded(group))
      expanded_.insert(model_->GroupKey(group));
  }
}

void GridView::AfterReset() {
  if (model_->Grouped()) {
    SpanGroupRows({}, 0, model_->rowCount() - 1);
    for (const db::Value& key : expanded_) {
      const QModelIndex group = model_->IndexOfGroup(key);
      if (group.isValid())
        expand(group);
    }
  }
  expanded_.clear();
  FollowQuery();
}

void GridView::FollowQuery() {
  if (model_ == nullptr)
    return;
  const db::DbQuery& query = model_->Query();
  QModelIndex target;
  if (query.Active() && query.CurrentIndex() < query.HeldRows()) {
    target = model_->IndexOfQueryRow(query.CurrentIndex());
    if (target.isValid() && target.parent().isValid() && !isExpanded(target.parent()))
      target = target.parent();
  } else if (model_->rowCount() > 0) {
    target = model_->index(0, 0);
  }
  following_ = true;
  setCurrentIndex(target);
  following_ = false;
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTreeView::currentChanged(current, previous);
  if (following_ || model_ == nullptr)
    return;
  const auto row = model_->QueryRow(current);
  db::DbQuery& query = model_->Query();
  if (!row || !query.Active() || query.SuspendCount() > 0 || *row == query.CurrentIndex())
    return;
  try {
    query.MoveToRow(*row);
  } catch (...) {
    // The query stayed where it was (a pending change it could not post, say):
    // the view goes back to it, then the failure is reported.
    FollowQuery();
    if (!on_error_)
      throw;
    on_error_(std::current_exception());
  }
}

}  // namespace vornalite::grid
