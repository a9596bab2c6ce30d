#pragma once

#include <vector>

#include "grid/grid_column.h"

namespace vornalite::app {

// The satellite list editor's grid over the satellite query: the hidden ID
// and the one visible column, Name, in stored order.
std::vector<grid::GridColumn> SatelliteGridColumns();

}  // namespace vornalite::app
