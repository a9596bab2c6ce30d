#include "grid/grid_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>

#include "core/error.h"
#include "db/db_query.h"
#include "grid/cell_delegate.h"
#include "grid/make_cell_delegate.h"
#include "grid/query_model.h"

namespace vornalite::grid {

GridView::GridView(QWidget* parent)
    : QTreeView(parent), group_delegate_(std::make_unique<GroupRowDelegate>()) {
  setSortingEnabled(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Typing opens the cell's editor; a click opens it too (mousePressEvent).
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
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
  connect(qApp, &QApplication::focusChanged, this, &GridView::FocusChanged);
}

GridView::~GridView() {
  // Qt drops connections only in ~QObject, after this part of the object is
  // gone; a focus change or a model signal while the base widget is torn down
  // would otherwise call into a view that no longer exists.
  disconnect(qApp, nullptr, this, nullptr);
  if (model_ != nullptr)
    disconnect(model_, nullptr, this, nullptr);
  for (int c = 0; c < static_cast<int>(delegates_.size()); ++c)
    setItemDelegateForColumn(c, nullptr);
}

void GridView::SetErrorHandler(ErrorHandler handler) {
  on_error_ = std::move(handler);
  if (model_ != nullptr)
    model_->SetErrorHandler(on_error_);
}

void GridView::Report(std::exception_ptr error) {
  if (!on_error_)
    std::rethrow_exception(error);
  on_error_(error);
}

template <typename F>
void GridView::Try(F&& action) {
  try {
    action();
  } catch (...) {
    Report(std::current_exception());
  }
}

void GridView::SetQueryModel(QueryModel* model) {
  if (model_ != nullptr)
    disconnect(model_, nullptr, this, nullptr);
  for (int c = 0; c < static_cast<int>(delegates_.size()); ++c)
    setItemDelegateForColumn(c, nullptr);
  delegates_.clear();
  model_ = model;
  expanded_.clear();
  setModel(model);
  if (model == nullptr)
    return;
  model->SetErrorHandler(on_error_);
  InstallDelegates();
  // Qt would draw the expand arrows in an indentation taken from the first
  // column, and indent the grouped rows by more than a narrow first column
  // holds. The group rows draw their arrows themselves instead, and the
  // data rows keep their columns whole.
  setIndentation(0);
  setRootIsDecorated(false);
  setItemsExpandable(model->Grouped());
  ApplyColumns();
  connect(model, &QueryModel::QueryRowMoved, this, &GridView::FollowQuery);
  connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &GridView::RememberExpanded);
  connect(model, &QAbstractItemModel::modelReset, this, &GridView::AfterReset);
  connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { removing_rows_ = false; });
  AfterReset();
}

void GridView::InstallDelegates() {
  for (int c = 0; c < model_->columnCount(); ++c) {
    delegates_.emplace_back(MakeCellDelegate(model_->Column(c), nullptr));
    delegates_.back()->SetRefusalHandler([this](const QString& message) {
      Report(std::make_exception_ptr(Error(message.toStdString())));
    });
    setItemDelegateForColumn(c, delegates_.back().get());
  }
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

// Group rows span the whole width. Qt's own spanning would do that too, but
// it makes the view look up every data row in a set of persistent indexes
// each time it lays the rows out, which it does anew after every inserted or
// removed row: on a long list that lookup was most of the cost of a change.
// So the view's cell by cell drawing leaves a group row's cells blank, and
// drawRow draws its first cell across all of them, whichever part of the row
// is being redrawn.
class GridView::GroupRowDelegate : public QStyledItemDelegate {
 public:
  void paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const override {}

  void PaintAcross(QPainter* painter, const QStyleOptionViewItem& option,
                   const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
  }
};

int GridView::RowRight() const {
  const int last = header()->logicalIndex(header()->count() - 1);
  return columnViewportPosition(last) + columnWidth(last) - 1;
}

QAbstractItemDelegate* GridView::itemDelegateForIndex(const QModelIndex& index) const {
  if (model_ != nullptr && model_->IsGroupRow(index))
    return group_delegate_.get();
  return QTreeView::itemDelegateForIndex(index);
}

QRect GridView::visualRect(const QModelIndex& index) const {
  QRect rect = QTreeView::visualRect(index);
  if (model_ == nullptr || !model_->IsGroupRow(index) || !rect.isValid())
    return rect;
  rect.setLeft(columnViewportPosition(0));
  rect.setRight(RowRight());
  return rect;
}

QModelIndex GridView::indexAt(const QPoint& point) const {
  // Anywhere on a group row is its first cell, the one that shows.
  const QModelIndex row = QTreeView::indexAt(QPoint(0, point.y()));
  if (model_ != nullptr && model_->IsGroupRow(row))
    return row.siblingAtColumn(0);
  return QTreeView::indexAt(point);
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
  if (model_ == nullptr || settling_)
    return;
  const db::DbQuery& query = model_->Query();
  QModelIndex target;
  if (query.Active() && query.CurrentIndex() < query.HeldRows()) {
    // The focused column stays, so that moving rows keeps the cell's column.
    target = model_->IndexOfQueryRow(query.CurrentIndex(), std::max(currentIndex().column(), 0));
    if (target.isValid() && target.parent().isValid() && !isExpanded(target.parent()))
      target = target.parent().siblingAtColumn(0);
  } else if (model_->rowCount() > 0) {
    target = model_->index(0, 0);
  }
  // Already there (the view moved the query itself): setting it again would
  // drop the rows selected along with it.
  if (target == currentIndex())
    return;
  following_ = true;
  setCurrentIndex(target);
  following_ = false;
}

void GridView::ExpandAllGroups() {
  if (model_ == nullptr || !model_->Grouped())
    return;
  // Qt lays out every row again even when every group is open already, as
  // after a keystroke in the find bar that only narrowed the rows.
  for (int group = 0; group < model_->rowCount(); ++group) {
    if (!isExpanded(model_->index(group, 0))) {
      expandAll();
      return;
    }
  }
}

void GridView::CollapseAllGroups() {
  if (model_ == nullptr || !model_->Grouped())
    return;
  const QModelIndex current = currentIndex();
  if (current.parent().isValid()) {
    setCurrentIndex(current.parent().siblingAtColumn(0));
    if (currentIndex().parent().isValid())
      return;
  }
  collapseAll();
}

GridView::GroupState GridView::SaveGroupState() const {
  GroupState state;
  if (model_ == nullptr)
    return state;
  if (model_->Grouped()) {
    for (int row = 0; row < model_->rowCount(); ++row) {
      const QModelIndex group = model_->index(row, 0);
      if (isExpanded(group))
        state.open.push_back(model_->GroupKey(group));
    }
  }
  const db::DbQuery& query = model_->Query();
  if (query.Active() && query.CurrentIndex() < query.HeldRows())
    state.current_row_id = query.RowIdOf(query.CurrentIndex());
  state.column = std::max(currentIndex().column(), 0);
  return state;
}

void GridView::RestoreGroupState(const GroupState& state, bool keep_current_row) {
  if (model_ == nullptr)
    return;
  for (const db::Value& key : state.open) {
    const QModelIndex group = model_->IndexOfGroup(key);
    if (group.isValid())
      expand(group);
  }
  db::DbQuery& query = model_->Query();
  if (keep_current_row && query.Active()) {
    if (const auto row = query.RowWithId(state.current_row_id))
      Try([&] { query.MoveToRow(*row); });
  }
  FollowQuery();
  // The saved column too, where the row itself shows.
  const QModelIndex current = currentIndex();
  if (model_->QueryRow(current) && state.column < model_->columnCount()) {
    following_ = true;
    setCurrentIndex(current.siblingAtColumn(state.column));
    following_ = false;
  }
  scrollTo(currentIndex());
}

void GridView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
  // Cleared once the rows are gone; the query then says where the focus goes.
  removing_rows_ = true;
  QTreeView::rowsAboutToBeRemoved(parent, start, end);
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  // The base commits an open editor's value into the row first.
  QTreeView::currentChanged(current, previous);
  if (following_ || removing_rows_ || model_ == nullptr)
    return;
  const auto row = model_->QueryRow(current);
  db::DbQuery& query = model_->Query();
  if (!query.Active() || query.SuspendCount() > 0)
    return;
  if (row && *row == query.CurrentIndex())
    return;
  try {
    if (row) {
      query.MoveToRow(*row);
    } else {
      // A group row has no query row, yet leaving the row still posts it.
      settling_ = true;
      SettleRow();
      settling_ = false;
    }
  } catch (...) {
    settling_ = false;
    // The query stayed where it was (a pending change it could not post, say):
    // the view goes back to it, then the failure is reported.
    FollowQuery();
    Report(std::current_exception());
  }
}

void GridView::SettleRow() {
  db::DbQuery& query = model_->Query();
  if (query.RowState() != db::QueryState::qsEditing &&
      query.RowState() != db::QueryState::qsInserting)
    return;
  if (query.Modified())
    query.PostRow();
  else
    query.CancelRow();
}

bool GridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (model_ == nullptr || !(model_->flags(index) & Qt::ItemIsEditable))
    return QTreeView::edit(index, trigger, event);
  db::DbQuery& query = model_->Query();
  if (!query.Active() || query.SuspendCount() > 0)
    return false;
  if (!QTreeView::edit(index, trigger, event))
    return false;
  // The editor is open: the row goes to editing, unless it is already
  // being changed or inserted.
  const auto row = model_->QueryRow(index);
  Try([&] {
    if (row && *row != query.CurrentIndex())
      query.MoveToRow(*row);
    if (query.RowState() == db::QueryState::qsBrowsing)
      query.EditRow();
  });
  return true;
}

void GridView::CommitOpenEditor() {
  if (model_ == nullptr || state() != QAbstractItemView::EditingState)
    return;
  const QModelIndex index = currentIndex();
  QWidget* editor = indexWidget(index);
  if (editor == nullptr)
    return;
  if (auto* delegate = dynamic_cast<CellDelegate*>(itemDelegateForIndex(index))) {
    if (const auto refusal = delegate->Refusal(editor))
      throw Error(refusal->toStdString());
  }
  commitData(editor);
}

bool GridView::DropOpenEditor() {
  if (model_ == nullptr || state() != QAbstractItemView::EditingState)
    return false;
  QWidget* editor = indexWidget(currentIndex());
  if (editor == nullptr)
    return false;
  closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
  return true;
}

bool GridView::EditorRefusesToClose() const {
  if (state() != QAbstractItemView::EditingState)
    return false;
  const QModelIndex index = currentIndex();
  QWidget* editor = indexWidget(index);
  auto* delegate = dynamic_cast<CellDelegate*>(itemDelegateForIndex(index));
  return editor != nullptr && delegate != nullptr && delegate->Refusal(editor).has_value();
}

int GridView::ArrowWidth() const {
  return style()->pixelMetric(QStyle::PM_TreeViewIndentation, nullptr, this);
}

bool GridView::OnGroupArrow(const QModelIndex& index, const QPoint& point) const {
  if (model_ == nullptr || !model_->IsGroupRow(index))
    return false;
  const int left = visualRect(index).left();
  return point.x() >= left && point.x() < left + ArrowWidth();
}

void GridView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const {
  if (model_ == nullptr || !model_->IsGroupRow(index)) {
    QTreeView::drawRow(painter, option, index);
    DrawCurrentCell(painter, option, index);
    return;
  }
  // The group's text moves right to make room for its arrow.
  const int arrow = ArrowWidth();
  painter->save();
  painter->translate(arrow, 0);
  // Under the focus frame that drawRow draws last.
  DrawGroupCell(painter, option, index);
  QTreeView::drawRow(painter, option, index);
  painter->restore();
  QStyleOptionViewItem branch;
  initViewItemOption(&branch);
  branch.rect = QRect(visualRect(index).left(), option.rect.top(), arrow, option.rect.height());
  branch.state |= QStyle::State_Item | QStyle::State_Children;
  if (isExpanded(index))
    branch.state |= QStyle::State_Open;
  style()->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, painter, this);
}

void GridView::DrawGroupCell(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  // The states the view gives each cell it draws, for the one cell that
  // stands for the whole row.
  const QModelIndex cell = index.siblingAtColumn(0);
  QStyleOptionViewItem across = option;
  const int left = columnViewportPosition(0);
  across.rect = QRect(left, option.rect.top(), RowRight() - left + 1, option.rect.height());
  across.viewItemPosition = QStyleOptionViewItem::OnlyOne;
  across.showDecorationSelected = true;
  if (selectionModel() != nullptr && selectionModel()->isSelected(cell))
    across.state |= QStyle::State_Selected;
  if (across.state & QStyle::State_Enabled)
    across.palette.setCurrentColorGroup((across.state & QStyle::State_Active) ? QPalette::Active
                                                                              : QPalette::Inactive);
  group_delegate_->PaintAcross(painter, across, cell);
}

void GridView::DrawCurrentCell(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  // The whole row is selected; the frame shows which of its cells typing
  // goes into. Drawn here rather than by the style, so that a style sheet
  // cannot take it away.
  const QModelIndex current = currentIndex();
  if (!current.isValid() || current.row() != index.row() || current.parent() != index.parent())
    return;
  const int column = current.column();
  const QRect cell(columnViewportPosition(column), option.rect.top(), columnWidth(column),
                   option.rect.height());
  painter->save();
  painter->setPen(QPen(QColor(0x00, 0x2D, 0x96), 1));
  painter->setBrush(Qt::NoBrush);
  painter->drawRect(cell.adjusted(0, 0, -1, -1));
  painter->restore();
}

void GridView::mousePressEvent(QMouseEvent* event) {
  // The refusal was reported when the editor lost the focus to this click;
  // the editor stays, and so does the focus on its row.
  if (EditorRefusesToClose()) {
    event->accept();
    return;
  }
  const QModelIndex pressed = indexAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && OnGroupArrow(pressed, event->position().toPoint())) {
    setExpanded(pressed, !isExpanded(pressed));
    event->accept();
    return;
  }
  QTreeView::mousePressEvent(event);
  // A click into a cell opens its editor at once, also in a row that was not
  // focused (Qt would only select that row). When the row left behind could
  // not be posted, the focus went back to it and nothing opens. A click with
  // Shift or Ctrl selects rows and opens nothing.
  if (event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier &&
      model_ != nullptr && pressed.isValid() && pressed == currentIndex() &&
      state() != QAbstractItemView::EditingState && (model_->flags(pressed) & Qt::ItemIsEditable))
    edit(pressed, QAbstractItemView::AllEditTriggers, event);
}

void GridView::keyPressEvent(QKeyEvent* event) {
  if (model_ != nullptr && state() != QAbstractItemView::EditingState) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
      case Qt::Key_Escape:
        if (modifiers == Qt::NoModifier) {
          Try([this] { CancelRow(); });
          event->accept();
          return;
        }
        break;
      case Qt::Key_Insert:
        if (modifiers == Qt::NoModifier) {
          Try([this] { InsertAtFocus(); });
          event->accept();
          return;
        }
        break;
      case Qt::Key_Delete:
        if (modifiers == Qt::NoModifier || modifiers == Qt::ControlModifier) {
          Try([this] { DeleteFocused(); });
          event->accept();
          return;
        }
        break;
      default:
        break;
    }
  }
  QTreeView::keyPressEvent(event);
}

QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  // Left and right move between the cells of a data row, as in a table;
  // on a group row they collapse and expand it.
  const QModelIndex current = currentIndex();
  if ((action == MoveLeft || action == MoveRight) && model_ != nullptr &&
      model_->QueryRow(current)) {
    const int column = current.column() + (action == MoveRight ? 1 : -1);
    if (column >= 0 && column < model_->columnCount())
      return current.siblingAtColumn(column);
    return current;
  }
  // Tab and Shift+Tab in an open editor go to the next or previous editable
  // cell of the same row; leaving the row is for the arrow keys and clicks,
  // which post it.
  if ((action == MoveNext || action == MovePrevious) && model_ != nullptr &&
      model_->QueryRow(current)) {
    const int step = action == MoveNext ? 1 : -1;
    for (int column = current.column() + step; column >= 0 && column < model_->columnCount();
         column += step) {
      if (model_->flags(current.siblingAtColumn(column)) & Qt::ItemIsEditable)
        return current.siblingAtColumn(column);
    }
    return current;
  }
  return QTreeView::moveCursor(action, modifiers);
}

void GridView::CancelRow() {
  db::DbQuery& query = model_->Query();
  if (query.Active())
    query.CancelRow();
}

void GridView::InsertAtFocus() {
  db::DbQuery& query = model_->Query();
  if (!query.Active() || query.SuspendCount() > 0)
    return;
  const QModelIndex focus = currentIndex();
  std::optional<std::size_t> before = model_->QueryRow(focus);
  QModelIndex group;
  if (model_->Grouped() && focus.isValid()) {
    group = model_->IsGroupRow(focus) ? focus.siblingAtColumn(0) : focus.parent();
    // On a group row the new row goes before the group's first row.
    if (!before)
      before = model_->QueryRow(model_->index(0, 0, group));
  }
  if (before && *before != query.CurrentIndex())
    query.MoveToRow(*before);
  if (group.isValid()) {
    const db::Value key = model_->GroupKey(group);
    model_->ExpectInsertInGroup(key);
    try {
      query.InsertRow();
    } catch (...) {
      model_->ExpectInsertInGroup(std::nullopt);
      throw;
    }
    const QModelIndex shown = model_->IndexOfGroup(key);
    if (shown.isValid())
      expand(shown);
    FollowQuery();
  } else {
    query.InsertRow();
  }
  // The first editable column, so that typing fills the new row at once.
  const QModelIndex row = currentIndex();
  for (int c = 0; c < model_->columnCount(); ++c) {
    if (model_->flags(row.siblingAtColumn(c)) & Qt::ItemIsEditable) {
      following_ = true;
      setCurrentIndex(row.siblingAtColumn(c));
      following_ = false;
      break;
    }
  }
}

void GridView::SetManyRowsSelectable(bool many) {
  setSelectionMode(many ? QAbstractItemView::ExtendedSelection
                        : QAbstractItemView::SingleSelection);
}

std::vector<std::size_t> GridView::RowsToDelete() const {
  // Group rows are never deleted, even when a Shift range took them in.
  std::vector<std::size_t> rows;
  if (selectionModel() != nullptr) {
    for (const QModelIndex& selected : selectionModel()->selectedRows()) {
      if (const auto row = model_->QueryRow(selected))
        rows.push_back(*row);
    }
  }
  // With nothing selected (Ctrl took the focused row out), the focused row.
  const auto focused = model_->QueryRow(currentIndex());
  if (rows.empty() && focused)
    rows.push_back(*focused);
  std::sort(rows.begin(), rows.end());
  return rows;
}

void GridView::DeleteFocused() {
  db::DbQuery& query = model_->Query();
  const QModelIndex focus = currentIndex();
  if (!query.Active() || query.SuspendCount() > 0)
    return;
  std::vector<std::size_t> rows = RowsToDelete();
  if (rows.empty())
    return;
  if (confirm_delete_ && !confirm_delete_(rows.size()))
    return;
  // The first of them decides where the focus goes afterwards.
  const QModelIndex first = model_->IndexOfQueryRow(rows.front(), focus.column());
  const QPersistentModelIndex group = first.parent();
  const int group_place = group.row();
  const int place_in_group = first.row();
  const int column = focus.column();
  if (rows.size() == 1) {
    if (rows.front() != query.CurrentIndex())
      query.MoveToRow(rows.front());
    query.DeleteRow();
  } else {
    query.DeleteRows(std::move(rows));
  }
  // The focus goes to the row that now stands where the deleted one stood,
  // or to the last one when the deleted row was last. In a group these are
  // the group's rows; a group left empty is gone, and the group row that
  // took its place gets the focus.
  QModelIndex parent = group;
  int place = place_in_group;
  if (model_->Grouped() && !group.isValid())
    place = group_place;
  const int count = model_->rowCount(parent);
  if (count == 0)
    return;
  const bool group_row = model_->Grouped() && !parent.isValid();
  setCurrentIndex(model_->index(std::min(place, count - 1), group_row ? 0 : column, parent));
}

void GridView::FocusChanged(QWidget* old, QWidget* now) {
  // Leaving the grid for another control of its window drops a new row that
  // nobody filled in. A message box or another window is no leaving.
  if (model_ == nullptr || old == nullptr || now == nullptr || now->window() != window())
    return;
  const auto inside = [this](const QWidget* w) { return w == this || isAncestorOf(w); };
  if (!inside(old) || inside(now) || state() == QAbstractItemView::EditingState)
    return;
  db::DbQuery& query = model_->Query();
  if (query.Active() && query.RowState() == db::QueryState::qsInserting && !query.Modified())
    Try([&] { query.CancelRow(); });
}

}  // namespace vornalite::grid
