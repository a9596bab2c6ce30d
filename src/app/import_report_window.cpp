/*
 * A modal report dialog: a read-only, unwrapped text in the system's fixed-width font, with an OK
 * button that closes it.
 */
#include "app/import_report_window.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vornalite::app {

ImportReportWindow::ImportReportWindow(QWidget* parent, const QString& caption, const QString& text)
    : QDialog(parent) {
  setObjectName(QStringLiteral("ImportReport"));
  setWindowTitle(caption);
  setWindowModality(Qt::ApplicationModal);
  auto* layout = new QVBoxLayout(this);
  auto* lines = new QPlainTextEdit(text, this);
  lines->setObjectName(QStringLiteral("ReportText"));
  lines->setReadOnly(true);
  // Files, lines and counts line up in a fixed font.
  lines->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Long lines keep their layout and get a horizontal scroll bar, so the columns stay aligned.
  lines->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(lines);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  // Starting size only; the user can still resize the dialog.
  resize(640, 360);
}

}  // namespace vornalite::app
