#pragma once

#include <QString>

namespace vornalite::app {

// A flat look in the blue Office 2003 manner, for the grid, the port list and
// the buttons that wear it; the other controls stay standard.
QString Office11GridStyle();
QString Office11ControlStyle();

}  // namespace vornalite::app
