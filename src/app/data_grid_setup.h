#pragma once

#include <cstddef>

class QString;

namespace vornalite::grid {
class GridView;
}

namespace vornalite::app {

// What every window's data grid shares: the Office 11 look, failures to the
// general error display, and the deletion confirmation through the dialogs.
void ConfigureDataGrid(grid::GridView& grid);

// The grid's deletion question for the given number of rows, with note as a
// line of its own before it when given. True only for OK.
bool ConfirmRowDeletion(const QString& note, std::size_t rows = 1);

}  // namespace vornalite::app
