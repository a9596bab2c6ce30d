/*
 * Gives a grid the shared style, error handler and deletion question, and builds that question in
 * Turkish.
 */
#include "app/data_grid_setup.h"

#include "app/dialogs.h"
#include "app/error_display.h"
#include "app/office11_style.h"
#include "grid/grid_view.h"

namespace vornalite::app {

void ConfigureDataGrid(grid::GridView& grid) {
  grid.setStyleSheet(Office11GridStyle());
  grid.SetErrorHandler(ShowException);
  grid.SetDeleteConfirmation([](std::size_t rows) { return ConfirmRowDeletion(QString(), rows); });
}

bool ConfirmRowDeletion(const QString& note, std::size_t rows) {
  // One row gets the plain question; more put the count in front, so 3 rows give "3 kayıt silinsin
  // mi?".
  const QString question = rows == 1 ? QString::fromUtf8("Kayıt silinsin mi?")
                                     : QString::fromUtf8("%1 kayıt silinsin mi?").arg(rows);
  return CurrentDialogs().Confirm(QStringLiteral("Onay"),
                                  note.isEmpty() ? question : note + '\n' + question);
}

}  // namespace vornalite::app
