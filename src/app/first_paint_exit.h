#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace vornalite::app {

// For measuring start-up: when VORNALITE_EXIT_AFTER_FIRST_PAINT is set, the
// program ends right after the window's first paint, asking nothing. For the
// documentation's picture, VORNALITE_SCREENSHOT=file.png does the same after
// saving the window as drawn to that file (exit status 1 if it cannot).
class FirstPaintExit : public QObject {
 public:
  explicit FirstPaintExit(QWidget& window);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool armed_ = false;
  QWidget* window_ = nullptr;
  QString screenshot_;
};

}  // namespace vornalite::app
