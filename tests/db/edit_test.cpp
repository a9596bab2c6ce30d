// Changing rows through a query: posting, cancelling, inserting, deleting.
#include <gtest/gtest.h>

#include "db/errors.h"
#include "db_fixture.h"

namespace vornalite::test {
namespace {

using db::QueryState;

// Adds Stored, which reads the file by its path through QueryColumn rather than through
// connection_, so each check shows what was written to disk and not what the query holds.
class EditTest : public ChannelDbTest {
 protected:
  std::string Stored(const std::string& sql) {
    const auto rows = QueryColumn(Path(), sql);
    return rows.empty() ? "<none>" : rows.front();
  }
};

// Before EditRow a query refuses every SetColumn; once editing, SatName is still refused, since it
// is not one of the columns the Transponders table stores.
TEST_F(EditTest, ValuesCanOnlyBeSetWhileEditingOrInserting) {
  OpenAll();
  EXPECT_EQ(MESSAGE_OF(transponders_->SetColumn("Name", "X")),
            "Transponders: Dataset not in edit or insert mode");
  transponders_->EditRow();
  EXPECT_EQ(MESSAGE_OF(transponders_->SetColumn("SatName", "X")),
            "Transponders: Field 'SatName' cannot be modified");
}

// Widths count characters, not bytes: the satellite name keeps 16 of its 22 characters even though
// Ç and ı take two bytes each, the transponder name keeps 12 and the polarisation keeps 3.
TEST_F(EditTest, TextIsCutToTheColumnWidthInCharacters) {
  OpenAll();
  satellites_->EditRow();
  satellites_->SetColumn("Name", "Çok Uzun Bir Uydu Adı!");  // 22 characters
  satellites_->PostRow();
  transponders_->EditRow();
  transponders_->SetColumn("Name", "ABCDEFGHIJKLMNOPQRST");
  transponders_->SetColumn("Polarisation", "Horizontal");
  transponders_->PostRow();
  EXPECT_EQ(Stored("SELECT Name FROM Satalites WHERE ID=1"), "Çok Uzun Bir Uyd");
  EXPECT_EQ(Stored("SELECT Name FROM Transponders WHERE SatID=1 AND ID=1"), "ABCDEFGHIJKL");
  EXPECT_EQ(Stored("SELECT Polarisation FROM Transponders WHERE SatID=1 AND ID=1"), "Hor");
}

// The width applies only when a value is set, so a longer value written by another connection is
// read back whole.
TEST_F(EditTest, TextLongerThanTheColumnIsReadAsStored) {
  ExecSql(Path(), "UPDATE Transponders SET Name = 'A name of twenty chr' WHERE Name = 'TRT'");
  OpenAll();
  EXPECT_EQ(transponders_->ColumnText("Name"), "A name of twenty chr");
}

// A refused value leaves the row unmodified: SatID is bound by the SMALLINT range, and Frequency
// accepts only text that parses as a whole integer.
TEST_F(EditTest, IntegersOutsideTheColumnTypeAreRefused) {
  OpenAll();
  transponders_->EditRow();
  EXPECT_EQ(MESSAGE_OF(transponders_->SetColumn("SatID", 40000)),
            "Transponders: 40000 is not a valid value for field 'SatID'. The allowed range is "
            "-32768 to 32767");
  EXPECT_EQ(MESSAGE_OF(transponders_->SetColumn("Frequency", "12x")),
            "Transponders: '12x' is not a valid integer value for field 'Frequency'");
  EXPECT_FALSE(transponders_->Modified());
}

// Moving off a row that is being edited posts it when a value changed. When nothing changed, the
// edit is dropped and the move still goes ahead, here to row 2.
TEST_F(EditTest, FirstRowPostsAChangedRowAndCancelsAnUnchangedOne) {
  OpenAll();
  transponders_->NextRow();
  transponders_->EditRow();
  transponders_->SetColumn("Frequency", 12500);
  transponders_->FirstRow();
  EXPECT_EQ(transponders_->RowState(), QueryState::qsBrowsing);
  EXPECT_EQ(Stored("SELECT Frequency FROM Transponders WHERE Name='Şov TV'"), "12500");

  transponders_->EditRow();
  transponders_->NextRow();
  EXPECT_EQ(transponders_->RowState(), QueryState::qsBrowsing);
  EXPECT_EQ(transponders_->RowNumber(), 2);
}

// DeactivateQuery neither posts the change nor throws, so the file keeps TRT's frequency from
// kRows.
TEST_F(EditTest, DeactivateDropsAnUnpostedChangeSilently) {
  OpenAll();
  transponders_->EditRow();
  transponders_->SetColumn("Frequency", 12500);
  transponders_->DeactivateQuery();
  EXPECT_EQ(transponders_->RowState(), QueryState::qsInactive);
  EXPECT_EQ(Stored("SELECT Frequency FROM Transponders WHERE Name='TRT'"), "11054");
}

// Until the post, the new row has no row number and is not counted in RowCount. Afterwards the
// engine's ID, the satellite name taken from SatID 1 and the file all agree.
TEST_F(EditTest, AnInsertedRowIsReadBackWithTheIdTheEngineGaveIt) {
  OpenAll();
  transponders_->InsertRow();
  EXPECT_EQ(transponders_->RowState(), QueryState::qsInserting);
  EXPECT_EQ(transponders_->RowNumber(), -1);
  EXPECT_EQ(transponders_->RowCount(), 4);
  transponders_->SetColumn("SatID", 1);
  transponders_->SetColumn("Name", "New");
  transponders_->PostRow();
  EXPECT_EQ(transponders_->RowCount(), 5);
  EXPECT_EQ(transponders_->ColumnInteger("ID"), 3);  // next after TRT (1) and Şov TV (2)
  EXPECT_EQ(transponders_->ColumnText("SatName"), "T\xFCrksat");
  EXPECT_EQ(Stored("SELECT ID FROM Transponders WHERE Name='New'"), "3");
}

// HeldRows counts the stored row that RowCount leaves out while inserting. Cancelling removes that
// row and returns to Şov TV at row 2 without writing anything.
TEST_F(EditTest, CancellingAnInsertRemovesTheNewRow) {
  OpenAll();
  transponders_->NextRow();
  transponders_->InsertRow();
  EXPECT_EQ(transponders_->HeldRows(), 5u);
  transponders_->SetColumn("Name", "Gone");
  transponders_->CancelRow();
  EXPECT_EQ(transponders_->HeldRows(), 4u);
  EXPECT_EQ(transponders_->RowNumber(), 2);
  EXPECT_EQ(transponders_->ColumnText("Name"), "\xDEov TV");
  EXPECT_EQ(Stored("SELECT count(*) FROM Transponders"), "4");
}

// Three moves from row 1 reach Orphan, the last of four rows. Deleting it writes at once, without
// PostRow, and leaves the current row on the new last row, Rai at row 3.
TEST_F(EditTest, DeletingWritesAtOnceAndKeepsAValidCurrentRow) {
  OpenAll();
  for (int i = 0; i < 3; ++i)
    transponders_->NextRow();
  transponders_->DeleteRow();
  EXPECT_EQ(transponders_->RowCount(), 3);
  EXPECT_EQ(transponders_->RowNumber(), 3);
  EXPECT_EQ(Stored("SELECT count(*) FROM Transponders WHERE Name='Orphan'"), "0");
  while (transponders_->RowCount() > 0)
    transponders_->DeleteRow();
  EXPECT_TRUE(transponders_->AtEnd());
  EXPECT_EQ(MESSAGE_OF(transponders_->DeleteRow()),
            "Transponders: Cannot perform this operation on an empty dataset");
}

// The trigger refuses any update that would set the frequency below 10000.
TEST_F(EditTest, ARefusedPostKeepsTheRowsStateAndChanges) {
  ExecSql(Path(),
          "CREATE TRIGGER NoLowFrequency BEFORE UPDATE ON Transponders "
          "WHEN NEW.Frequency < 10000 BEGIN SELECT RAISE(ABORT, 'frequency too low'); END;");
  OpenAll();
  transponders_->EditRow();
  transponders_->SetColumn("Frequency", 9000);
  EXPECT_EQ(MESSAGE_OF(transponders_->PostRow()), "frequency too low");
  EXPECT_EQ(transponders_->RowState(), QueryState::qsEditing);
  EXPECT_EQ(transponders_->ColumnInteger("Frequency"), 9000);
  // NextRow tries to post the pending edit first, so it fails the same way and stays on row 1.
  EXPECT_EQ(MESSAGE_OF(transponders_->NextRow()), "frequency too low");
  EXPECT_EQ(transponders_->RowNumber(), 1);
  transponders_->SetColumn("Frequency", 10500);
  transponders_->PostRow();
  EXPECT_EQ(Stored("SELECT Frequency FROM Transponders WHERE Name='TRT'"), "10500");
}

// Another connection changes TRT and deletes Rai after the query has read them. A post or delete
// therefore fails instead of overwriting those values, and the edit stays pending.
TEST_F(EditTest, ARowChangedOrDeletedElsewhereIsNeverOverwrittenSilently) {
  OpenAll();
  ExecSql(Path(),
          "UPDATE Transponders SET Frequency = 11111 WHERE Name = 'TRT';"
          "DELETE FROM Transponders WHERE Name = 'Rai';");
  transponders_->EditRow();
  transponders_->SetColumn("Name", "Mine");
  EXPECT_EQ(MESSAGE_OF(transponders_->PostRow()),
            "Row cannot be located for updating. Some values may have been changed since it was "
            "last read.");
  EXPECT_EQ(transponders_->RowState(), QueryState::qsEditing);
  EXPECT_EQ(transponders_->ColumnText("Name"), "Mine");
  transponders_->CancelRow();

  // Two moves from TRT land on Rai, which is row 3.
  transponders_->NextRow();
  transponders_->NextRow();  // Rai, deleted meanwhile
  EXPECT_EQ(MESSAGE_OF(transponders_->DeleteRow()),
            "Row cannot be located for deleting. Some values may have been changed since it was "
            "last read.");
  EXPECT_EQ(Stored("SELECT Frequency FROM Transponders WHERE Name='TRT'"), "11111");
}

TEST_F(EditTest, AnEditOnAnEmptyResultStartsANewRow) {
  ExecSql(Path(), "DELETE FROM Transponders");
  OpenAll();
  transponders_->EditRow();
  EXPECT_EQ(transponders_->RowState(), QueryState::qsInserting);
}

// names lists the Name of every stored row, including a new row that RowCount does not count yet.
TEST_F(EditTest, ANewRowStandsWhereItWasInsertedAndMovingOffItLandsOnTheChosenRow) {
  OpenAll();
  db::DbQuery& t = *transponders_;
  const int name = t.FieldIndex("Name");
  const auto names = [&] {
    std::vector<std::string> out;
    for (std::size_t row = 0; row < t.HeldRows(); ++row)
      out.push_back(t.CellValue(row, name).ToText());
    return out;
  };
  t.NextRow();
  t.InsertRow();  // before Şov TV
  t.SetColumn("SatID", 1);
  t.SetColumn("Name", "New");
  EXPECT_EQ(names(), (std::vector<std::string>{"TRT", "New", "Şov TV", "Rai", "Orphan"}));
  // In the held rows from index 0 (TRT, New, Şov TV, Rai, Orphan), index 3 is Rai, so MoveToRow
  // counts from 0.
  t.MoveToRow(3);  // posts the new row, which stays in place
  EXPECT_EQ(t.ColumnText("Name"), "Rai");
  t.DeleteRow();
  t.InsertRow();  // reuses the deleted row's storage
  EXPECT_EQ(names(), (std::vector<std::string>{"TRT", "New", "Şov TV", "", "Orphan"}));
  // An unchanged new row disappears when the user moves off it, and the rows
  // after it move up: the move still lands on the row that was clicked.
  t.MoveToRow(4);
  EXPECT_EQ(t.ColumnText("Name"), "Orphan");
  EXPECT_EQ(names(), (std::vector<std::string>{"TRT", "New", "Şov TV", "Orphan"}));
  // In rowid order, Rai's row from kRows is gone and New comes last, after the rows that kRows
  // wrote.
  EXPECT_EQ(Stored("SELECT group_concat(Name) FROM (SELECT Name FROM Transponders ORDER BY rowid)"),
            "Şov TV,TRT,Orphan,New");
}

// After a post the query reads the row back, so it shows what the trigger stored. The next post
// then finds the row by its stored name, not by the name that was set.
TEST_F(EditTest, WhatATriggerWritesOnUpdateShowsAfterThePost) {
  ExecSql(Path(),
          "CREATE TRIGGER Tidy AFTER UPDATE OF Name ON Transponders "
          "BEGIN UPDATE Transponders SET Name = upper(NEW.Name) WHERE rowid = NEW.rowid; END;");
  OpenAll();
  transponders_->EditRow();
  transponders_->SetColumn("Name", "trt hd");
  transponders_->PostRow();
  EXPECT_EQ(transponders_->ColumnText("Name"), "TRT HD");
  transponders_->EditRow();  // and the next post still finds the row
  transponders_->SetColumn("Frequency", 12000);
  transponders_->PostRow();
  EXPECT_EQ(Stored("SELECT Frequency FROM Transponders WHERE Name='TRT HD'"), "12000");
}

// This test rebuilds Transponders with the same rows, but Name is now declared MEMO.
TEST_F(EditTest, AColumnThatConvertsWhatItStoresIsReadBackSoTheNextPostFindsTheRow) {
  // A MEMO column has numeric affinity: the text "123" is stored as a number.
  ExecSql(Path(),
          "ALTER TABLE Transponders RENAME TO Old;"
          "CREATE TABLE Transponders (SatID SMALLINT, ID SMALLINT, Name MEMO, Frequency "
          "INTEGER, Polarisation NVARCHAR(3), Symbolrate INTEGER);"
          "INSERT INTO Transponders SELECT * FROM Old; DROP TABLE Old;");
  OpenAll();
  transponders_->EditRow();
  transponders_->SetColumn("Name", "123");
  transponders_->PostRow();
  // After the post, Name holds the integer the engine stored, so the second post matches Name=123.
  EXPECT_TRUE(transponders_->ColumnValue("Name").IsInteger());
  transponders_->EditRow();
  transponders_->SetColumn("Frequency", 12000);
  transponders_->PostRow();
  EXPECT_EQ(Stored("SELECT Frequency FROM Transponders WHERE Name=123"), "12000");
}

}  // namespace
}  // namespace vornalite::test
