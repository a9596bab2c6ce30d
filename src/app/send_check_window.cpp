/*
 * Runs the upload's send check before a send and shows what it finds. SendCheckAllowsSend gets
 * findings from upload::FindSendProblems while the transponder query's views are suspended, then
 * puts the query back on its earlier row. It turns the findings into display lines and lets
 * CurrentDialogs decide whether to send. SendCheckWindow is the modal dialog that lists those
 * lines, with cancel as the default button.
 */
#include "app/send_check_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "db/db_query.h"
#include "upload/send_check.h"

namespace vornalite::app {
namespace {

// Makes one display line per finding, in order. The row cell reads "row: transponder", so row 3
// and "X" give "3: X". A row of zero or less leaves the cell empty.
std::vector<SendCheckLine> Lines(const std::vector<upload::SendFinding>& findings) {
  std::vector<SendCheckLine> lines;
  lines.reserve(findings.size());
  for (const upload::SendFinding& finding : findings) {
    lines.push_back({QString::fromStdString(finding.satellite),
                     finding.row > 0 ? QStringLiteral("%1: %2")
                                           .arg(finding.row)
                                           .arg(QString::fromStdString(finding.transponder))
                                     : QString(),
                     QString::fromStdString(finding.what), QString::fromStdString(finding.sent)});
  }
  return lines;
}

// The check walks the transponder query as the upload does; the grid must
// neither follow that walk nor lose the row the user stood on.
std::vector<upload::SendFinding> FindWithoutMovingTheGrid(db::DbQuery& satellites,
                                                          db::DbQuery& transponders) {
  // Views are suspended first and resumed on both the normal path and the failure path.
  transponders.SuspendViews();
  const std::size_t current = transponders.CurrentIndex();
  auto restore = [&] {
    // The old index is clamped to the last row still held: index 7 with 5 rows goes to row 4. With
    // no rows held there is no move.
    if (transponders.HeldRows() > 0)
      transponders.MoveToRow(std::min(current, transponders.HeldRows() - 1));
    transponders.ResumeViews();
  };
  std::vector<upload::SendFinding> findings;
  try {
    findings = upload::FindSendProblems(satellites, transponders);
  } catch (...) {
    transponders.ResumeViews();
    throw;
  }
  restore();
  return findings;
}

}  // namespace

bool SendCheckAllowsSend(db::DbQuery& satellites, db::DbQuery& transponders) {
  const std::vector<upload::SendFinding> findings =
      FindWithoutMovingTheGrid(satellites, transponders);
  // With no findings no dialog appears and the send goes on; otherwise ConfirmSendDespite decides.
  return findings.empty() || CurrentDialogs().ConfirmSendDespite(Lines(findings));
}

SendCheckWindow::SendCheckWindow(const std::vector<SendCheckLine>& lines, QWidget* owner)
    : QDialog(owner != nullptr ? owner : QApplication::activeWindow()) {
  setObjectName(QStringLiteral("SendCheckWindow"));
  setWindowTitle(QString::fromUtf8("Liste Kontrolü"));
  setWindowModality(Qt::ApplicationModal);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(
      new QLabel(QString::fromUtf8("Alıcı listenin şu yerlerini doğru alamaz:"), this));

  auto* table = new QTreeWidget(this);
  table->setObjectName(QStringLiteral("Findings"));
  table->setRootIsDecorated(false);
  table->setHeaderLabels({QStringLiteral("Uydu"), QString::fromUtf8("Satır"),
                          QStringLiteral("Sorun"), QString::fromUtf8("Gönderilecek")});
  for (const SendCheckLine& line : lines)
    table->addTopLevelItem(
        new QTreeWidgetItem(table, {line.satellite, line.row, line.what, line.sent}));
  table->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  layout->addWidget(table, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* send = new QPushButton(QString::fromUtf8("Yine de gönder"), this);
  send->setObjectName(QStringLiteral("btnSendAnyway"));
  // This keeps the send button from becoming the default when it takes focus, so Enter stays with
  // cancel.
  send->setAutoDefault(false);
  auto* cancel = new QPushButton(QString::fromUtf8("Vazgeç"), this);
  cancel->setObjectName(QStringLiteral("btnCancelSend"));
  // A hasty Enter must not send a list the receiver takes wrongly.
  cancel->setDefault(true);
  buttons->addWidget(send);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(send, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(760, 320);
  cancel->setFocus();
}

}  // namespace vornalite::app
