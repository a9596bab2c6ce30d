#pragma once

class QWidget;

namespace vornalite::app {

// Names the main window's controls for screen readers: the port list, which
// shows only its current entry, the buttons, the grid and the progress bar.
void NameMainWindowControls(QWidget& form);

}  // namespace vornalite::app
