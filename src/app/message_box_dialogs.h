#pragma once

#include "app/dialogs.h"

namespace vornalite::app {

// The dialogs as real message boxes.
class MessageBoxDialogs : public Dialogs {
 public:
  std::unique_ptr<OpenQuestion> AskYesNo(QWidget* over, const QString& caption, const QString& text,
                                         std::function<void(bool yes)> answered) override;
  bool AskYesNoDefaultNo(const QString& caption, const QString& text) override;
  void ShowError(const QString& caption, const QString& text) override;
  void ShowWarning(const QString& caption, const QString& text) override;
  bool Confirm(const QString& caption, const QString& text) override;
  bool ConfirmSendDespite(const std::vector<SendCheckLine>& lines) override;
};

}  // namespace vornalite::app
