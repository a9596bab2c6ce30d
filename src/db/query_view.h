#pragma once

#include <cstddef>

namespace vornalite::db {

class DbQuery;

// What a view bound to a query (a grid, a lookup list) is told. Row indexes
// are 0-based positions in the query's held rows. While the query's views are
// suspended only RowStateChanged arrives; AllDataChanged follows the resume.
// Insertions and removals come in pairs around the change, so a model can
// announce them before the rows move.
class DbQueryView {
 public:
  virtual ~DbQueryView() = default;
  virtual void RowStateChanged(DbQuery&) {}
  virtual void CurrentRowMoved(DbQuery&) {}
  virtual void RowDataChanged(DbQuery&, std::size_t /*row*/) {}
  virtual void RowAboutToBeInserted(DbQuery&, std::size_t /*row*/) {}
  virtual void RowInserted(DbQuery&, std::size_t /*row*/) {}
  virtual void RowAboutToBeRemoved(DbQuery&, std::size_t /*row*/) {}
  virtual void RowRemoved(DbQuery&, std::size_t /*row*/) {}
  virtual void AllDataChanged(DbQuery&) {}
};

}  // namespace vornalite::db
