#pragma once

namespace vornalite::grid {
class GridView;
}

namespace vornalite::app {

// What every window's data grid shares: the Office 11 look, failures to the
// general error display, and the deletion confirmation through the dialogs.
void ConfigureDataGrid(grid::GridView& grid);

}  // namespace vornalite::app
