/*
 * These are the file, folder, report and first-start dialogs of MessageBoxDialogs. Each one runs
 * modally and returns only after the user closes it, so a caller reads the answer straight from
 * the return value.
 */
#include <QFileDialog>

#include "app/first_start_dialog.h"
#include "app/import_report_window.h"
#include "app/message_box_dialogs.h"

namespace vornalite::app {

QString MessageBoxDialogs::ChooseFolder(QWidget* over, const QString& caption,
                                        const QString& start) {
  return QFileDialog::getExistingDirectory(over, caption, start);
}

QStringList MessageBoxDialogs::ChooseFiles(QWidget* over, const QString& caption,
                                           const QString& start, const QString& filter) {
  return QFileDialog::getOpenFileNames(over, caption, start, filter);
}

SaveChoice MessageBoxDialogs::ChooseSaveFile(QWidget* over, const QString& caption,
                                             const QString& start, const QStringList& filters) {
  // The first filter starts out selected, so the dialog opens on it; an empty list gives an empty
  // filter.
  QString selected = filters.value(0);
  SaveChoice choice;
  choice.path = QFileDialog::getSaveFileName(over, caption, start,
                                             filters.join(QStringLiteral(";;")), &selected);
  // indexOf gives -1 when the dialog hands back a filter that is not in the list, and max turns
  // that into 0, the first filter. When the user cancels, path is empty and filter stays the index
  // of the preselected filter.
  choice.filter = std::max(0, static_cast<int>(filters.indexOf(selected)));
  return choice;
}

void MessageBoxDialogs::ShowReport(QWidget* over, const QString& caption, const QString& text) {
  // exec blocks until the user presses OK, and the window is destroyed when this function returns.
  ImportReportWindow window(over, caption, text);
  window.exec();
}

FirstStartChoice MessageBoxDialogs::AskFirstStart(QWidget* over, const QString& folder) {
  FirstStartDialog dialog(over, folder);
  dialog.exec();
  // If the dialog was closed without pressing a button, Choice is still the default fcNothing.
  return dialog.Choice();
}

}  // namespace vornalite::app
