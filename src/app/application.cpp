/*
 * Names the application from its file path and catches every exception thrown while an event is
 * delivered.
 */
#include "app/application.h"

#include "app/error_display.h"

namespace vornalite::app {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(ApplicationTitle(applicationFilePath().toStdString()));
  setDesktopFileName(QStringLiteral("vornalite-loader"));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowException(std::current_exception());
    // The event counts as unhandled once the error has been shown.
    return false;
  }
}

}  // namespace vornalite::app
