#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "app/dialogs.h"

namespace vornalite::test {

// Answers the program's message boxes from a script and records each one.
class ScriptedDialogs : public app::Dialogs {
 public:
  struct Box {
    QString kind;  // "ask", "error", "warning", "confirm" or "send-check"
    QString caption;
    QString text;
    bool yes_default = false;  // for "ask": which answer Enter gives
  };

  ScriptedDialogs() : scope_(*this) {}

  // The next questions' answers, in order; an unscripted question gets No.
  void Answer(bool yes) { answers_.push_back(yes); }

  // Answered at once, before the question is returned.
  std::unique_ptr<app::OpenQuestion> AskYesNo(QWidget* /*over*/, const QString& caption,
                                              const QString& text,
                                              std::function<void(bool yes)> answered) override {
    answered(Record("ask", caption, text, true));
    return std::make_unique<app::OpenQuestion>();
  }
  bool AskYesNoDefaultNo(const QString& caption, const QString& text) override {
    return Record("ask", caption, text, false);
  }
  void ShowError(const QString& caption, const QString& text) override {
    boxes.push_back({"error", caption, text});
  }
  void ShowWarning(const QString& caption, const QString& text) override {
    boxes.push_back({"warning", caption, text});
  }
  bool Confirm(const QString& caption, const QString& text) override {
    return Record("confirm", caption, text);
  }

  // The lines go into the box's text, one per line, their four columns
  // joined by " | "; no answer scripted is "Vazgeç".
  bool ConfirmSendDespite(const std::vector<app::SendCheckLine>& lines) override {
    QStringList text;
    for (const app::SendCheckLine& line : lines)
      text << QStringList{line.satellite, line.row, line.what, line.sent}.join(" | ");
    return Record("send-check", QString(), text.join('\n'));
  }

  std::vector<Box> boxes;

 private:
  bool Record(const char* kind, const QString& caption, const QString& text,
              bool yes_default = false) {
    boxes.push_back({kind, caption, text, yes_default});
    if (answers_.empty())
      return false;
    const bool answer = answers_.front();
    answers_.pop_front();
    return answer;
  }

  std::deque<bool> answers_;
  app::ScopedDialogs scope_;
};

}  // namespace vornalite::test
