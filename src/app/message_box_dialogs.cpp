#include "app/message_box_dialogs.h"

#include <QMessageBox>

#include "app/send_check_window.h"

namespace vornalite::app {
namespace {

// The box may be taken away from inside its own answer, so it goes once the
// event loop is back.
struct DeleteLater {
  void operator()(QObject* object) const { object->deleteLater(); }
};

class MessageBoxQuestion : public OpenQuestion {
 public:
  // Shown over its window, so that answering one of several questions No,
  // which brings that window to the front, leaves the others in sight.
  MessageBoxQuestion(QWidget* over, const QString& caption, const QString& text,
                     std::function<void(bool yes)> answered)
      : box_(new QMessageBox(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No,
                             over)) {
    box_->setDefaultButton(QMessageBox::Yes);
    box_->setWindowModality(Qt::NonModal);
    QMessageBox* box = box_.get();
    answer_ =
        QObject::connect(box, &QMessageBox::finished, box, [box, answered = std::move(answered)] {
          answered(box->clickedButton() == box->button(QMessageBox::Yes));
        });
    box_->show();
  }
  ~MessageBoxQuestion() override {
    QObject::disconnect(answer_);
    box_->hide();
  }
  bool IsOpen() const override { return box_->isVisible(); }

 private:
  QMetaObject::Connection answer_;
  std::unique_ptr<QMessageBox, DeleteLater> box_;
};

}  // namespace

std::unique_ptr<OpenQuestion> MessageBoxDialogs::AskYesNo(QWidget* over, const QString& caption,
                                                          const QString& text,
                                                          std::function<void(bool yes)> answered) {
  // Not waiting in a loop of its own: a nested loop would take a second
  // close request of the window as already granted while the first question
  // is open.
  return std::make_unique<MessageBoxQuestion>(over, caption, text, std::move(answered));
}

bool MessageBoxDialogs::AskYesNoDefaultNo(const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No);
  box.setDefaultButton(QMessageBox::No);
  box.setWindowModality(Qt::ApplicationModal);
  return box.exec() == QMessageBox::Yes;
}

void MessageBoxDialogs::ShowError(const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

void MessageBoxDialogs::ShowWarning(const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

bool MessageBoxDialogs::Confirm(const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Ok | QMessageBox::Cancel);
  box.setWindowModality(Qt::ApplicationModal);
  return box.exec() == QMessageBox::Ok;
}

bool MessageBoxDialogs::ConfirmSendDespite(const std::vector<SendCheckLine>& lines) {
  SendCheckWindow window(lines);
  return window.exec() == QDialog::Accepted;
}

}  // namespace vornalite::app
