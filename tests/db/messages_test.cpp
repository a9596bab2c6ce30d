// The data-access layer's own texts in Turkish, through the catalog the
// program ships; what the engine itself says stays in its own words.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "db/edit_session.h"
#include "db/messages.h"
#include "db_fixture.h"
#include "i18n/translation.h"
#include "support/message_markers.h"
#include "support/scoped_env.h"

namespace vornalite::test {
namespace {

using db::DbMessage;

class TurkishDbMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(VORNALITE_SHIPPED_LOCALE_DIR, program_dir_.File("locale"),
                          std::filesystem::copy_options::recursive);
    i18n::StartTranslation(program_dir_.path());
  }
  void TearDown() override { i18n::StopTranslation(); }

  // What opening the channel list in the working directory says.
  std::string OpenFailure() {
    ScopedChdir in(work_dir_.path());
    db::EditSession session;
    return MESSAGE_OF(session.Open());
  }

  ScopedEnv lang_{"LANG", "tr_TR.UTF-8"};
  TempDir program_dir_;
  TempDir work_dir_;
};

TEST_F(TurkishDbMessagesTest, EveryTextOfTheLayerHasATranslationThatKeepsItsMarkers) {
  for (int i = 0; i < static_cast<int>(DbMessage::dmCount); ++i) {
    const std::string_view english = db::EnglishText(static_cast<DbMessage>(i));
    ASSERT_FALSE(english.empty()) << "message " << i;
    const std::string turkish = i18n::TranslateResourceText(english);
    EXPECT_NE(turkish, english);
    EXPECT_EQ(Markers(turkish), Markers(english)) << english;
  }
}

TEST_F(TurkishDbMessagesTest, AFailedOpenFramesTheEnginesOwnWordsInTurkish) {
  EXPECT_EQ(OpenFailure(), "'Vornalite.mdb' veritabanı açılamıyor: dosya bulunamadı");
  std::ofstream(work_dir_.File(db::kDatabaseFileName)) << std::string(1024, 'x');
  EXPECT_EQ(OpenFailure(), "'Vornalite.mdb' veritabanı açılamıyor: file is not a database");
}

}  // namespace
}  // namespace vornalite::test
