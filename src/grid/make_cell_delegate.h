#pragma once

#include "grid/grid_column.h"

class QObject;

namespace vornalite::grid {

class CellDelegate;

// The delegate for a column's editor kind, owned by parent. Columns that
// cannot be edited (read-only lookups, the default editor on a read-only
// column) get one that only draws: the model opens no editor for them.
CellDelegate* MakeCellDelegate(const GridColumn& column, QObject* parent);

}  // namespace vornalite::grid
