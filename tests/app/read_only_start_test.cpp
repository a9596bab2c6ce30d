// The main window started on a channel list it cannot write.
#include <gtest/gtest.h>

#include <memory>

#include "app/main_form.h"
#include "db/tables.h"
#include "grid/query_model.h"
#include "scripted_dialogs.h"
#include "support/channel_db.h"
#include "support/scoped_tmpfs.h"
#include "support/temp_dir.h"
#include "window_parts.h"

namespace vornalite::test {
namespace {

TEST(ReadOnlyStartTest, AReadOnlyFolderShowsTheListAndSaysOnceThatNothingCanBeSaved) {
  // A tmpfs of 1 << 20 bytes, one megabyte, lets the folder become truly read-only by remounting;
  // where mounting is not possible the test is skipped with the reason.
  ScopedTmpfs fs(1 << 20);
  if (!fs.Mounted())
    GTEST_SKIP() << fs.Why();
  MakeChannelDb(fs.File(db::kDatabaseFileName),
                "INSERT INTO Satalites (ID, Name) VALUES (1, 'Turksat'), (2, 'Hotbird');"
                "INSERT INTO Transponders VALUES (1, 1, 'TRT', 11054, 'Ver', 30000);"
                "INSERT INTO Transponders VALUES (2, 1, 'Rai', 10992, 'Ver', 27500);");
  // The list is written first, then the file system is remounted read-only; 0 means the remount
  // succeeded.
  ASSERT_EQ(fs.Remount(true), 0);

  ScopedChdir in(fs.path());
  ScriptedDialogs dialogs;
  auto form = std::make_unique<app::TForm1>();
  form->show();
  // Exactly one box is raised while the window opens: the read-only notice, shown as an error.
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].kind, "error");
  EXPECT_EQ(dialogs.boxes[0].text.toStdString(),
            "The database file 'Vornalite.mdb' or its folder is read-only: the list is shown, but "
            "no change to it can be saved.");
  EXPECT_EQ(form->GridModel().rowCount(), 2) << "one group per satellite";
  EXPECT_EQ(form->Session().Transponders().RowCount(), 2);

  ClickButton(*form, "btnSave");
  // Saving with nothing posted must not repeat the read-only notice or add any other box.
  EXPECT_EQ(dialogs.boxes.size(), 1u) << "with nothing posted, saving says nothing more";
  form.reset();
}

}  // namespace
}  // namespace vornalite::test
