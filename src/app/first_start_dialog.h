#pragma once

#include <QDialog>

#include "app/dialogs.h"

namespace vornalite::app {

// Shown once when the window starts from the desktop menu in a folder that
// holds no channel list yet: what a list is, where it will live, and the
// three ways to get one.
class FirstStartDialog : public QDialog {
 public:
  FirstStartDialog(QWidget* parent, const QString& folder);
  FirstStartChoice Choice() const { return choice_; }

 private:
  FirstStartChoice choice_ = FirstStartChoice::fcNothing;
};

}  // namespace vornalite::app
