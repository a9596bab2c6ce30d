/*
 * Shows the questions and messages as real message boxes; each message method blocks in an
 * application-modal box, but AskYesNo shows a box and returns at once, reporting the answer later.
 */
#pragma once

#include "app/dialogs.h"

namespace vornalite::app {

// The dialogs as real message boxes.
class MessageBoxDialogs : public Dialogs {
 public:
  // The caller must keep the returned question alive: destroying it hides the box and drops the
  // answer.
  std::unique_ptr<OpenQuestion> AskYesNo(QWidget* over, const QString& caption, const QString& text,
                                         std::function<void(bool yes)> answered) override;
  // Default button No; true only for Yes.
  bool AskYesNoDefaultNo(const QString& caption, const QString& text) override;
  void ShowError(const QString& caption, const QString& text) override;
  void ShowWarning(const QString& caption, const QString& text) override;
  bool Confirm(const QString& caption, const QString& text) override;
  bool ConfirmSendDespite(const std::vector<SendCheckLine>& lines) override;
  // In file_pickers.cpp, with the windows of their own.
  QString ChooseFolder(QWidget* over, const QString& caption, const QString& start) override;
  QStringList ChooseFiles(QWidget* over, const QString& caption, const QString& start,
                          const QString& filter) override;
  SaveChoice ChooseSaveFile(QWidget* over, const QString& caption, const QString& start,
                            const QStringList& filters) override;
  void ShowReport(QWidget* over, const QString& caption, const QString& text) override;
  FirstStartChoice AskFirstStart(QWidget* over, const QString& folder) override;
};

}  // namespace vornalite::app
