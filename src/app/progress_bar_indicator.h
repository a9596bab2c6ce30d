#pragma once

#include "upload/upload_procedure.h"

class QProgressBar;
class QString;
class QWidget;

namespace vornalite::app {

// The send's progress on the window's bar. The send runs from the event
// loop, which paints each change; nothing is painted here in between, where
// it would delay the next unit.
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
