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
    QString kind;  // "ask", "error", "warning", "confirm", "send-check", "report" or "first start"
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

  // The pickers' next answers, in order; an unscripted picker is cancelled.
  void PickFolder(const QString& folder) { folders_.push_back(folder); }
  void PickFiles(const QStringList& files) { files_.push_back(files); }
  void PickSaveFile(const QString& path, int filter = 0) { save_files_.push_back({path, filter}); }
  void ChooseAtFirstStart(app::FirstStartChoice choice) { first_start_ = choice; }

  QString ChooseFolder(QWidget* /*over*/, const QString& caption, const QString& start) override {
    boxes.push_back({"pick folder", caption, start});
    return Take(folders_, QString());
  }
  QStringList ChooseFiles(QWidget* /*over*/, const QString& caption, const QString& start,
                          const QString& /*filter*/) override {
    boxes.push_back({"pick files", caption, start});
    return Take(files_, QStringList());
  }
  app::SaveChoice ChooseSaveFile(QWidget* /*over*/, const QString& caption, const QString& start,
                                 const QStringList& /*filters*/) override {
    boxes.push_back({"pick save file", caption, start});
    return Take(save_files_, app::SaveChoice());
  }
  void ShowReport(QWidget* /*over*/, const QString& caption, const QString& text) override {
    boxes.push_back({"report", caption, text});
  }
  app::FirstStartChoice AskFirstStart(QWidget* /*over*/, const QString& folder) override {
    boxes.push_back({"first start", QString(), folder});
    return first_start_;
  }

  // The boxes of one kind, in order.
  std::vector<Box> Boxes(const QString& kind) const {
    std::vector<Box> found;
    for (const Box& box : boxes)
      if (box.kind == kind)
        found.push_back(box);
    return found;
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

  template <typename T>
  static T Take(std::deque<T>& queue, T none) {
    if (queue.empty())
      return none;
    T next = std::move(queue.front());
    queue.pop_front();
    return next;
  }

  std::deque<bool> answers_;
  std::deque<QString> folders_;
  std::deque<QStringList> files_;
  std::deque<app::SaveChoice> save_files_;
  app::FirstStartChoice first_start_ = app::FirstStartChoice::fcNothing;
  app::ScopedDialogs scope_;
};

}  // namespace vornalite::test
