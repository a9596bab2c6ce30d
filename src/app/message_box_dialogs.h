#pragma once

#include "app/dialogs.h"

namespace vornalite::app {

// The dialogs as real message boxes.
class MessageBoxDialogs : public Dialogs {
 public:
  bool AskYesNo(const QString& caption, const QString& text) override;
  bool AskYesNoDefaultNo(const QString& caption, const QString& text) override;
  void ShowError(const QString& caption, const QString& text) override;
  bool Confirm(const QString& caption, const QString& text) override;
};

}  // namespace vornalite::app
