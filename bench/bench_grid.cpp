// The transponder grid on 10,000 transponders in 400 groups (or as many as
// "--transponders=N" says), offscreen: expanding every group, one page of
// scrolling, one posted edit, one deleted and one inserted row, one undo
// and one keystroke in the find bar. Expanding and a keystroke that filters
// touch every row: their targets hold up to the 100,000 transponders of a very
// large list and grow beyond it. The others touch a screenful and one row,
// so theirs do not.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "app/find_bar.h"
#include "app/transponder_grid.h"
#include "app/undo_commands.h"
#include "bench_support.h"
#include "db/edit_session.h"
#include "db/schema.h"
#include "grid/grid_view.h"
#include "grid/query_model.h"
#include "support/temp_dir.h"

using namespace vornalite;

namespace {

double Ms(const QElapsedTimer& timer) {
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) try {
  const int transponders = bench::TakeTransponderCount(argc, argv, 10000);
  const double per_row_scale = std::max(1.0, transponders / 100000.0);
  const double expand_target = 100.0 * per_row_scale;
  const double find_target = 30.0 * per_row_scale;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  test::TempDir dir;
  test::ScopedChdir in_dir(dir.path());
  db::CreateChannelDatabase(dir.File("Vornalite.mdb"), false);
  bench::FillChannelList(dir.File("Vornalite.mdb"), bench::kBenchSatellites,
                         transponders / bench::kBenchSatellites);
  // The window's own data: every change goes into the pending transaction
  // and the undo history, as it does for the user.
  db::EditSession session;
  session.Open();
  grid::QueryModel model(session.Transponders(), app::TransponderGridColumns(),
                         app::TransponderGridGrouping(session.Satalites()));
  grid::GridView view;
  view.SetQueryModel(&model);
  view.resize(379, 440);
  view.show();
  QApplication::processEvents();

  QElapsedTimer timer;
  timer.start();
  view.ExpandAllGroups();
  view.repaint();
  const double expand = Ms(timer);

  std::vector<double> pages;
  QScrollBar* bar = view.verticalScrollBar();
  for (int value = 0; value < bar->maximum(); value += bar->pageStep()) {
    timer.restart();
    bar->setValue(value + bar->pageStep());
    view.viewport()->repaint();
    pages.push_back(Ms(timer));
  }
  std::sort(pages.begin(), pages.end());
  const double page = pages.empty() ? 0.0 : pages[pages.size() / 2];

  // Median of several edits: the first one also prepares the update.
  db::DbQuery& query = session.Transponders();
  std::vector<double> edits;
  const auto middle = static_cast<std::size_t>(transponders / 2);
  for (std::size_t row = middle; row < middle + 20; row += 2) {
    query.MoveToRow(row);
    timer.restart();
    model.setData(model.IndexOfQueryRow(row, 2), 12345);
    query.MoveToRow(row + 1);
    view.viewport()->repaint();
    edits.push_back(Ms(timer));
  }
  std::sort(edits.begin(), edits.end());
  const double edit = edits[edits.size() / 2];

  // Deleting a row and inserting one as the keys do, in the middle of the
  // list: both shift the rows behind them, so they are where size could show.
  view.SetDeleteConfirmation([](std::size_t) { return true; });
  const auto press = [&view](int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&view, &down);
    view.viewport()->repaint();
  };
  std::vector<double> deletes;
  std::vector<double> inserts;
  for (std::size_t row = middle; row < middle + 30; ++row) {
    view.setCurrentIndex(model.IndexOfQueryRow(row, 1));
    timer.restart();
    press(Qt::Key_Delete);
    deletes.push_back(Ms(timer));
    timer.restart();
    press(Qt::Key_Insert);
    inserts.push_back(Ms(timer));
    press(Qt::Key_Escape);  // the untouched new row goes again
  }
  std::sort(deletes.begin(), deletes.end());
  std::sort(inserts.begin(), inserts.end());
  const double deleted = deletes[deletes.size() / 2];
  const double inserted = inserts[inserts.size() / 2];

  // "Geri Al" as the menu gives it, taking back a deleted row (which puts
  // it back among the rows after it) and a posted edit, each with the grid
  // showing the row again.
  QMenuBar menu_bar;
  app::UndoCommands undo(menu_bar, session, [&view] { return &view; });
  QAction* undo_item = undo.Menu()->actions().at(0);
  std::vector<double> undone_deletes;
  std::vector<double> undone_edits;
  for (std::size_t row = middle; row < middle + 30; ++row) {
    view.setCurrentIndex(model.IndexOfQueryRow(row, 1));
    press(Qt::Key_Delete);
    timer.restart();
    undo_item->trigger();
    view.viewport()->repaint();
    undone_deletes.push_back(Ms(timer));
    query.MoveToRow(row);
    model.setData(model.IndexOfQueryRow(row, 2), 12000);
    query.MoveToRow(row + 1);
    timer.restart();
    undo_item->trigger();
    view.viewport()->repaint();
    undone_edits.push_back(Ms(timer));
  }
  std::sort(undone_deletes.begin(), undone_deletes.end());
  std::sort(undone_edits.begin(), undone_edits.end());
  const double undone_delete = undone_deletes[undone_deletes.size() / 2];
  const double undone_edit = undone_edits[undone_edits.size() / 2];

  // The find bar narrowing the grid as a frequency is typed digit by digit
  // and taken back again: every keystroke filters every row anew.
  QWidget bar_window;
  app::FindBar find_bar(view, &bar_window);
  bar_window.show();
  find_bar.Open();
  auto* find_text = find_bar.findChild<QLineEdit*>(QStringLiteral("edtFind"));
  const auto type = [&](int key, const QString& text) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    timer.restart();
    QApplication::sendEvent(find_text, &down);
    view.viewport()->repaint();
    return Ms(timer);
  };
  std::vector<double> keystrokes;
  const QString typed = QStringLiteral("11953");
  for (const QChar digit : typed)
    keystrokes.push_back(type(Qt::Key_0 + digit.digitValue(), QString(digit)));
  for (qsizetype left = typed.size(); left > 0; --left)
    keystrokes.push_back(type(Qt::Key_Backspace, {}));
  find_bar.Close();
  std::sort(keystrokes.begin(), keystrokes.end());
  const double keystroke = keystrokes[keystrokes.size() / 2];
  const double worst_keystroke = keystrokes.back();

  std::printf("%d transponders in %d groups\n", transponders, bench::kBenchSatellites);
  const auto missed = [](double figure, double target) {
    return figure < target ? "" : "  MISSED";
  };
  std::printf("expand all groups: %8.2f ms (target < %.0f ms)%s\n", expand, expand_target,
              missed(expand, expand_target));
  std::printf("one page of scrolling (median of %zu): %8.2f ms (target < 16 ms)%s\n", pages.size(),
              page, missed(page, 16.0));
  std::printf("one posted edit (median of %zu): %8.2f ms (target < 5 ms)%s\n", edits.size(), edit,
              missed(edit, 5.0));
  std::printf("one deleted row (median of %zu): %8.2f ms (target < 5 ms)%s\n", deletes.size(),
              deleted, missed(deleted, 5.0));
  std::printf("one inserted row (median of %zu): %8.2f ms (target < 5 ms)%s\n", inserts.size(),
              inserted, missed(inserted, 5.0));
  std::printf("one undo of a deleted row (median of %zu): %8.2f ms (target < 5 ms)%s\n",
              undone_deletes.size(), undone_delete, missed(undone_delete, 5.0));
  std::printf("one undo of a posted edit (median of %zu): %8.2f ms (target < 5 ms)%s\n",
              undone_edits.size(), undone_edit, missed(undone_edit, 5.0));
  std::printf("one keystroke in the find bar (median of %zu): %8.2f ms (target < %.0f ms)%s\n",
              keystrokes.size(), keystroke, find_target, missed(keystroke, find_target));
  std::printf("slowest keystroke in the find bar: %8.2f ms (target < %.0f ms)%s\n", worst_keystroke,
              find_target, missed(worst_keystroke, find_target));
  view.SetQueryModel(nullptr);
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "bench_grid: %s\n", e.what());
  return 1;
}
