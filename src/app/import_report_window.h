#pragma once

#include <QDialog>

namespace vornalite::app {

// An import's report: every note and skipped transponder with its file and
// line, then the counts, in a read-only text the user can scroll and copy.
class ImportReportWindow : public QDialog {
 public:
  ImportReportWindow(QWidget* parent, const QString& caption, const QString& text);
};

}  // namespace vornalite::app
