#pragma once

#include "upload/upload_procedure.h"

class QProgressBar;
class QString;
class QWidget;

namespace vornalite::app {

// The upload's progress on the window's bar. The upload holds the thread, so
// every change is painted at once instead of waiting for the event loop.
class ProgressBarIndicator : public upload::ProgressIndicator {
 public:
  // window: whose layout makes room for the bar when it shows.
  ProgressBarIndicator(QProgressBar& bar, QWidget& window) : bar_(bar), window_(window) {}
  void Show() override;
  void Hide() override;
  void SetMaximum(int maximum) override;
  void SetPosition(int position) override;
  // The text on the bar; an empty text shows none.
  void SetText(const QString& text);

 private:
  void Relayout();

  QProgressBar& bar_;
  QWidget& window_;
};

}  // namespace vornalite::app
