/*
 * Builds the first-start dialog: a word-wrapped text about the folder, then one button per
 * FirstStartChoice. A button stores its choice in choice_ and accepts the dialog, and the caller
 * reads the choice after exec returns.
 */
#include "app/first_start_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/list_texts.h"

namespace vornalite::app {

FirstStartDialog::FirstStartDialog(QWidget* parent, const QString& folder) : QDialog(parent) {
  setObjectName(QStringLiteral("FirstStart"));
  setWindowTitle(QString::fromUtf8(kFirstStartCaption));
  // Application-modal, so the main window takes no input until the user answers.
  setWindowModality(Qt::ApplicationModal);
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(FirstStartText(folder), this);
  text->setObjectName(QStringLiteral("FirstStartText"));
  text->setWordWrap(true);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(text);
  // Each button captures its own choice by value; the click records it and then closes the dialog
  // with accept.
  const auto add = [&](const char* name, const char* caption, FirstStartChoice choice) {
    auto* button = new QPushButton(QString::fromUtf8(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    // Without autoDefault a button does not become the Enter target just by having focus, so Enter
    // always means the default button set below.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, choice] {
      choice_ = choice;
      accept();
    });
    layout->addWidget(button);
    return button;
  };
  // "New empty list" is the one default button, so Enter picks it.
  add("btnNewEmptyList", kNewEmptyListButton, FirstStartChoice::fcNewEmptyList)->setDefault(true);
  add("btnListFromScanTables", kListFromScanTablesButton, FirstStartChoice::fcListFromScanTables);
  add("btnOpenAnotherFolder", kOpenAnotherFolderButton, FirstStartChoice::fcOpenAnotherFolder);
  // "Not now" gives fcNothing, the same result as closing the dialog with Esc or the title bar.
  add("btnNotNow", kNotNowButton, FirstStartChoice::fcNothing);
  // The width is fixed, so a long folder name makes the wrapped text grow taller, not the dialog
  // wider.
  setFixedWidth(420);
}

}  // namespace vornalite::app
