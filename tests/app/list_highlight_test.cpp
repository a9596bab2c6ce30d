// The highlighted entry of every list the windows show stays readable: the
// port list's open popup (its current entry and the one under the mouse),
// the "Pol." cell's list and the grid's focused row.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "app/main_form.h"
#include "grid/grid_view.h"
#include "grid/query_model.h"
#include "scripted_dialogs.h"
#include "support/channel_db.h"
#include "support/temp_dir.h"
#include "window_parts.h"

namespace vornalite::test {
namespace {

double Luminance(QRgb rgb) {
  const auto channel = [](int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

// How well the text of an item stands out from its background: the contrast
// ratio between the item's most common colour and the colour that differs
// most from it (1 when the item is one colour, 21 for black on white).
double TextContrast(const QImage& item) {
  std::map<QRgb, int> counts;
  for (int y = 0; y < item.height(); ++y)
    for (int x = 0; x < item.width(); ++x)
      ++counts[item.pixel(x, y) | 0xFF000000u];
  QRgb background = 0;
  int most = 0;
  for (const auto& [rgb, n] : counts)
    if (n > most) {
      most = n;
      background = rgb;
    }
  const double lb = Luminance(background);
  double best = 1;
  for (const auto& [rgb, n] : counts) {
    const double lt = Luminance(rgb);
    best = std::max(best, (std::max(lb, lt) + 0.05) / (std::min(lb, lt) + 0.05));
  }
  return best;
}

QImage ItemImage(QAbstractItemView& view, const QModelIndex& index) {
  // Inside the item's edges, which may belong to the frame around it.
  const QRect item = view.visualRect(index).intersected(view.viewport()->rect());
  return view.viewport()->grab(item.adjusted(2, 2, -2, -2)).toImage();
}

class ListHighlightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeChannelDb(dir_.File("Vornalite.mdb"),
                  "INSERT INTO Satalites (ID, Name) VALUES (1, 'Türksat');"
                  "INSERT INTO Transponders VALUES (1, 1, 'TRT', 11054, 'Ver', 30000);");
    form_ = std::make_unique<app::TForm1>();
    form_->show();
    QApplication::setActiveWindow(form_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  }

  // A list's popup open with entry current highlighted, and entry hovered
  // under the mouse.
  static void ExpectReadablePopup(QComboBox& list, int current, int hovered) {
    list.setCurrentIndex(current);
    list.showPopup();
    QAbstractItemView* view = list.view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    const QModelIndex current_entry = view->model()->index(current, 0);
    EXPECT_GE(TextContrast(ItemImage(*view, current_entry)), 4.5) << "current entry";
    const QModelIndex hovered_entry = view->model()->index(hovered, 0);
    QTest::mouseMove(view->viewport(), view->visualRect(hovered_entry).center());
    QApplication::processEvents();
    EXPECT_GE(TextContrast(ItemImage(*view, hovered_entry)), 4.5) << "entry under the mouse";
    list.hidePopup();
  }

  TempDir dir_;
  ScopedChdir in_dir_{dir_.path()};
  ScriptedDialogs dialogs_;
  std::unique_ptr<app::TForm1> form_;
};

TEST_F(ListHighlightTest, ThePortListsHighlightedEntriesStayReadable) {
  ExpectReadablePopup(*NamedChild<QComboBox>(*form_, "cmbComports"), 0, 3);
}

TEST_F(ListHighlightTest, ThePolarisationListAndTheFocusedRowStayReadable) {
  auto* grid = NamedChild<grid::GridView>(*form_, "cxGrid1");
  auto& model = form_->GridModel();
  grid->expandAll();
  const QModelIndex pol = model.index(0, 3, model.index(0, 0));
  grid->setFocus();
  grid->setCurrentIndex(pol.siblingAtColumn(1));
  EXPECT_GE(TextContrast(ItemImage(*grid, pol.siblingAtColumn(1))), 4.5) << "focused row";
  grid->setCurrentIndex(pol);
  QTest::keyClick(grid, Qt::Key_F2);
  auto* list = qobject_cast<QComboBox*>(grid->indexWidget(pol));
  ASSERT_NE(list, nullptr);
  ExpectReadablePopup(*list, 0, 1);
}

}  // namespace
}  // namespace vornalite::test
