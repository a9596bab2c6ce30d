#pragma once

#include <vector>

#include "grid/grid_column.h"

namespace vornalite::app {

// The main window's grid over the transponder query: its columns in stored
// order (the hidden ones included) and its grouping by satellite, whose names
// come from satellites.
std::vector<grid::GridColumn> TransponderGridColumns();
grid::GroupBy TransponderGridGrouping(db::DbQuery& satellites);

}  // namespace vornalite::app
