// Editing, inserting and deleting in the grid over the main window's
// transponder query on a real database, driven by keys through QTest, with
// Qt's model checker watching every change.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <exception>
#include <memory>
#include <set>

#include "app/office11_style.h"
#include "app/satellite_grid.h"
#include "app/transponder_grid.h"
#include "db/edit_session.h"
#include "grid/bounded_spin_box.h"
#include "grid/grid_view.h"
#include "grid/query_model.h"
#include "support/channel_db.h"
#include "support/temp_dir.h"

namespace vornalite::test {
namespace {

// Column positions in the transponder grid as the tests use them: ID 0, Name 1, Frequency 2, Pol
// 3, Symbolrate 4.
enum Col { colId, colName, colFrequency, colPol, colSymbolrate };

// Two satellites with two transponders each, so the grid shows two groups; the last name is longer
// than the ten characters the Name editor takes.
const char* const kRows =
    "INSERT INTO Satalites (ID, Name) VALUES (1, 'Astra'), (3, 'Türksat');"
    "INSERT INTO Transponders VALUES (1, 1, 'ARD', 11836, 'Hor', 27500);"
    "INSERT INTO Transponders VALUES (1, 2, 'ZDF', 11953, 'Hor', 27500);"
    "INSERT INTO Transponders VALUES (3, 1, 'TRT 1', 11054, 'Ver', 30000);"
    "INSERT INTO Transponders VALUES (3, 2, 'Uzun isimli 12', 11096, 'Hor', 30000);";

// Fixture with a real database, a session, a grouped model checked by QAbstractItemModelTester and
// a shown, active GridView; errors and delete confirmations are recorded instead of shown.
class GridEditingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Rows() is virtual and called from SetUp, not the constructor, so a subclass's override
    // supplies the data.
    MakeChannelDb(Db(), Rows());
    session_.Open();
    // Transponders grouped by satellite: group rows at the top level, transponders as their
    // children.
    model_ =
        std::make_unique<grid::QueryModel>(session_.Transponders(), app::TransponderGridColumns(),
                                           app::TransponderGridGrouping(session_.Satalites()));
    // Fatal mode stops the test at the model change that breaks consistency.
    tester_ = std::make_unique<QAbstractItemModelTester>(
        model_.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    view_.SetQueryModel(model_.get());
    // Errors are rethrown to get their message and kept in errors_, so tests can count them.
    view_.SetErrorHandler([this](std::exception_ptr e) {
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& error) {
        errors_.push_back(error.what());
      }
    });
    // Records the row count asked about and answers confirm_answer_, false by default, so Delete
    // removes nothing until a test sets it.
    view_.SetDeleteConfirmation([this](std::size_t rows) {
      deleted_asked_.push_back(rows);
      ++confirmations_;
      return confirm_answer_;
    });
    view_.resize(500, 400);
    view_.show();
    // The window has to be active for QTest key clicks to reach the focused widget; setup fails if
    // it never gets there.
    QApplication::setActiveWindow(&view_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view_));
    // Every group expanded, so cells reached through Cell() are visible and clickable.
    view_.expandAll();
  }
  void TearDown() override { view_.SetQueryModel(nullptr); }
  virtual const char* Rows() const { return kRows; }

  std::string Db() const { return dir_.File("Vornalite.mdb"); }
  db::DbQuery& Query() { return session_.Transponders(); }
  // group is a top-level row; row and column are taken within that group's children.
  QModelIndex Cell(int group, int row, int column) const {
    return model_->index(row, column, model_->index(group, 0));
  }
  void Focus(int group, int row, int column) {
    view_.setCurrentIndex(Cell(group, row, column));
    view_.setFocus();
  }
  // Keys go to the open editor when it has the focus, otherwise to the view.
  QWidget* Target() {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus : &view_;
  }
  // Each character is sent as its Latin-1 code, so only such text can be typed this way.
  void Type(const QString& text) {
    for (const QChar c : text)
      QTest::keyClick(Target(), c.toLatin1());
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Target(), key, modifiers);
    // Return closes an editor through a queued call.
    QCoreApplication::processEvents();
  }
  // Null when no editor is open on the current cell.
  QWidget* Editor() { return view_.indexWidget(view_.currentIndex()); }
  // QueryColumn reads the file from outside the session, so it sees only what has been saved: the
  // delete test gets 4 names before Save and 3 after.
  std::vector<std::string> Stored(const std::string& column) {
    return QueryColumn(Db(), "SELECT " + column + " FROM Transponders ORDER BY SatID, ID");
  }

  TempDir dir_;
  ScopedChdir in_dir_{dir_.path()};
  db::EditSession session_;
  std::unique_ptr<grid::QueryModel> model_;
  std::unique_ptr<QAbstractItemModelTester> tester_;
  grid::GridView view_;
  std::vector<std::string> errors_;
  int confirmations_ = 0;
  std::vector<std::size_t> deleted_asked_;
  bool confirm_answer_ = false;
};

// Bounds are inclusive: Frequency 10000 to 13000, Symbolrate 1000 to 45000; one past either end is
// refused.
TEST_F(GridEditingTest, SpinColumnsAcceptTheirBoundsAndRefuseBeyondThem) {
  const struct {
    Col column;
    const char* typed;
    bool accepted;
  } cases[] = {{colFrequency, "10000", true}, {colFrequency, "13000", true},
               {colFrequency, "9999", false}, {colFrequency, "13001", false},
               {colSymbolrate, "1000", true}, {colSymbolrate, "45000", true},
               {colSymbolrate, "999", false}, {colSymbolrate, "45001", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    errors_.clear();
    // Kept so that Esc on a refused value can be checked to restore it.
    const QString before = Cell(0, 0, c.column).data().toString();
    Focus(0, 0, c.column);
    Type(QString::fromLatin1(c.typed));
    Key(Qt::Key_Return);
    if (c.accepted) {
      EXPECT_TRUE(errors_.empty());
      EXPECT_EQ(Cell(0, 0, c.column).data().toString(), c.typed);
      EXPECT_EQ(Editor(), nullptr);
    } else {
      // Reported once, the editor stays open with what was typed; Esc
      // abandons it and the cell shows its value again.
      ASSERT_EQ(errors_.size(), 1u);
      EXPECT_EQ(errors_[0], "Value out of bounds");
      auto* spin = dynamic_cast<grid::BoundedSpinBox*>(Editor());
      ASSERT_NE(spin, nullptr);
      EXPECT_EQ(spin->text(), c.typed);
      Key(Qt::Key_Escape);
      EXPECT_EQ(Editor(), nullptr);
      EXPECT_EQ(Cell(0, 0, c.column).data().toString(), before);
    }
    // With no editor open, Esc drops the row's pending change, so every case starts from browsing.
    Key(Qt::Key_Escape);  // drops the row's change before the next case
  }
}

TEST_F(GridEditingTest, SpinButtonsStepByOneAndTenAndStopAtTheBounds) {
  Focus(0, 0, colFrequency);
  // F2 opens the editor without typing; from 11836 Up gives 11837 and PageUp 11847, and from 12995
  // PageUp stops at 13000 instead of 13005.
  Key(Qt::Key_F2);
  auto* spin = dynamic_cast<grid::BoundedSpinBox*>(Editor());
  ASSERT_NE(spin, nullptr);
  Key(Qt::Key_Up);
  EXPECT_EQ(spin->value(), 11837);
  Key(Qt::Key_PageUp);
  EXPECT_EQ(spin->value(), 11847);
  spin->setValue(12995);
  Key(Qt::Key_PageUp);
  EXPECT_EQ(spin->value(), 13000);
  Key(Qt::Key_Up);
  EXPECT_EQ(spin->value(), 13000);
}

TEST_F(GridEditingTest, NameTakesTenCharactersAndShowsLongerStoredNamesWhole) {
  Focus(0, 0, colName);
  // Eleven letters typed, the editor keeps the first ten.
  Type("ABCDEFGHIJK");
  auto* line = dynamic_cast<QLineEdit*>(Editor());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text(), "ABCDEFGHIJ");
  Key(Qt::Key_Return);
  EXPECT_EQ(Cell(0, 0, colName).data().toString(), "ABCDEFGHIJ");

  // Group 1 row 1 holds the stored 14-character name, which the editor shows uncut.
  Focus(1, 1, colName);
  Key(Qt::Key_F2);
  line = dynamic_cast<QLineEdit*>(Editor());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text(), "Uzun isimli 12");
}

TEST_F(GridEditingTest, PolarisationOffersVerAndHorAndTypingPicks) {
  Focus(0, 0, colPol);
  Key(Qt::Key_F2);
  auto* list = dynamic_cast<QComboBox*>(Editor());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->itemText(0), "Ver");
  EXPECT_EQ(list->itemText(1), "Hor");
  // Row 0 is Hor, so typing V picks the first item and changes the cell.
  Type("V");
  EXPECT_EQ(list->currentText(), "Ver");
  Key(Qt::Key_Return);
  EXPECT_EQ(Cell(0, 0, colPol).data().toString(), "Ver");
}

TEST_F(GridEditingTest, IdCannotBeEdited) {
  Focus(0, 0, colId);
  // Neither typing nor F2 opens an editor on ID, and the row never leaves browsing.
  Type("7");
  Key(Qt::Key_F2);
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(Query().RowState(), db::QueryState::qsBrowsing);
}

TEST_F(GridEditingTest, MovingToAnotherRowPostsAndEscDropsAnUnpostedChange) {
  Focus(0, 0, colFrequency);
  Type("12000");
  // Return closes the editor but the row stays in editing; it is posted only when left.
  Key(Qt::Key_Return);
  EXPECT_EQ(Query().RowState(), db::QueryState::qsEditing);
  Key(Qt::Key_Escape);  // no editor open: the row's change goes
  EXPECT_EQ(Query().RowState(), db::QueryState::qsBrowsing);
  EXPECT_EQ(Cell(0, 0, colFrequency).data().toString(), "11836");

  // The focus is still on the same cell, so typing starts a new edit there.
  Type("12000");
  Key(Qt::Key_Return);
  Key(Qt::Key_Down);
  EXPECT_EQ(Query().RowState(), db::QueryState::qsBrowsing);
  // Posted into the pending transaction: saving makes it permanent.
  session_.Save();
  EXPECT_EQ(Stored("Frequency")[0], "12000");
}

TEST_F(GridEditingTest, InsertTakesTheGroupsSatelliteAndStaysThereOncePosted) {
  Focus(1, 0, colName);  // the group of satellite 3
  // The new row appears in group 1 at once, 3 children, and no group is added; its SatID comes
  // from that group.
  Key(Qt::Key_Insert);
  EXPECT_EQ(Query().RowState(), db::QueryState::qsInserting);
  EXPECT_EQ(model_->rowCount(model_->index(1, 0)), 3);
  EXPECT_EQ(model_->rowCount(), 2);
  Type("Yeni");
  Key(Qt::Key_Return);
  EXPECT_EQ(Query().ColumnInteger("SatID"), 3);
  // Down posts it; it sits at position 0 of the group, before the row it was inserted at.
  Key(Qt::Key_Down);
  EXPECT_EQ(Query().RowState(), db::QueryState::qsBrowsing);
  ASSERT_EQ(model_->rowCount(), 2);
  const QModelIndex group = model_->index(1, 0);
  ASSERT_EQ(model_->rowCount(group), 3);
  EXPECT_EQ(model_->index(0, colName, group).data().toString(), "Yeni");
}

TEST_F(GridEditingTest, AnUntouchedNewRowGoesWhenLeftOrOnEsc) {
  // An untouched new row leaves on Esc and on Down alike, and the query keeps its 4 rows.
  Focus(0, 1, colName);
  Key(Qt::Key_Insert);
  EXPECT_EQ(model_->rowCount(model_->index(0, 0)), 3);
  Key(Qt::Key_Escape);
  EXPECT_EQ(model_->rowCount(model_->index(0, 0)), 2);

  Key(Qt::Key_Insert);
  Key(Qt::Key_Down);
  EXPECT_EQ(Query().RowState(), db::QueryState::qsBrowsing);
  EXPECT_EQ(model_->rowCount(model_->index(0, 0)), 2);
  EXPECT_EQ(Query().RowCount(), 4);
}

TEST_F(GridEditingTest, DeleteAsksAndRemovesOnlyOnOk) {
  Focus(0, 0, colName);
  // The confirmation answers false: asked once, both rows of group 0 stay.
  Key(Qt::Key_Delete);
  EXPECT_EQ(confirmations_, 1);
  EXPECT_EQ(model_->rowCount(model_->index(0, 0)), 2);

  confirm_answer_ = true;
  // Ctrl+Delete also asks first, and with a yes the row goes.
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(confirmations_, 2);
  EXPECT_EQ(model_->rowCount(model_->index(0, 0)), 1);
  // Written into the pending transaction at once: permanent with the save.
  EXPECT_EQ(Stored("Name").size(), 4u);
  session_.Save();
  EXPECT_EQ(Stored("Name").size(), 3u);
}

TEST_F(GridEditingTest, ARefusedPostIsReportedAndTheFocusStaysOnTheRow) {
  // The trigger is created through another connection before any editing; it makes the post on
  // Down fail.
  ExecSql(Db(),
          "CREATE TRIGGER no_zdf BEFORE UPDATE ON Transponders WHEN NEW.Name = 'Kapali' "
          "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  Focus(0, 0, colName);
  Type("Kapali");
  Key(Qt::Key_Return);
  Key(Qt::Key_Down);
  ASSERT_EQ(errors_.size(), 1u);
  // After the failed post the current index maps to query row 0 again, still editing, with the
  // typed name kept.
  EXPECT_EQ(model_->QueryRow(view_.currentIndex()), 0u);
  EXPECT_EQ(Query().RowState(), db::QueryState::qsEditing);
  EXPECT_EQ(Cell(0, 0, colName).data().toString(), "Kapali");
}

// How many colours are drawn in a part of the grid: 1 when it is blank.
int Colours(QWidget& viewport, const QRect& part) {
  // Counts distinct pixel values, so a blank area gives 1 and anything drawn on it more.
  const QImage image = viewport.grab(part).toImage();
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      colours.insert(image.pixel(x, y));
  return static_cast<int>(colours.size());
}

TEST_F(GridEditingTest, TransponderRowsShowTheirIdInTheNarrowIdColumnAndGroupRowsTheArrow) {
  view_.setStyleSheet(app::Office11GridStyle());  // as the windows draw it
  const QModelIndex id = Cell(0, 1, colId);
  const QRect cell = view_.visualRect(id);
  // The ID cell of a transponder starts at the ID section's left edge, not pushed right by tree
  // indentation.
  EXPECT_EQ(cell.left(), view_.header()->sectionViewportPosition(colId));
  EXPECT_EQ(cell.width(), 21);
  EXPECT_GT(Colours(*view_.viewport(), cell), 1) << "the ID cell is blank";

  // The group row's arrow is drawn, and a click on it folds the group and
  // unfolds it again.
  const QModelIndex group = model_->index(1, 0);
  const QRect row = view_.visualRect(group);
  // A square as high as the group row at its left end is where the arrow has to be drawn.
  EXPECT_GT(Colours(*view_.viewport(), QRect(row.topLeft(), QSize(row.height(), row.height()))), 1)
      << "no arrow";
  const QPoint arrow = row.topLeft() + QPoint(4, 4);
  QTest::mouseClick(view_.viewport(), Qt::LeftButton, {}, arrow);
  EXPECT_FALSE(view_.isExpanded(group));
  QTest::mouseClick(view_.viewport(), Qt::LeftButton, {}, arrow);
  EXPECT_TRUE(view_.isExpanded(group));
}

TEST_F(GridEditingTest, AGroupRowIsOneCellAcrossEveryColumn) {
  const QModelIndex group = model_->index(1, 0);
  const QRect row = view_.visualRect(group);
  // QRect::right() is inclusive, hence the - 1 on the last column's end.
  const int last = model_->columnCount() - 1;
  EXPECT_EQ(row.left(), view_.columnViewportPosition(colId));
  EXPECT_EQ(row.right(), view_.columnViewportPosition(last) + view_.columnWidth(last) - 1);
  // "Satellite : Türksat" runs on over the cells after the narrow ID column.
  const QRect name(view_.columnViewportPosition(colName), row.top(), view_.columnWidth(colName),
                   row.height());
  EXPECT_GT(Colours(*view_.viewport(), name), 1) << "the group's text stops at the ID column";
  // A click anywhere on it lands on the group's own cell.
  EXPECT_EQ(view_.indexAt(name.center()), group);
  QTest::mouseClick(view_.viewport(), Qt::LeftButton, {}, name.center());
  EXPECT_EQ(view_.currentIndex(), group);
}

TEST_F(GridEditingTest, AClickIntoACellOpensItsEditorAndPostsTheRowLeft) {
  Focus(0, 0, colFrequency);
  // A pending Frequency change on group 0 row 0; the clicks into group 1 leave that row and post
  // it.
  Type("12000");
  Key(Qt::Key_Return);
  const struct {
    int group, row;
    Col column;
    bool opens;
  } clicks[] = {{1, 1, colFrequency, true}, {1, 1, colName, true}, {1, 1, colId, false}};
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.column);
    const QModelIndex cell = Cell(c.group, c.row, c.column);
    QTest::mouseClick(view_.viewport(), Qt::LeftButton, {}, view_.visualRect(cell).center());
    EXPECT_EQ(view_.currentIndex(), cell);
    if (c.opens)
      EXPECT_NE(view_.indexWidget(cell), nullptr) << "no editor";
    else
      EXPECT_EQ(Editor(), nullptr);
  }
  EXPECT_EQ(Cell(0, 0, colFrequency).data().toString(), "12000");
  session_.Save();
  EXPECT_EQ(Stored("Frequency")[0], "12000");
}

TEST_F(GridEditingTest, TabAndShiftTabInAnEditorMoveAlongTheRowsEditableCells) {
  Focus(0, 0, colName);
  Type("X");
  const struct {
    Qt::Key key;
    Col lands_on;
  } steps[] = {{Qt::Key_Tab, colFrequency},  {Qt::Key_Tab, colPol},
               {Qt::Key_Tab, colSymbolrate}, {Qt::Key_Tab, colSymbolrate},
               {Qt::Key_Backtab, colPol},    {Qt::Key_Backtab, colFrequency},
               {Qt::Key_Backtab, colName},   {Qt::Key_Backtab, colName}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.lands_on);
    Key(step.key, step.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    EXPECT_EQ(view_.currentIndex(), Cell(0, 0, step.lands_on));
    EXPECT_NE(Editor(), nullptr);
  }
  // Still the same row, not posted until it is left.
  EXPECT_EQ(Query().RowState(), db::QueryState::qsEditing);
  EXPECT_EQ(Stored("Name")[0], "ARD");
  // Esc with an editor open only closes it; the X already taken into the row stays and Down posts
  // it.
  Key(Qt::Key_Escape);
  Key(Qt::Key_Down);
  session_.Save();
  EXPECT_EQ(Stored("Name")[0], "X");
}

// The pixels of one colour in a part of the grid.
int PixelsOf(QWidget& viewport, const QRect& part, QColor colour) {
  // Counts pixels exactly equal to the colour given.
  const QImage image = viewport.grab(part).toImage();
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      count += image.pixelColor(x, y) == colour ? 1 : 0;
  return count;
}

TEST_F(GridEditingTest, TheCurrentCellIsFramedUnderTheWindowsStyleSheet) {
  view_.setStyleSheet(app::Office11GridStyle());
  // The colour looked for in the current cell and expected absent from its neighbour.
  const QColor frame(0x00, 0x2D, 0x96);
  Focus(0, 1, colFrequency);
  QCoreApplication::processEvents();
  QWidget& port = *view_.viewport();
  EXPECT_GT(PixelsOf(port, view_.visualRect(Cell(0, 1, colFrequency)), frame), 0);
  EXPECT_EQ(PixelsOf(port, view_.visualRect(Cell(0, 1, colName)), frame), 0);
  Key(Qt::Key_Left);
  QCoreApplication::processEvents();
  EXPECT_GT(PixelsOf(port, view_.visualRect(Cell(0, 1, colName)), frame), 0);
  EXPECT_EQ(PixelsOf(port, view_.visualRect(Cell(0, 1, colFrequency)), frame), 0);
}

TEST_F(GridEditingTest, AFilteredModelStaysConsistentWhileHiddenRowsGoAndNewRowsCome) {
  // Only ZDF (query row 1) and TRT 1 (row 2) shown; the model checker
  // watches every change.
  model_->SetRowFilter([](std::size_t row) { return row == 1 || row == 2; });
  view_.expandAll();
  ASSERT_EQ(model_->ShownRows(), 2u);
  EXPECT_EQ(Cell(0, 0, colName).data().toString(), "ZDF");
  // A hidden row deleted through the query: the shown rows stay.
  Query().MoveToRow(0);
  Query().DeleteRow();
  EXPECT_EQ(model_->ShownRows(), 2u);
  EXPECT_EQ(Cell(0, 0, colName).data().toString(), "ZDF");
  EXPECT_EQ(Cell(1, 0, colName).data().toString(), "TRT 1");
  // A row inserted into the narrowed view shows until the filter changes.
  Focus(1, 0, colName);
  // The row inserted before TRT 1 shows in group 1 even though the filter does not list it.
  Key(Qt::Key_Insert);
  Type("Q");
  Key(Qt::Key_Return);
  Key(Qt::Key_Down);
  EXPECT_EQ(model_->rowCount(model_->index(1, 0)), 2);
  EXPECT_EQ(model_->ShownRows(), 3u);
  model_->SetRowFilter({});
  // With no filter: the three rows left after ARD's deletion plus the new one.
  EXPECT_EQ(model_->ShownRows(), 4u);
}

// Four transponders in one group, so that a deletion has rows on both sides.
class GridDeletionTest : public GridEditingTest {
 protected:
  // Four transponders under Astra, one under Türksat; Hotbird has none and gets no group row.
  const char* Rows() const override {
    return "INSERT INTO Satalites (ID, Name) VALUES (1, 'Astra'), (2, 'Hotbird'), (3, 'Türksat');"
           "INSERT INTO Transponders VALUES (1, 4, 'Four', 11836, 'Hor', 27500);"
           "INSERT INTO Transponders VALUES (1, 5, 'Five', 11953, 'Hor', 27500);"
           "INSERT INTO Transponders VALUES (1, 6, 'Six', 12000, 'Ver', 27500);"
           "INSERT INTO Transponders VALUES (1, 7, 'Seven', 12100, 'Ver', 27500);"
           "INSERT INTO Transponders VALUES (3, 1, 'TRT', 11054, 'Ver', 30000);";
  }
  std::string FocusedName() {
    // Name of the current row, whichever column has the focus.
    return view_.currentIndex().siblingAtColumn(colName).data().toString().toStdString();
  }
  // The rows as the query holds them, deletions not saved yet included.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (std::size_t row = 0; row < Query().HeldRows(); ++row)
      names.push_back(Query().CellValue(row, Query().FieldIndex("Name")).ToText());
    return names;
  }
};

TEST_F(GridDeletionTest, TheFocusStaysOnTheRowThatTookTheDeletedRowsPlace) {
  confirm_answer_ = true;
  Focus(0, 0, colName);
  // Deleting Four puts the focus on Five, then deleting Five on Six.
  Key(Qt::Key_Delete);
  EXPECT_EQ(FocusedName(), "Five");
  Key(Qt::Key_Delete);
  EXPECT_EQ(FocusedName(), "Six");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Six", "Seven", "TRT"}));

  // The group's last row: the focus goes to the row before it, in its group.
  Focus(0, 1, colName);
  Key(Qt::Key_Delete);
  EXPECT_EQ(FocusedName(), "Six");
  // The query's current row follows the focus onto the same row.
  EXPECT_EQ(model_->QueryRow(view_.currentIndex()), Query().CurrentIndex());
  EXPECT_EQ(Names(), (std::vector<std::string>{"Six", "TRT"}));
}

TEST_F(GridDeletionTest, ShiftAndCtrlSelectRowsThatOneConfirmationDeletesTogether) {
  view_.SetManyRowsSelectable(true);
  confirm_answer_ = true;
  // Four, then Shift+Down to Five; Ctrl+click adds Seven, Ctrl+click on a
  // name cell selects without opening its editor.
  Focus(0, 0, colName);
  // Four and Five through Shift+Down, Seven by Ctrl+click: one confirmation for 3 rows.
  Key(Qt::Key_Down, Qt::ShiftModifier);
  const QRect seven = view_.visualRect(Cell(0, 3, colName));
  QTest::mouseClick(view_.viewport(), Qt::LeftButton, Qt::ControlModifier, seven.center());
  EXPECT_EQ(Editor(), nullptr);
  Key(Qt::Key_Delete);
  EXPECT_EQ(deleted_asked_, std::vector<std::size_t>{3});
  EXPECT_EQ(Names(), (std::vector<std::string>{"Six", "TRT"}));
  // The row that took the first deleted row's place.
  EXPECT_EQ(FocusedName(), "Six");
  EXPECT_EQ(model_->QueryRow(view_.currentIndex()), Query().CurrentIndex());
  session_.Save();
  EXPECT_EQ(Stored("Name"), (std::vector<std::string>{"Six", "TRT"}));
}

TEST_F(GridDeletionTest, AShiftRangeOverAGroupRowDeletesOnlyTransponders) {
  view_.SetManyRowsSelectable(true);
  confirm_answer_ = true;
  // The range covers a group row, but only Seven and TRT are counted and deleted; the emptied
  // Türksat group disappears.
  Focus(0, 3, colName);                  // Seven
  Key(Qt::Key_Down, Qt::ShiftModifier);  // the Türksat group row
  Key(Qt::Key_Down, Qt::ShiftModifier);  // TRT
  Key(Qt::Key_Delete);
  EXPECT_EQ(deleted_asked_, std::vector<std::size_t>{2});
  EXPECT_EQ(Names(), (std::vector<std::string>{"Four", "Five", "Six"}));
  EXPECT_EQ(model_->rowCount(), 1);  // the emptied group is gone, Astra's stays
}

TEST_F(GridDeletionTest, WithTheFocusOnAGroupRowDeleteTakesTheSelectedTransponders) {
  view_.SetManyRowsSelectable(true);
  confirm_answer_ = true;
  // The focus ends on a group row, yet Delete still takes the selected Six and Seven.
  Focus(0, 2, colName);                  // Six
  Key(Qt::Key_Down, Qt::ShiftModifier);  // Seven
  Key(Qt::Key_Down, Qt::ShiftModifier);  // the Türksat group row
  Key(Qt::Key_Delete);
  EXPECT_EQ(deleted_asked_, std::vector<std::size_t>{2});
  EXPECT_EQ(Names(), (std::vector<std::string>{"Four", "Five", "TRT"}));
}

TEST_F(GridDeletionTest, OneRefusedRowKeepsEverySelectedRow) {
  // The trigger refuses deleting Six; the selection covers Four to Seven.
  ExecSql(Db(),
          "CREATE TRIGGER keep_six BEFORE DELETE ON Transponders WHEN OLD.Name = 'Six' "
          "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  view_.SetManyRowsSelectable(true);
  confirm_answer_ = true;
  Focus(0, 0, colName);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_Delete);
  // One error, and every selected row is still held and still shown in its group.
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Four", "Five", "Six", "Seven", "TRT"}));
  EXPECT_EQ(model_->rowCount(model_->index(0, 0)), 4);
  // Four and Five went before Six was refused: none of them may stay deleted
  // in the pending transaction that the next save commits.
  Focus(1, 0, colName);
  Key(Qt::Key_Delete);
  session_.Save();
  EXPECT_EQ(Stored("Name"), (std::vector<std::string>{"Four", "Five", "Six", "Seven"}));
}

TEST_F(GridDeletionTest, EscOnANewRowGivesTheFocusBackToTheRowItWasInsertedBefore) {
  Focus(0, 1, colName);
  Key(Qt::Key_Insert);
  ASSERT_EQ(Query().RowState(), db::QueryState::qsInserting);
  Key(Qt::Key_Escape);
  EXPECT_EQ(FocusedName(), "Five");
  EXPECT_EQ(model_->QueryRow(view_.currentIndex()), Query().CurrentIndex());
}

TEST_F(GridDeletionTest, AFlatGridKeepsTheFocusInPlaceToo) {
  // A flat model over Satalites, no grouping, in its own view that is detached before it goes.
  grid::QueryModel flat(session_.Satalites(), app::SatelliteGridColumns(), std::nullopt);
  grid::GridView view;
  view.SetQueryModel(&flat);
  view.SetDeleteConfirmation([](std::size_t) { return true; });
  view.show();
  view.setCurrentIndex(flat.index(0, 0));
  view.setFocus();
  // Deleting Astra puts the focus on Hotbird, then deleting Hotbird on Türksat.
  QTest::keyClick(&view, Qt::Key_Delete);
  EXPECT_EQ(view.currentIndex().data().toString().toStdString(), "Hotbird");
  QTest::keyClick(&view, Qt::Key_Delete);
  EXPECT_EQ(view.currentIndex().data().toString().toStdString(), "Türksat");
  ASSERT_EQ(session_.Satalites().HeldRows(), 1u);
  EXPECT_EQ(session_.Satalites().CellValue(0, session_.Satalites().FieldIndex("Name")).ToText(),
            "Türksat");
  view.SetQueryModel(nullptr);
}

}  // namespace
}  // namespace vornalite::test
