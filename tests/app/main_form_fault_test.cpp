// The main window when the user's world fails under it: "Kaydet" on a full
// disk, and the device going away while "Gönder" streams the list. The error
// reaches the user through the error display, and the window stays usable.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/main_form.h"
#include "db/db_query.h"
#include "db/tables.h"
#include "grid/query_model.h"
#include "scripted_dialogs.h"
#include "support/channel_db.h"
#include "support/ports_directory.h"
#include "support/pty.h"
#include "support/scoped_tmpfs.h"
#include "support/temp_dir.h"
#include "window_parts.h"

namespace vornalite::test {
namespace {

using namespace std::chrono_literals;
using Rows = std::vector<std::string>;

constexpr const char* kRows =
    "INSERT INTO Satalites (ID, Name) VALUES (1, 'Turksat'), (2, 'Hotbird');"
    "INSERT INTO Transponders VALUES (1, 1, 'TRT', 11054, 'Ver', 30000);"
    "INSERT INTO Transponders VALUES (1, 2, 'Show', 11096, 'Hor', 30000);"
    "INSERT INTO Transponders VALUES (2, 1, 'Rai', 10992, 'Ver', 27500);";

constexpr const char* kAllRows =
    "SELECT Name || ' ' || Frequency FROM Transponders ORDER BY SatID, ID";

// The window started in dir, which holds the channel list.
class FaultWindow {
 public:
  explicit FaultWindow(const std::string& dir) : in_dir_(dir) {
    form_ = std::make_unique<app::TForm1>();
    form_->show();
  }
  app::TForm1& form() { return *form_; }
  ScriptedDialogs& dialogs() { return dialogs_; }
  template <typename T>
  T* Child(const char* name) {
    return NamedChild<T>(*form_, name);
  }
  void Click(const char* button) { ClickButton(*form_, button); }
  // What the user typed into the row's Frequency cell, posted by moving on.
  void PostFrequency(std::size_t row, int frequency) {
    db::DbQuery& t = form_->Session().Transponders();
    t.MoveToRow(row);
    t.EditRow();
    t.SetColumn("Frequency", frequency);
    t.PostRow();
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> texts;
    for (const auto& box : dialogs_.boxes)
      texts.push_back(box.kind.toStdString() + ": " + box.text.toStdString());
    return texts;
  }

 private:
  ScopedChdir in_dir_;
  ScriptedDialogs dialogs_;
  std::unique_ptr<app::TForm1> form_;
};

TEST(MainFormFaultTest, KaydetOnAFullDiskShowsTheErrorKeepsTheEditsAndSavesOnceThereIsRoom) {
  ScopedTmpfs fs(1 << 20);
  if (!fs.Mounted())
    GTEST_SKIP() << fs.Why();
  const std::string path = fs.File(db::kDatabaseFileName);
  MakeChannelDb(path, kRows);
  FaultWindow window(fs.path());
  ASSERT_TRUE(window.Errors().empty());

  window.PostFrequency(0, 12000);
  window.Click("btnSave");
  DiskFiller filler(fs.path());
  window.PostFrequency(2, 11500);
  window.Click("btnSave");
  EXPECT_EQ(window.Errors(), Rows{"error: database or disk is full."});
  EXPECT_TRUE(window.form().Session().HasUnsavedEdits());
  auto& model = window.form().GridModel();
  EXPECT_EQ(model.index(0, 2, model.index(1, 0)).data().toString(), "11500")
      << "the grid still shows the edit that was not saved";
  EXPECT_EQ(QueryColumn(path, "PRAGMA integrity_check"), Rows{"ok"});
  EXPECT_EQ(QueryColumn(path, kAllRows), (Rows{"TRT 12000", "Show 11096", "Rai 10992"}));

  filler.Free();
  window.Click("btnSave");
  EXPECT_EQ(window.Errors().size(), 1u);
  EXPECT_FALSE(window.form().Session().HasUnsavedEdits());
  EXPECT_EQ(QueryColumn(path, kAllRows), (Rows{"TRT 12000", "Show 11096", "Rai 11500"}));
}

// After how many bytes the device goes away: before "Gönder" (the port
// "Baglan" opened is still open) or in the middle of the stream.
class VanishingDeviceTest : public ::testing::TestWithParam<std::size_t> {
 protected:
  test::PortsDirectory ports_;
  TempDir dir_;
};

TEST_P(VanishingDeviceTest, GoenderEndsWithTheWriteErrorTheGridBackAndTheBarHidden) {
  MakeChannelDb(dir_.File(db::kDatabaseFileName), kRows);
  PtyPair device;
  ports_.Link("COM1", device.slave_path());
  FaultWindow window(dir_.path());
  window.Click("btnConnect");
  ASSERT_TRUE(window.form().ComPort1().Connected());

  const std::size_t vanish_after = GetParam();
  std::string received;
  // The far end: takes what arrives, then is unplugged; it waits on the
  // line, not on a clock, so a slow machine only makes it later.
  std::thread far_end([&] {
    if (vanish_after > 0)
      received = device.ReadMaster(vanish_after, 10s);
    device.CloseMaster();
  });
  if (vanish_after == 0)
    far_end.join();
  window.Click("btnSend");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.form().Sending(); }, 10000));
  if (far_end.joinable())
    far_end.join();

  EXPECT_EQ(received.size(), vanish_after);
  // Once units went out, the user learns how many and that the device now
  // holds a broken list; before that, the write's error alone.
  const std::string count = vanish_after == 0
                                ? ""
                                : "\n" + std::to_string(vanish_after / 16) +
                                      " / 6 birim gönderildi. Alıcıdaki liste artık eksik.";
  EXPECT_EQ(window.Errors(), Rows{"error: WriteFile function failed (win error code: 5)" + count});
  EXPECT_TRUE(window.Child<QProgressBar>("ProgressBar1")->isHidden());
  EXPECT_FALSE(std::filesystem::exists(dir_.File("uploads"))) << "a failed send leaves no record";
  db::DbQuery& t = window.form().Session().Transponders();
  EXPECT_EQ(t.SuspendCount(), 0) << "the grid must follow the data again";
  // The grid answers again: an edit shows in it and can be saved.
  window.PostFrequency(1, 12345);
  auto& model = window.form().GridModel();
  EXPECT_EQ(model.index(1, 2, model.index(0, 0)).data().toString(), "12345");
  window.Click("btnSave");
  EXPECT_EQ(window.Errors().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(BeforeAndDuringTheStream, VanishingDeviceTest,
                         ::testing::Values(std::size_t{0}, std::size_t{48}),
                         [](const ::testing::TestParamInfo<std::size_t>& param) {
                           return param.param == 0
                                      ? std::string("BeforeGoender")
                                      : "After" + std::to_string(param.param) + "Bytes";
                         });

}  // namespace
}  // namespace vornalite::test
