// The transponder grid on 10,000 transponders in 400 groups, offscreen:
// expanding every group, one page of scrolling and one posted edit.
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/transponder_grid.h"
#include "bench_support.h"
#include "db/schema.h"
#include "grid/grid_view.h"
#include "grid/query_model.h"

using namespace vornalite;

namespace {

double Ms(const QElapsedTimer& timer) {
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  bench::TempDir dir;
  bench::ScopedChdir in_dir(dir.Path());
  db::CreateChannelDatabase((dir.Path() / "Vornalite.mdb").string(), false);
  bench::FillChannelList((dir.Path() / "Vornalite.mdb").string(), 400, 25);
  bench::MainWindowQueries queries;
  queries.transponders->ActivateQuery();
  grid::QueryModel model(*queries.transponders, app::TransponderGridColumns(),
                         app::TransponderGridGrouping(*queries.satellites));
  grid::GridView view;
  view.SetQueryModel(&model);
  view.resize(379, 440);
  view.show();
  QApplication::processEvents();

  QElapsedTimer timer;
  timer.start();
  view.expandAll();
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
  db::DbQuery& query = *queries.transponders;
  std::vector<double> edits;
  for (std::size_t row = 5000; row < 5020; row += 2) {
    query.MoveToRow(row);
    timer.restart();
    model.setData(model.IndexOfQueryRow(row, 2), 12345);
    query.MoveToRow(row + 1);
    view.viewport()->repaint();
    edits.push_back(Ms(timer));
  }
  std::sort(edits.begin(), edits.end());
  const double edit = edits[edits.size() / 2];

  std::printf("expand all groups: %8.2f ms (target < 50 ms)\n", expand);
  std::printf("one page of scrolling (median of %zu): %8.2f ms (target < 16 ms)\n", pages.size(),
              page);
  std::printf("one posted edit (median of %zu): %8.2f ms (target < 5 ms)\n", edits.size(), edit);
  view.SetQueryModel(nullptr);
  return 0;
}
