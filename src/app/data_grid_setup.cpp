#include "app/data_grid_setup.h"

#include "app/dialogs.h"
#include "app/error_display.h"
#include "app/office11_style.h"
#include "grid/grid_view.h"

namespace vornalite::app {

void ConfigureDataGrid(grid::GridView& grid) {
  grid.setStyleSheet(Office11GridStyle());
  grid.SetErrorHandler(ShowException);
  grid.SetDeleteConfirmation([] { return ConfirmRowDeletion(QString()); });
}

bool ConfirmRowDeletion(const QString& note) {
  const QString question = QString::fromUtf8("Kayıt silinsin mi?");
  return CurrentDialogs().Confirm(QStringLiteral("Onay"),
                                  note.isEmpty() ? question : note + '\n' + question);
}

}  // namespace vornalite::app
