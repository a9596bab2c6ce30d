/*
 * Presents a DbQuery to Qt views as a flat list, or as two levels where top-level group rows hold
 * the query rows sharing a group key. Observers registered on the query, and on the grouping's
 * lookup query, turn each row notification into the matching begin/end insert or remove,
 * dataChanged, layout change or full reset. Grouped state is kept in step: groups_ sorted by key,
 * each with a lasting id and ascending query rows; places_ mapping each query row to its group and
 * position; and maps between ids, keys and group indexes. A child index carries its group's id,
 * while internal id 0 marks a top-level index. A removal must arrive as RowAboutToGo and then
 * RowGone, since the first records which row the second finishes.
 */
#include "grid/query_model.h"

#include <algorithm>
#include <utility>

#include "core/error.h"
#include "db/db_query.h"
#include "db/field.h"

namespace vornalite::grid {
namespace {

// The place of a query row that a filter leaves out.
constexpr std::size_t kNoGroup = static_cast<std::size_t>(-1);

QString Utf8(const std::string& text) {
  // The explicit length keeps any embedded NUL bytes instead of stopping at the first one.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QueryModel::QueryModel(db::DbQuery& query, std::vector<GridColumn> columns,
                       std::optional<GroupBy> grouping, QObject* parent)
    : QAbstractItemModel(parent), query_(query), grouping_(std::move(grouping)) {
  // Hidden columns are left out entirely: model column n is the nth visible column, and
  // field_index_ maps it to the query's field.
  for (GridColumn& column : columns) {
    if (!column.visible)
      continue;
    const int field = query_.FieldIndex(column.field);
    if (field < 0)
      throw Error("Field '" + column.field + "' not found");
    field_index_.push_back(field);
    // The view asks for a cell's flags twice per row each time it lays the
    // rows out, so they are worked out here once.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Lookup columns are never editable here, whatever their editable flag says.
    if (column.editable && column.editor != EditorKind::ekLookup)
      flags |= Qt::ItemIsEditable;
    cell_flags_.push_back(flags);
    columns_.push_back(std::move(column));
  }
  if (grouping_) {
    group_field_ = query_.FieldIndex(grouping_->field);
    if (group_field_ < 0)
      throw Error("Field '" + grouping_->field + "' not found");
  }
  // The structure is built before the observers are added, so the first notification already finds
  // groups_ and places_ filled.
  Rebuild();
  query_.AddView(&observer_);
  if (grouping_ && grouping_->lookup != nullptr)
    grouping_->lookup->AddView(&lookup_observer_);
}

QueryModel::~QueryModel() {
  // Both observers are removed, so the query and the lookup keep no pointer into this model once
  // it is gone.
  query_.RemoveView(&observer_);
  if (grouping_ && grouping_->lookup != nullptr)
    grouping_->lookup->RemoveView(&lookup_observer_);
}

const GridColumn& QueryModel::Column(int column) const {
  // at() throws for a column outside the visible columns.
  return columns_.at(static_cast<std::size_t>(column));
}

// ---- Structure

quintptr QueryModel::IdForKey(const db::Value& key) {
  // A key keeps its id for as long as the model lives, even after its group empties, so a
  // returning group gets its old id back and persistent indexes found by id can find it again.
  auto [it, added] = id_of_key_.try_emplace(key, next_id_);
  if (added)
    ++next_id_;
  return it->second;
}

std::optional<std::size_t> QueryModel::GroupOfId(quintptr id) const {
  const auto it = group_of_id_.find(id);
  if (it == group_of_id_.end())
    return std::nullopt;
  return it->second;
}

void QueryModel::Rebuild() {
  groups_.clear();
  places_.clear();
  group_of_id_.clear();
  flat_rows_ = 0;
  shows_rows_ = query_.Active();
  if (!shows_rows_)
    return;
  const std::size_t rows = query_.HeldRows();
  if (!grouping_) {
    flat_rows_ = rows;
    return;
  }
  // Ordered by GroupKeyOrder, so the groups come out sorted by key and get their indexes in that
  // order.
  std::map<db::Value, std::vector<std::size_t>, GroupKeyOrder> by_key;
  // Rows of one group mostly follow one another: a run of them goes to the
  // group found for its first row.
  std::vector<std::size_t>* run = nullptr;
  db::Value run_key;
  for (std::size_t row = 0; row < rows; ++row) {
    if (Hidden(row))
      continue;
    db::Value key = KeyOfRow(row);
    // Keys A, A, B, A look up the map three times: the second A reuses the run. The pointer stays
    // valid because std::map never moves its nodes when inserting.
    if (run == nullptr || !(key == run_key)) {
      run = &by_key[key];
      run_key = std::move(key);
    }
    run->push_back(row);
  }
  // Rows left out by the filter keep kNoGroup, which IndexOfQueryRow reads as not shown.
  places_.assign(rows, Place{kNoGroup, 0});
  groups_.reserve(by_key.size());
  for (auto& [key, members] : by_key) {
    const std::size_t g = groups_.size();
    for (std::size_t position = 0; position < members.size(); ++position)
      places_[members[position]] = Place{g, position};
    groups_.push_back(Group{key, IdForKey(key), std::move(members)});
    group_of_id_[groups_.back().id] = g;
  }
}

void QueryModel::SetRowFilter(RowFilter keep) {
  keep_ = std::move(keep);
  Reset();
}

std::size_t QueryModel::ShownRows() const {
  // Without grouping the count is every held row, because the filter only takes effect when
  // grouped.
  if (!grouping_)
    return flat_rows_;
  std::size_t shown = 0;
  for (const Group& group : groups_)
    shown += group.rows.size();
  return shown;
}

void QueryModel::Reset() {
  beginResetModel();
  hidden_.clear();
  // The filter is only evaluated when grouping is on and the query is active; otherwise hidden_
  // stays empty.
  if (keep_ && grouping_ && query_.Active()) {
    hidden_.resize(query_.HeldRows());
    for (std::size_t row = 0; row < hidden_.size(); ++row)
      hidden_[row] = !keep_(row);
  }
  Rebuild();
  endResetModel();
  // Sent after the reset so the view puts its focus on the query's current row again.
  emit QueryRowMoved();
}

void QueryModel::ActiveStateChanged() {
  // While suspended, the resume's refresh (or its state report) catches up.
  if (query_.SuspendCount() == 0 && query_.Active() != shows_rows_)
    Reset();
}

db::Value QueryModel::KeyOfRow(std::size_t row) const {
  if (!grouping_)
    return {};
  db::Value key = query_.CellValue(row, group_field_);
  // A row being inserted whose group field is still NULL reads as the group it was inserted into,
  // so it appears there before the key is stored.
  if (insert_key_ && row == insert_row_ && key.IsNull())
    return *insert_key_;
  return key;
}

void QueryModel::InsertFinished() {
  // Nothing happens while the row is still being inserted; only leaving that state ends the
  // insert.
  if (!insert_key_ || query_.RowState() == db::QueryState::qsInserting)
    return;
  if (!grouping_) {
    insert_key_.reset();
    return;
  }
  const db::Value expected = *insert_key_;
  const std::size_t row = insert_row_;
  insert_key_.reset();
  // Posted without the key (by someone other than this model): the row
  // moves to the group its stored value says.
  if (shows_rows_ && row < query_.HeldRows() && !(KeyOfRow(row) == expected))
    Relayout();
}

void QueryModel::RowInsertedAt(std::size_t row) {
  // The key waiting for an insertion now belongs to the query row it was inserted at.
  if (pending_insert_key_) {
    insert_key_ = std::move(pending_insert_key_);
    pending_insert_key_.reset();
    insert_row_ = row;
  }
  if (!grouping_) {
    // Flat mode began the insertion in the observer's RowAboutToBeInserted; Rebuild updates
    // flat_rows_ before it ends.
    Rebuild();
    endInsertRows();
    return;
  }
  if (!shows_rows_) {
    Reset();
    return;
  }
  if (!hidden_.empty())
    hidden_.insert(hidden_.begin() + static_cast<std::ptrdiff_t>(row), false);
  // The query's rows after the new one have moved on by one already; the
  // structure shown until the insertion is announced must read them there.
  // Rows already shown keep their groups, so only the new row (and perhaps
  // its new group) appears: a change of one row costs no regrouping of all.
  ShiftRowsFrom(row, 1);
  places_.insert(places_.begin() + static_cast<std::ptrdiff_t>(row), Place{kNoGroup, 0});
  const db::Value key = KeyOfRow(row);
  const auto known = id_of_key_.find(key);
  // A known key whose group has emptied has no group index, so it is handled as a new group.
  const auto g = known == id_of_key_.end() ? std::nullopt : GroupOfId(known->second);
  if (g) {
    std::vector<std::size_t>& members = groups_[*g].rows;
    const auto at = std::lower_bound(members.begin(), members.end(), row);
    const auto position = static_cast<std::size_t>(at - members.begin());
    beginInsertRows(index(static_cast<int>(*g), 0), static_cast<int>(position),
                    static_cast<int>(position));
    members.insert(at, row);
    // Updates the places of the new row and of every member after it, whose positions went up by
    // one.
    PlaceMembers(*g, position);
  } else {
    const auto at = std::lower_bound(groups_.begin(), groups_.end(), key,
                                     [](const Group& group, const db::Value& wanted) {
                                       return GroupKeyLess(group.key, wanted);
                                     });
    const auto added = static_cast<std::size_t>(at - groups_.begin());
    beginInsertRows({}, static_cast<int>(added), static_cast<int>(added));
    groups_.insert(at, Group{key, IdForKey(key), {row}});
    // Every group from the new one on moved down by one, so their ids and their members' places
    // are renumbered.
    RenumberGroupsFrom(added);
  }
  endInsertRows();
}

// Only the sign of by counts: each affected row moves by exactly one.
void QueryModel::ShiftRowsFrom(std::size_t row, int by) {
  // Each group's rows ascend, so only the tail at or after row moves.
  for (Group& group : groups_) {
    auto member = std::lower_bound(group.rows.begin(), group.rows.end(), row);
    for (; member != group.rows.end(); ++member)
      *member = by > 0 ? *member + 1 : *member - 1;
  }
}

void QueryModel::PlaceMembers(std::size_t g, std::size_t from) {
  const std::vector<std::size_t>& members = groups_[g].rows;
  for (std::size_t position = from; position < members.size(); ++position)
    places_[members[position]] = Place{g, position};
}

void QueryModel::RenumberGroupsFrom(std::size_t first) {
  for (std::size_t g = first; g < groups_.size(); ++g) {
    group_of_id_[groups_[g].id] = g;
    PlaceMembers(g, 0);
  }
}

void QueryModel::RowAboutToGo(std::size_t row) {
  // A removed inserting row takes its pending group key with it.
  if (insert_key_ && row == insert_row_)
    insert_key_.reset();
  if (!grouping_) {
    beginRemoveRows({}, static_cast<int>(row), static_cast<int>(row));
    return;
  }
  // Kept for RowGone, which gets no row number from the observer's RowRemoved.
  removing_row_ = row;
  removing_hidden_ = Hidden(row);
  // A row left out is not shown: the rows shown stay as they are.
  if (removing_hidden_)
    return;
  const Place place = places_.at(row);
  const Group& group = groups_.at(place.group);
  // The last member of a group takes its group row with it; otherwise only its child row goes.
  if (group.rows.size() == 1) {
    beginRemoveRows({}, static_cast<int>(place.group), static_cast<int>(place.group));
  } else {
    beginRemoveRows(index(static_cast<int>(place.group), 0), static_cast<int>(place.position),
                    static_cast<int>(place.position));
  }
}

void QueryModel::RowGone() {
  if (!grouping_) {
    Rebuild();
    endRemoveRows();
    return;
  }
  const std::size_t row = removing_row_;
  if (row < hidden_.size())
    hidden_.erase(hidden_.begin() + static_cast<std::ptrdiff_t>(row));
  if (!removing_hidden_) {
    const Place place = places_.at(row);
    std::vector<std::size_t>& members = groups_.at(place.group).rows;
    members.erase(members.begin() + static_cast<std::ptrdiff_t>(place.position));
    if (members.empty()) {
      group_of_id_.erase(groups_[place.group].id);
      groups_.erase(groups_.begin() + static_cast<std::ptrdiff_t>(place.group));
      RenumberGroupsFrom(place.group);
    } else {
      PlaceMembers(place.group, place.position);
    }
  }
  places_.erase(places_.begin() + static_cast<std::ptrdiff_t>(row));
  // Rows after the removed one move up by one in every group, in places_ and in the inserting
  // row's number.
  ShiftRowsFrom(row, -1);
  if (insert_key_ && insert_row_ > row)
    --insert_row_;
  // No begin was sent for a row that was not shown, so no end is sent either.
  if (removing_hidden_) {
    removing_hidden_ = false;
    return;
  }
  endRemoveRows();
}

void QueryModel::RowChanged(std::size_t row) {
  if (!shows_rows_)
    return;
  // A new group key cannot be shown by dataChanged, so the row is moved to its new group.
  if (grouping_) {
    if (Hidden(row))
      return;
    const Place place = places_.at(row);
    if (!(KeyOfRow(row) == groups_.at(place.group).key)) {
      Relayout();
      return;
    }
  }
  const int last = columnCount() - 1;
  if (last >= 0)
    emit dataChanged(IndexOfQueryRow(row, 0), IndexOfQueryRow(row, last));
}

// A row changed its group: everything but that row stays, so persistent
// indexes are carried over by what they show (a group key or a query row).
void QueryModel::Relayout() {
  emit layoutAboutToBeChanged();
  // Each persistent index is recorded by what it shows, a group id or a query row and column,
  // because Rebuild renumbers the groups and their rows.
  const QModelIndexList before = persistentIndexList();
  struct Meaning {
    bool group = false;
    quintptr id = 0;
    std::size_t row = 0;
    int column = 0;
  };
  std::vector<Meaning> meanings;
  meanings.reserve(static_cast<std::size_t>(before.size()));
  for (const QModelIndex& index : before) {
    if (IsGroupRow(index))
      meanings.push_back({true, groups_.at(static_cast<std::size_t>(index.row())).id, 0, 0});
    else
      meanings.push_back({false, 0, QueryRow(index).value_or(0), index.column()});
  }
  Rebuild();
  QModelIndexList after;
  after.reserve(before.size());
  for (const Meaning& meaning : meanings) {
    if (meaning.group) {
      const auto g = GroupOfId(meaning.id);
      // A group that is gone leaves its persistent indexes invalid.
      after.push_back(g ? index(static_cast<int>(*g), 0) : QModelIndex());
    } else {
      after.push_back(IndexOfQueryRow(meaning.row, meaning.column));
    }
  }
  changePersistentIndexList(before, after);
  emit layoutChanged();
}

// The lookup query changed, so every group row's name may read differently; only the first column
// of the top-level rows shows one.
void QueryModel::GroupNamesChanged() {
  if (!groups_.empty())
    emit dataChanged(index(0, 0), index(static_cast<int>(groups_.size()) - 1, 0),
                     {Qt::DisplayRole});
}

// ---- Observer

void QueryModel::Observer::RowStateChanged(db::DbQuery&) {
  // lookup_ tells the lookup query's observer, which only refreshes group names, apart from the
  // main query's observer.
  if (lookup_)
    model_.GroupNamesChanged();
  else {
    model_.ActiveStateChanged();
    model_.InsertFinished();
  }
}

void QueryModel::Observer::CurrentRowMoved(db::DbQuery&) {
  if (!lookup_)
    emit model_.QueryRowMoved();
}

void QueryModel::Observer::RowDataChanged(db::DbQuery&, std::size_t row) {
  if (lookup_)
    model_.GroupNamesChanged();
  else
    model_.RowChanged(row);
}

void QueryModel::Observer::RowAboutToBeInserted(db::DbQuery&, std::size_t row) {
  // Grouped mode can only place a row once its key can be read, so it begins its insertion in
  // RowInsertedAt instead.
  if (!lookup_ && !model_.grouping_)
    model_.beginInsertRows({}, static_cast<int>(row), static_cast<int>(row));
}

void QueryModel::Observer::RowInserted(db::DbQuery&, std::size_t row) {
  if (lookup_)
    model_.GroupNamesChanged();
  else
    model_.RowInsertedAt(row);
}

void QueryModel::Observer::RowAboutToBeRemoved(db::DbQuery&, std::size_t row) {
  if (!lookup_)
    model_.RowAboutToGo(row);
}

void QueryModel::Observer::RowRemoved(db::DbQuery&, std::size_t) {
  if (lookup_)
    model_.GroupNamesChanged();
  else
    model_.RowGone();
}

void QueryModel::Observer::AllDataChanged(db::DbQuery&) {
  if (lookup_)
    model_.GroupNamesChanged();
  else
    model_.Reset();
}

// ---- Item model

std::optional<std::size_t> QueryModel::QueryRow(const QModelIndex& index) const {
  // Indexes from another model and group rows map to no query row.
  if (!index.isValid() || index.model() != this || IsGroupRow(index))
    return std::nullopt;
  const auto row = static_cast<std::size_t>(index.row());
  if (!grouping_)
    return row < flat_rows_ ? std::optional<std::size_t>(row) : std::nullopt;
  const auto g = GroupOfId(index.internalId());
  if (!g || row >= groups_[*g].rows.size())
    return std::nullopt;
  return groups_[*g].rows[row];
}

QModelIndex QueryModel::IndexOfQueryRow(std::size_t row, int column) const {
  if (!grouping_)
    return row < flat_rows_ ? createIndex(static_cast<int>(row), column, quintptr{0})
                            : QModelIndex();
  // Rows the filter leaves out have no index.
  if (row >= places_.size() || places_[row].group == kNoGroup)
    return {};
  const Place place = places_[row];
  return createIndex(static_cast<int>(place.position), column, groups_[place.group].id);
}

db::Value QueryModel::GroupKey(const QModelIndex& group_row) const {
  if (!IsGroupRow(group_row))
    return {};
  return groups_.at(static_cast<std::size_t>(group_row.row())).key;
}

QModelIndex QueryModel::IndexOfGroup(const db::Value& key) const {
  const auto it = id_of_key_.find(key);
  if (it == id_of_key_.end())
    return {};
  const auto g = GroupOfId(it->second);
  return g ? index(static_cast<int>(*g), 0) : QModelIndex();
}

QModelIndex QueryModel::index(int row, int column, const QModelIndex& parent) const {
  // What hasIndex asks, without its virtual calls and with the group looked
  // up once: the view asks this for every row each time it lays them out.
  if (row < 0 || column < 0 || static_cast<std::size_t>(column) >= columns_.size())
    return {};
  // Top-level indexes get internal id 0, for flat rows and group rows alike.
  if (!parent.isValid())
    return row < QueryModel::rowCount() ? createIndex(row, column, quintptr{0}) : QModelIndex();
  // Children exist only under a group row's first column while grouping is on.
  if (!grouping_ || parent.internalId() != 0 || parent.column() > 0 ||
      static_cast<std::size_t>(parent.row()) >= groups_.size())
    return {};
  const Group& group = groups_[static_cast<std::size_t>(parent.row())];
  if (static_cast<std::size_t>(row) >= group.rows.size())
    return {};
  return createIndex(row, column, group.id);
}

QModelIndex QueryModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || !grouping_ || child.internalId() == 0)
    return {};
  const auto g = GroupOfId(child.internalId());
  // A child's internal id names its group; one whose group is gone has no parent.
  return g ? createIndex(static_cast<int>(*g), 0, quintptr{0}) : QModelIndex();
}

int QueryModel::rowCount(const QModelIndex& parent) const {
  if (parent.column() > 0)
    return 0;
  if (!grouping_)
    return parent.isValid() ? 0 : static_cast<int>(flat_rows_);
  if (!parent.isValid())
    return static_cast<int>(groups_.size());
  // Query rows under a group have no children of their own.
  if (parent.internalId() != 0)
    return 0;
  return static_cast<int>(groups_.at(static_cast<std::size_t>(parent.row())).rows.size());
}

int QueryModel::columnCount(const QModelIndex&) const {
  return static_cast<int>(columns_.size());
}

QString QueryModel::GroupText(const Group& group) const {
  QString name;
  if (grouping_->lookup != nullptr)
    name =
        Utf8(grouping_->lookup->Lookup(grouping_->lookup_key, group.key, grouping_->lookup_result)
                 .ToText());
  // With no lookup the name is empty: caption City gives "City : ".
  return QStringLiteral("%1 : %2").arg(grouping_->caption, name);
}

QVariant QueryModel::data(const QModelIndex& index, int role) const {
  if (IsGroupRow(index)) {
    // A group row shows its text only in the first column; the other cells stay empty.
    if (role == Qt::DisplayRole && index.column() == 0)
      return GroupText(groups_.at(static_cast<std::size_t>(index.row())));
    return {};
  }
  const auto row = QueryRow(index);
  if (!row)
    return {};
  const int field = field_index_.at(static_cast<std::size_t>(index.column()));
  const GridColumn& column = Column(index.column());
  switch (role) {
    case Qt::DisplayRole:
      // A lookup column shows the value the lookup finds for the stored key, not the key itself.
      if (column.editor == EditorKind::ekLookup && column.lookup != nullptr)
        return Utf8(
            column.lookup
                ->Lookup(column.lookup_key, query_.CellValue(*row, field), column.lookup_result)
                .ToText());
      return Utf8(query_.CellValue(*row, field).ToText());
    case Qt::EditRole: {
      const db::Value value = query_.CellValue(*row, field);
      // The editor gets integers as numbers, NULL as an empty variant and anything else as text.
      if (value.IsInteger())
        return QVariant(static_cast<qlonglong>(value.Integer()));
      if (value.IsNull())
        return {};
      return Utf8(value.ToText());
    }
    case Qt::TextAlignmentRole: {
      const db::FieldType type = query_.Fields().at(static_cast<std::size_t>(field)).type;
      // Integer and float fields are aligned right, every other type left.
      const bool number = db::IsIntegerType(type) || type == db::FieldType::ftFloat;
      return QVariant::fromValue(
          Qt::Alignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    default:
      return {};
  }
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
    return {};
  if (role == Qt::DisplayRole)
    return Column(section).caption;
  return {};
}

Qt::ItemFlags QueryModel::flags(const QModelIndex& index) const {
  // Asked twice per row each time the view lays the rows out: the plain
  // tests come first.
  const auto column = static_cast<std::size_t>(index.column());
  if (!index.isValid() || column >= cell_flags_.size())
    return Qt::NoItemFlags;
  if (IsGroupRow(index))
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  return cell_flags_[column];
}

bool QueryModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
    return false;
  const auto row = QueryRow(index);
  if (!row || !query_.Active())
    return false;
  try {
    // The query is moved to the edited row first, so the edit always goes to its current row.
    if (*row != query_.CurrentIndex())
      query_.MoveToRow(*row);
    const std::size_t current = query_.CurrentIndex();
    const int field = field_index_.at(static_cast<std::size_t>(index.column()));
    const db::FieldType type = query_.Fields().at(static_cast<std::size_t>(field)).type;
    db::Value typed;
    // A NULL variant leaves typed as a default Value; a value an integer field cannot convert is
    // stored as text.
    if (db::IsIntegerType(type) && value.canConvert<qlonglong>() && !value.isNull())
      typed = db::Value(static_cast<std::int64_t>(value.toLongLong()));
    else if (!value.isNull())
      typed = db::Value(value.toString().toStdString());
    const db::Value stored = query_.CellValue(current, field);
    // An empty text left in an empty cell enters nothing.
    if (typed == stored || (stored.IsNull() && typed.IsText() && typed.Text().empty()))
      return true;
    // Edit mode is only entered from browsing, so a row already being edited or inserted stays in
    // that state.
    if (query_.RowState() == db::QueryState::qsBrowsing)
      query_.EditRow();
    // A row inserted into a group gets that group's key written first, so storing another column
    // cannot leave it without its group.
    if (insert_key_ && current == insert_row_ && grouping_ &&
        query_.CellValue(current, group_field_).IsNull())
      query_.SetColumn(grouping_->field, *insert_key_);
    query_.SetColumn(Column(index.column()).field, typed);
    return true;
  } catch (...) {
    // Without an error handler the failure goes on to the caller; with one it is reported and the
    // edit refused.
    if (!on_error_)
      throw;
    on_error_(std::current_exception());
    return false;
  }
}

}  // namespace vornalite::grid
