#include "app/sat_edit_form.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/data_grid_setup.h"
#include "app/error_display.h"
#include "app/satellite_grid.h"
#include "app/window_placement.h"
#include "grid/grid_view.h"
#include "grid/query_model.h"

namespace vornalite::app {
namespace {

// Sizes and places at 96 dpi, as the window was laid out.
constexpr int kClientWidth = 336;
constexpr int kClientHeight = 385;
constexpr int kLeft = 874;
constexpr int kTop = 127;
constexpr int kPanelHeight = 41;

}  // namespace

TFSatEdit::TFSatEdit(QWidget* owner)
    : QDialog(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("FSatEdit"));
  setWindowTitle(QString::fromUtf8("Uydu Listesini Düzenle"));
  setSizeGripEnabled(false);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  setFont(font);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Panel1_ = new QWidget(this);
  Panel1_->setObjectName(QStringLiteral("Panel1"));
  Panel1_->setFixedHeight(kPanelHeight);
  layout->addWidget(Panel1_);

  // "&&" shows one "&" and gives the button no access key.
  BitBtn1_ = new QPushButton(QStringLiteral("Save && Close"), Panel1_);
  BitBtn1_->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1_->setGeometry(4, 8, 75, 25);
  // Enter in the grid must not close the window through a default button.
  BitBtn1_->setAutoDefault(false);
  BitBtn1_->setDefault(false);
  connect(BitBtn1_, &QPushButton::clicked, this,
          [this] { RunHandler([this] { BitBtn1Click(); }); });

  grid_model_ = std::make_unique<grid::QueryModel>(session_.Satalites(), SatelliteGridColumns(),
                                                   std::nullopt);
  cxGrid1_ = new grid::GridView(this);
  cxGrid1_->setObjectName(QStringLiteral("cxGrid1"));
  ConfigureDataGrid(*cxGrid1_);
  cxGrid1_->SetDeleteConfirmation([this](std::size_t) { return ConfirmSatelliteDeletion(); });
  cxGrid1_->SetQueryModel(grid_model_.get());
  layout->addWidget(cxGrid1_, 1);

  setTabOrder(cxGrid1_, BitBtn1_);
  cxGrid1_->setFocus();

  resize(kClientWidth, kClientHeight);
  move(kLeft, kTop);
  KeepOnScreen(*this);

  RunHandler([this] { FormCreate(); });
}

TFSatEdit::~TFSatEdit() {
  // The view outlives the model (Qt deletes child widgets after the members),
  // so it lets go of the model while both still exist.
  cxGrid1_->SetQueryModel(nullptr);
}

// ---- Handlers

void TFSatEdit::FormCreate() {
  session_.Open();
}

bool TFSatEdit::ConfirmSatelliteDeletion() {
  // The user learns before answering what the list loses beyond the name:
  // transponders without a satellite shift the pairing on the receiver.
  const std::optional<std::size_t> row = grid_model_->QueryRow(cxGrid1_->currentIndex());
  db::DbQuery& satalites = session_.Satalites();
  const int id_field = satalites.FieldIndex("ID");
  int orphans = 0;
  if (row && id_field >= 0) {
    const db::Value id = satalites.CellValue(*row, id_field);
    bool id_shared = false;
    for (std::size_t other = 0; other < satalites.HeldRows(); ++other)
      id_shared = id_shared || (other != *row && satalites.CellValue(other, id_field) == id);
    if (id.IsInteger() && !id_shared)
      orphans = session_.TransponderCount(id.Integer());
  }
  return ConfirmRowDeletion(
      orphans == 0
          ? QString()
          : QString::fromUtf8("Bu uyduya ait %1 transponder uydusuz kalacak.").arg(orphans));
}

void TFSatEdit::BitBtn1Click() {
  close();
}

void TFSatEdit::FormClose(TCloseAction& action) {
  db::DbQuery& satalites = session_.Satalites();
  if (satalites.Active()) {
    cxGrid1_->CommitOpenEditor();
    const db::QueryState state = satalites.RowState();
    // A new row the user typed a name into is kept like a changed one; a new
    // row nobody touched is dropped with the query.
    if (state == db::QueryState::qsEditing ||
        (state == db::QueryState::qsInserting && satalites.Modified()))
      satalites.PostRow();
  }
  action = TCloseAction::caFree;
}

void TFSatEdit::reject() {
  close();
}

void TFSatEdit::closeEvent(QCloseEvent* event) {
  TCloseAction action = TCloseAction::caHide;
  bool failed = false;
  RunHandler([&] {
    try {
      FormClose(action);
    } catch (...) {
      failed = true;
      throw;
    }
  });
  if (failed || action == TCloseAction::caNone) {
    event->ignore();
    return;
  }
  // Accepting hides the window, which ends its modal display.
  setResult(QDialog::Rejected);
  event->accept();
}

void TFSatEdit::keyPressEvent(QKeyEvent* event) {
  // The window has no cancel button: Esc belongs to the grid (dropping a
  // row's changes), never to the window.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace vornalite::app
