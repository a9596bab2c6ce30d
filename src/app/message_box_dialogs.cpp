#include "app/message_box_dialogs.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>

namespace vornalite::app {

bool MessageBoxDialogs::AskYesNo(const QString& caption, const QString& text) {
  // Not modal: the main window stays usable, and a second close request
  // while the first question is open asks again. A nested loop waits for
  // this box's own answer.
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No);
  box.setDefaultButton(QMessageBox::Yes);
  box.setWindowModality(Qt::NonModal);
  QEventLoop wait;
  QObject::connect(&box, &QMessageBox::finished, &wait, &QEventLoop::quit);
  box.show();
  wait.exec();
  return box.clickedButton() == box.button(QMessageBox::Yes);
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

bool MessageBoxDialogs::Confirm(const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Ok | QMessageBox::Cancel);
  box.setWindowModality(Qt::ApplicationModal);
  return box.exec() == QMessageBox::Ok;
}

}  // namespace vornalite::app
