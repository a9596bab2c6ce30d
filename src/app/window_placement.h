#pragma once

#include <QList>
#include <QRect>

class QWidget;

namespace vornalite::app {

// frame (a window's outer rectangle) moved, and shrunk where it is larger,
// so that it lies wholly within one of the screens' available areas: the one
// it overlaps most, else the first (the primary screen). Unchanged when it
// already lies within one, or when there is no screen.
QRect FitIntoScreens(const QRect& frame, const QList<QRect>& screens);

// Moves and shrinks a top-level window so that all of it, its frame
// included, is on today's screens: a place kept from a larger screen or a
// screen no longer attached, or a stored size under a large scale factor,
// must not leave its title bar out of reach.
void KeepOnScreen(QWidget& window);

}  // namespace vornalite::app

namespace vornalite::app {

// Puts the main window where the user left it at the last close (maximised
// again if it was), then keeps it on today's screens.
void RestoreMainWindowPlace(QWidget& window);
// Keeps the main window's place for the next start. A maximised window keeps
// the place it had before, to go back to when it is restored. Throws when
// the settings file cannot be written.
void RememberMainWindowPlace(const QWidget& window);

}  // namespace vornalite::app
