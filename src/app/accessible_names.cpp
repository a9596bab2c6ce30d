/*
 * Sets Turkish accessible names on the main window's controls, found by object name among the
 * form's children.
 */
#include "app/accessible_names.h"

#include <QWidget>

namespace vornalite::app {
namespace {

void Name(QWidget& form, const char* object_name, const char* accessible_name) {
  // A missing control is skipped; object names are read as Latin-1, spoken names as UTF-8 for the
  // Turkish letters.
  if (auto* control = form.findChild<QWidget*>(QString::fromLatin1(object_name)))
    control->setAccessibleName(QString::fromUtf8(accessible_name));
}

}  // namespace

void NameMainWindowControls(QWidget& form) {
  Name(form, "cmbComports", "Seri port");
  Name(form, "btnConnect", "Baglan");
  Name(form, "btnSave", "Kaydet");
  Name(form, "btnSend", "Gönder");
  Name(form, "cxGrid1", "Transponder listesi");
  Name(form, "ProgressBar1", "Gönderim durumu");
  Name(form, "StatusBar1", "Durum çubuğu");
  Name(form, "MainMenu1", "Ana menü");
}

}  // namespace vornalite::app
