/*
 * Keeps the main window on the attached screens and remembers its place between runs.
 * FitIntoScreens is the pure geometry step. KeepOnScreen gathers each screen's available area,
 * grows the window's inner size into an outer frame and applies the fitted result.
 * RestoreMainWindowPlace sets the stored place from RememberedChoices and then calls KeepOnScreen;
 * RememberMainWindowPlace stores the place again.
 */
#include "app/window_placement.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "app/remembered_choices.h"

namespace vornalite::app {
namespace {

// A frame the window manager has not drawn yet is not known before the
// window is shown; these are about a title bar and a border.
constexpr QMargins kFrameAllowance(4, 30, 4, 4);

// The area is computed in 64 bits so large rectangles do not overflow int.
qint64 OverlapArea(const QRect& a, const QRect& b) {
  const QRect common = a.intersected(b);
  return common.isEmpty() ? 0 : qint64{common.width()} * common.height();
}

}  // namespace

QRect FitIntoScreens(const QRect& frame, const QList<QRect>& screens) {
  if (screens.isEmpty())
    return frame;
  for (const QRect& screen : screens) {
    if (screen.contains(frame))
      return frame;
  }
  // Because best starts at zero, a screen wins only with a positive overlap, so a frame that
  // touches no screen goes to the first one.
  const QRect* target = &screens.front();
  qint64 best = 0;
  for (const QRect& screen : screens) {
    if (const qint64 area = OverlapArea(frame, screen); area > best) {
      best = area;
      target = &screen;
    }
  }
  // The size shrinks first so the clamp range is never empty. For a target spanning 0 to 1919 and
  // a width of 800, the left edge is kept within 0 to 1120.
  QRect fitted(frame.topLeft(), frame.size().boundedTo(target->size()));
  fitted.moveLeft(std::clamp(fitted.left(), target->left(), target->right() - fitted.width() + 1));
  fitted.moveTop(std::clamp(fitted.top(), target->top(), target->bottom() - fitted.height() + 1));
  return fitted;
}

void KeepOnScreen(QWidget& window) {
  QList<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens())
    screens.append(screen->availableGeometry());
  const QRect inner = window.geometry();
  const QRect outer = window.frameGeometry();
  // Once the window is shown its real frame margins are known and used; before that the allowance
  // stands in.
  const QMargins frame =
      outer != inner ? QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                                outer.right() - inner.right(), outer.bottom() - inner.bottom())
                     : kFrameAllowance;
  // pos() is the frame's corner, size() the inner size.
  const QRect wanted(window.pos(), window.size().grownBy(frame));
  const QRect fitted = FitIntoScreens(wanted, screens);
  if (fitted == wanted)
    return;
  // resize takes the inner size, so the frame comes off again, while move takes the frame's
  // corner.
  window.resize(fitted.size().shrunkBy(frame));
  window.move(fitted.topLeft());
}

void RestoreMainWindowPlace(QWidget& window) {
  if (const std::optional<WindowPlace> place = RememberedChoices::MainWindowPlace()) {
    window.resize(place->width, place->height);
    window.move(place->left, place->top);
    if (place->maximized)
      window.setWindowState(window.windowState() | Qt::WindowMaximized);
  }
  KeepOnScreen(window);
}

void RememberMainWindowPlace(const QWidget& window) {
  WindowPlace place{window.x(), window.y(), window.width(), window.height(), false};
  // Geometry read while maximised is the maximised one, so the stored normal place is kept and
  // only the flag is set. With nothing stored, the current geometry is used.
  if (window.isMaximized()) {
    place = RememberedChoices::MainWindowPlace().value_or(place);
    place.maximized = true;
  }
  RememberedChoices::SetMainWindowPlace(place);
}

}  // namespace vornalite::app
