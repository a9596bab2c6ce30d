/*
 * Shows the upload's progress on a QProgressBar. Showing or hiding the bar re-lays out the window
 * and the bar's holder, while a new maximum, text or position only asks the bar to repaint.
 */
#include "app/progress_bar_indicator.h"

#include <QLayout>
#include <QProgressBar>
#include <QWidget>

namespace vornalite::app {

// Activating both layouts applies the bar's new visibility now, so the window makes or frees the
// bar's room before the update paints.
void ProgressBarIndicator::Relayout() {
  if (QLayout* layout = window_.layout())
    layout->activate();
  if (QWidget* holder = bar_.parentWidget(); holder != nullptr && holder->layout() != nullptr)
    holder->layout()->activate();
}

void ProgressBarIndicator::Show() {
  bar_.show();
  Relayout();
  window_.update();
}

void ProgressBarIndicator::Hide() {
  bar_.hide();
  Relayout();
  window_.update();
}

void ProgressBarIndicator::SetMaximum(int maximum) {
  bar_.setMaximum(maximum);
  bar_.update();
}

void ProgressBarIndicator::SetText(const QString& text) {
  bar_.setFormat(text);
  bar_.setTextVisible(!text.isEmpty());
  bar_.update();
}

void ProgressBarIndicator::SetPosition(int position) {
  bar_.setValue(position);
  bar_.update();
}

}  // namespace vornalite::app
