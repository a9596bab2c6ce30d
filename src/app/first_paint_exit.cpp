#include "app/first_paint_exit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace vornalite::app {

FirstPaintExit::FirstPaintExit(QWidget& window)
    : armed_(qEnvironmentVariableIsSet("VORNALITE_EXIT_AFTER_FIRST_PAINT") ||
             qEnvironmentVariableIsSet("VORNALITE_SCREENSHOT")),
      screenshot_(qEnvironmentVariable("VORNALITE_SCREENSHOT")) {
  if (armed_)
    QCoreApplication::instance()->installEventFilter(this);
  window_ = &window;
}

bool FirstPaintExit::eventFilter(QObject* watched, QEvent* event) {
  // The window's own widget may get no paint of its own when its children
  // cover it, so any paint inside the window counts.
  auto* widget = qobject_cast<QWidget*>(watched);
  if (armed_ && event->type() == QEvent::Paint && widget != nullptr &&
      widget->window() == window_) {
    armed_ = false;
    // Queued, so the children painted in the same pass finish first; exit
    // rather than quit, which would ask the close question.
    QTimer::singleShot(0, [this] {
      int status = 0;
      if (!screenshot_.isEmpty() && !window_->grab().save(screenshot_, "PNG"))
        status = 1;
      QCoreApplication::exit(status);
    });
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace vornalite::app
