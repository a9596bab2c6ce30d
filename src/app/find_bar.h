#pragma once

#include <QWidget>

#include "grid/grid_view.h"

class QLabel;
class QLineEdit;

namespace vornalite::app {

// The bar under the buttons that narrows the transponder grid to the rows
// whose name, frequency or satellite name contains the typed text (a number
// also takes frequencies within 3 MHz of it), with the groups of the hits
// open and their count shown. Hidden until Open; Esc closes it and shows
// every row again, with the groups open as before and the last hit current.
class FindBar : public QWidget {
  Q_OBJECT

 public:
  FindBar(grid::GridView& grid, QWidget* parent);

  void Open();
  void Close();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TextChanged(const QString& text);

  grid::GridView& grid_;
  QLineEdit* text_ = nullptr;
  QLabel* count_ = nullptr;
  grid::GridView::GroupState before_;
};

// Whether a transponder matches the find text: its name, its frequency or its
// satellite's name contains it (letters in any case), or the text is a number
// within 3 of the frequency.
bool TransponderMatches(const QString& text, const QString& name, std::int64_t frequency,
                        const QString& satellite);

}  // namespace vornalite::app
