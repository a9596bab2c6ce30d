#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/value.h"

namespace vornalite::db {

class Engine;

// Cells of one row with the names of their columns: the whole row as the
// file holds it, or only the columns a change set.
struct StoredRow {
  std::vector<std::string> columns;
  std::vector<Value> values;
};

// One row that a posted change wrote, with what takes it back and what
// makes it again. Rows are known by their engine row id, which an undo and
// a redo keep: a deleted row comes back under the same id, with its own ID.
struct RowChange {
  enum class Kind { rcInserted, rcUpdated, rcDeleted };
  Kind kind = Kind::rcUpdated;
  std::string table;
  std::int64_t rowid = 0;
  // Where the row sat among the rows the window shows, so that a row put
  // back appears where it was.
  std::size_t position = 0;
  // rcUpdated: the columns it set, before and after. rcDeleted: the whole
  // row in before. rcInserted: the whole row in after, once an undo has read
  // it (a redo puts back exactly that).
  StoredRow before;
  StoredRow after;
};

// What the user did in one go (a posted row, a multi-row delete, an import):
// taken back and made again as a whole.
using ChangeStep = std::vector<RowChange>;

// The whole row with that row id, or no columns when there is none.
StoredRow ReadStoredRow(Engine& engine, const std::string& table, std::int64_t rowid);

// Takes a step back (newest row first) or makes it again, inside a level of
// its own: when the engine refuses one row, nothing of the step stays
// written and the error is thrown. Taking back an insertion reads the row
// first, so that the redo can make it again as it was.
void UndoChangeStep(Engine& engine, ChangeStep& step);
void RedoChangeStep(Engine& engine, const ChangeStep& step);

}  // namespace vornalite::db
