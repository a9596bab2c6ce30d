#pragma once

#include <functional>

class QMenu;
class QMenuBar;

namespace vornalite::grid {
class GridView;
}

namespace vornalite::app {

// The "Görünüm" menu with "Tümünü Aç" (Ctrl++, and Ctrl+= where plus needs
// Shift) and "Tümünü Kapat" (Ctrl+-) for the grid that grid() gives. Keys
// with Ctrl type nothing, so they never start a cell's editor. Returns the
// menu, for further items.
QMenu* AddGroupMenu(QMenuBar& bar, std::function<grid::GridView*()> grid);

}  // namespace vornalite::app
