#pragma once

#include <QObject>

class QWidget;

namespace vornalite::app {

// For measuring start-up: when VORNALITE_EXIT_AFTER_FIRST_PAINT is set, the
// program ends right after the window's first paint, asking nothing.
class FirstPaintExit : public QObject {
 public:
  explicit FirstPaintExit(QWidget& window);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool armed_ = false;
  QWidget* window_ = nullptr;
};

}  // namespace vornalite::app
