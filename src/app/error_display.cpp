/*
 * Error-box helpers that turn a caught exception into a caption and a message and show it through
 * the current dialogs. RunHandler is the header's wrapper for handlers, and ShowException is where
 * it sends what they throw.
 */
#include "app/error_display.h"

#include <QCoreApplication>

#include "app/dialogs.h"
#include "core/error.h"

namespace vornalite::app {

QString ErrorDisplayText(const QString& message) {
  // Example: "Port busy" becomes "Port busy.", while "Failed (see log)" keeps its ending because
  // ")" sorts below ".".
  if (!message.isEmpty() && message.back() > QChar(u'.'))
    return message + u'.';
  return message;
}

QString ApplicationTitle(std::string_view program_path) {
  QString name =
      QString::fromLocal8Bit(program_path.data(), static_cast<qsizetype>(program_path.size()));
  // Example: "/usr/bin/VORNALITE.bin" gives "VORNALITE.bin", then "VORNALITE", then "Vornalite".
  name = name.section(u'/', -1);
  name = name.section(u'.', 0, 0);
  return name.left(1) + name.mid(1).toLower();
}

void ShowException(std::exception_ptr error) noexcept {
  if (!error)
    return;
  try {
    QString message;
    try {
      std::rethrow_exception(error);
    } catch (const EAbort&) {
      return;
    } catch (const std::exception& e) {
      message = QString::fromUtf8(e.what());
    } catch (...) {
      message = QStringLiteral("Unknown error");
    }
    CurrentDialogs().ShowError(QCoreApplication::applicationName(), ErrorDisplayText(message));
  } catch (...) {
    // Showing failed (out of memory, say); the message loop must go on.
  }
}

}  // namespace vornalite::app
