#pragma once

#include <QApplication>

namespace vornalite::app {

// The program's application object: its name is the title taken from the
// program file, and any failure that escapes an event reaches the general
// error display instead of ending the program.
class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace vornalite::app
