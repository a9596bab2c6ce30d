#pragma once

#include <QAbstractItemModel>
#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "db/query_view.h"
#include "db/value.h"
#include "grid/grid_column.h"
#include "grid/group_key.h"

namespace vornalite::db {
class DbQuery;
}

namespace vornalite::grid {

// Adapts a DbQuery to Qt's item model: the query's rows, optionally under one
// group row per grouping value. The model holds only the row structure (which
// query row sits in which group); every cell is read from the query when
// asked. It follows the query through the view interface, announcing each
// change with Qt's begin/end notifications, and hears nothing while the
// query's views are suspended: the resume's full refresh catches up.
class QueryModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  // query (and grouping.lookup) must outlive the model.
  QueryModel(db::DbQuery& query, std::vector<GridColumn> columns, std::optional<GroupBy> grouping,
             QObject* parent = nullptr);
  ~QueryModel() override;

  db::DbQuery& Query() const { return query_; }
  bool Grouped() const { return grouping_.has_value(); }
  const std::optional<GroupBy>& Grouping() const { return grouping_; }
  // The visible columns, in the model's column order.
  const GridColumn& Column(int column) const;

  // Inline, and the cheapest tests first: the view's layout asks it of
  // every row, through flags().
  bool IsGroupRow(const QModelIndex& index) const {
    return index.isValid() && index.internalId() == 0 && grouping_ && index.model() == this;
  }
  // The query row an index shows, or none for group rows and invalid indexes.
  std::optional<std::size_t> QueryRow(const QModelIndex& index) const;
  QModelIndex IndexOfQueryRow(std::size_t row, int column = 0) const;
  // The grouping value of a group row.
  db::Value GroupKey(const QModelIndex& group_row) const;
  QModelIndex IndexOfGroup(const db::Value& key) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Writes an edited cell into the query's current row without posting it;
  // the row goes to editing first. A value equal to the cell's changes
  // nothing, so a row whose editors were only opened stays unchanged.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  // Where failures of setData go (Qt gives it no way to throw).
  using ErrorHandler = std::function<void(std::exception_ptr)>;
  void SetErrorHandler(ErrorHandler handler) { on_error_ = std::move(handler); }

  // The next row the query inserts belongs to the group of key: it shows
  // there at once, and the grouping column takes key with the row's first
  // edit, so that a new row nobody touched stays unchanged (and is dropped
  // rather than posted when the user leaves it).
  void ExpectInsertInGroup(std::optional<db::Value> key) { pending_insert_key_ = std::move(key); }

  // Grouped models: shows only the query rows that keep accepts, judged now
  // and whenever the rows are read anew. Rows inserted or changed meanwhile
  // stay shown until the next call, so that a row being worked on does not
  // vanish. An empty keep shows every row again.
  using RowFilter = std::function<bool(std::size_t row)>;
  void SetRowFilter(RowFilter keep);
  bool Filtered() const { return static_cast<bool>(keep_); }
  // The data rows shown.
  std::size_t ShownRows() const;

 signals:
  // The query's current row moved, or the rows were read again.
  void QueryRowMoved();

 private:
  struct Group {
    db::Value key;
    quintptr id = 0;  // stable for the key, so child indexes survive group moves
    std::vector<std::size_t> rows;
  };
  struct Place {
    std::size_t group = 0;
    std::size_t position = 0;
  };

  // Relays one query's notifications to the model.
  class Observer : public db::DbQueryView {
   public:
    Observer(QueryModel& model, bool lookup) : model_(model), lookup_(lookup) {}
    void RowStateChanged(db::DbQuery&) override;
    void CurrentRowMoved(db::DbQuery&) override;
    void RowDataChanged(db::DbQuery&, std::size_t row) override;
    void RowAboutToBeInserted(db::DbQuery&, std::size_t row) override;
    void RowInserted(db::DbQuery&, std::size_t row) override;
    void RowAboutToBeRemoved(db::DbQuery&, std::size_t row) override;
    void RowRemoved(db::DbQuery&, std::size_t row) override;
    void AllDataChanged(db::DbQuery&) override;

   private:
    QueryModel& model_;
    bool lookup_;
  };

  void Rebuild();
  void Reset();
  void Relayout();
  void ActiveStateChanged();
  void RowInsertedAt(std::size_t row);
  void RowAboutToGo(std::size_t row);
  void RowGone();
  // Adds by (+1 or -1) to every query row at or after row in the groups.
  void ShiftRowsFrom(std::size_t row, int by);
  // Rewrites places_ for group g's rows from position from on, and for all
  // rows of the groups from first on.
  void PlaceMembers(std::size_t g, std::size_t from);
  void RenumberGroupsFrom(std::size_t first);
  void RowChanged(std::size_t row);
  void GroupNamesChanged();
  QString GroupText(const Group& group) const;
  db::Value KeyOfRow(std::size_t row) const;
  void InsertFinished();
  quintptr IdForKey(const db::Value& key);
  std::optional<std::size_t> GroupOfId(quintptr id) const;

  db::DbQuery& query_;
  std::vector<GridColumn> columns_;        // visible ones only
  std::vector<int> field_index_;           // per model column, into query_.Fields()
  std::vector<Qt::ItemFlags> cell_flags_;  // per model column, of data rows
  std::optional<GroupBy> grouping_;
  int group_field_ = -1;

  std::vector<Group> groups_;  // grouped: ascending keys; flat: unused
  std::vector<Place> places_;  // per query row
  std::size_t flat_rows_ = 0;  // flat: the number of rows shown
  std::unordered_map<quintptr, std::size_t> group_of_id_;
  std::map<db::Value, quintptr, GroupKeyOrder> id_of_key_;
  quintptr next_id_ = 1;
  bool shows_rows_ = false;  // whether the structure reflects an active query

  // While filtered: per query row, whether it is left out.
  RowFilter keep_;
  std::vector<bool> hidden_;
  bool removing_hidden_ = false;
  std::size_t removing_row_ = 0;
  bool Hidden(std::size_t row) const { return row < hidden_.size() && hidden_[row]; }

  std::optional<db::Value> pending_insert_key_;
  std::optional<db::Value> insert_key_;  // the group of the row being inserted
  std::size_t insert_row_ = 0;
  ErrorHandler on_error_;

  Observer observer_{*this, false};
  Observer lookup_observer_{*this, true};
};

}  // namespace vornalite::grid
