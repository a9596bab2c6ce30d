// The data-access layer's and the serial port's messages in the user's
// language, through the catalogs the program ships.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "db/db_connection.h"
#include "db/engine.h"
#include "db/tables.h"
#include "i18n/translation.h"
#include "serial/com_error.h"
#include "support/channel_db.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace vornalite::test {
namespace {

class ModuleMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(VORNALITE_SHIPPED_LOCALE_DIR, program_dir_.File("locale"),
                          std::filesystem::copy_options::recursive);
  }
  void TearDown() override {
    i18n::StopTranslation();
    serial::StartComPortModule();  // back to the English table
  }
  void Start(const char* lang) {
    lang_.emplace("LANG", lang);
    i18n::StartTranslation(program_dir_.path());
    serial::StartComPortModule();
  }

  TempDir program_dir_;
  std::optional<ScopedEnv> lang_;
};

std::string ClosedDatasetMessage() {
  db::DbConnection connection;
  auto satellites = db::MakeSatelliteQuery(connection);
  try {
    satellites->RowCount();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// A save into a database file deleted while it was open.
std::string FileGoneMessage(const TempDir& dir) {
  const std::string path = dir.File("gone.mdb");
  MakeChannelDb(path);
  db::Engine engine;
  engine.Open(path, std::chrono::milliseconds(0));
  engine.BeginTrans();
  std::filesystem::remove(path);
  try {
    engine.CommitTrans();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

TEST_F(ModuleMessagesTest, TurkishUsersReadTheMessagesInTurkish) {
  Start("tr_TR.UTF-8");
  EXPECT_EQ(ClosedDatasetMessage(), "Satalites: Kapalı bir veri kümesinde bu işlem yapılamaz");
  EXPECT_EQ(FileGoneMessage(program_dir_),
            "'" + program_dir_.File("gone.mdb") +
                "' veritabanı dosyası, program onu açık tutarken silindi ya da değiştirildi. "
                "Değişiklikleriniz kaydedilmedi");
  EXPECT_STREQ(serial::EComPort(1, 2).what(), "COM portu açılamıyor (sistem hata kodu: 2)");
  EXPECT_EQ(serial::PortErrorMessages()[0], "COM portu açılamıyor");
}

TEST_F(ModuleMessagesTest, WithoutACatalogForTheLanguageTheMessagesStayEnglish) {
  Start("de_DE.UTF-8");
  EXPECT_EQ(ClosedDatasetMessage(), "Satalites: Cannot perform this operation on a closed dataset");
  EXPECT_STREQ(serial::EComPort(1, 2).what(), "Unable to open com port (win error code: 2)");
  EXPECT_STREQ(serial::EComPort(14).what(), "Cannot set property while connected");
}

// A damaged catalog must not lock the user out: start-up goes on, the
// problem is handed over once for the user to see, and the catalog counts
// as absent from then on, so its domain's texts stay English.
TEST_F(ModuleMessagesTest, ADamagedCatalogIsReportedOnceAndTheProgramRunsOnWithoutIt) {
  const std::filesystem::path messages = program_dir_.File("locale/tr/LC_MESSAGES");
  struct Case {
    const char* domain;
    bool directory;  // a directory where the file belongs, else a file cut short
    const char* problem;
    const char* port_message;  // the serial table reads the "default" domain
  };
  const Case cases[] = {
      {"default", false,
       "This file is not a valid GNU gettext mo file: ", "Unable to open com port"},
      {"cport", false, "This file is not a valid GNU gettext mo file: ", "COM portu açılamıyor"},
      {"default", true, "Cannot open file ", "Unable to open com port"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.domain) + (c.directory ? " as a directory" : " cut short"));
    const std::filesystem::path mo = messages / (std::string(c.domain) + ".mo");
    const std::filesystem::path kept = program_dir_.File("kept.mo");
    std::filesystem::rename(mo, kept);
    if (c.directory) {
      std::filesystem::create_directory(mo);
    } else {
      std::filesystem::copy_file(kept, mo);
      std::filesystem::resize_file(mo, std::filesystem::file_size(kept) / 2);
    }

    ASSERT_NO_THROW(Start("tr_TR.UTF-8"));
    EXPECT_EQ(i18n::TakeCatalogProblems(), std::vector<std::string>{c.problem + mo.string()});
    EXPECT_EQ(i18n::TakeCatalogProblems(), std::vector<std::string>{});
    EXPECT_EQ(serial::PortErrorMessages()[0], c.port_message);
    // Resource texts consult both domains; neither raises any more.
    EXPECT_EQ(ClosedDatasetMessage(),
              c.domain == std::string("default")
                  ? "Satalites: Cannot perform this operation on a closed dataset"
                  : "Satalites: Kapalı bir veri kümesinde bu işlem yapılamaz");

    i18n::StopTranslation();
    std::filesystem::remove_all(mo);
    std::filesystem::rename(kept, mo);
  }
}

}  // namespace
}  // namespace vornalite::test
