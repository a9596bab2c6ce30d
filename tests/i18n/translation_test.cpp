/*
 * Exercises the process-wide translation layer. Until it is started, TranslateText and
 * TranslateResourceText return their input unchanged. While it runs, they look texts up in
 * catalogs under the given program directory, in the language taken from LANG. After it stops,
 * they return input unchanged again. Resource-text domains count only when added while the layer
 * runs, and any restart forgets them. One test checks that lookups stay consistent while other
 * code starts and stops the layer repeatedly.
 */
#include "i18n/translation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "catalog_fixture.h"
#include "i18n/gettext_instance.h"
#include "i18n/program_directory.h"

namespace vornalite::i18n {
namespace {

using testing::ProgramDir;
using testing::ScopedEnv;

TEST(TranslationTest, TextsPassThroughTheLayerOnlyWhileItRuns) {
  const ScopedEnv lang("LANG", "tr_TR.UTF-8");
  const ProgramDir program;
  program.Put("tr", "default", {{"Registry error", "Kayıt defteri hatası"}});
  program.Put("tr", "cport", {{"Unable to open com port", "COM portu açılamıyor"}});

  // Before start-up: unchanged, line ends included, and nothing remembered.
  EXPECT_EQ(TranslateText("Registry error"), "Registry error");
  EXPECT_EQ(TranslateResourceText("a\nb"), "a\nb");
  // Added before start-up, this domain is not remembered: right after the scope starts, cport
  // texts are still untranslated.
  AddResourceTextDomain("cport");
  EXPECT_EQ(RunningTranslation(), nullptr);
  {
    // The scope starts the layer for its lifetime; leaving the block stops it again.
    const TranslationScope scope(program.path());
    ASSERT_NE(RunningTranslation(), nullptr);
    // The encoding suffix of LANG is dropped, giving "tr_TR", and the catalogs stored under "tr"
    // serve it.
    EXPECT_EQ(RunningTranslation()->LanguageCode(), "tr_TR");
    EXPECT_EQ(TranslateText("Registry error"), "Kayıt defteri hatası");
    // Resource texts consult only domains added while the layer runs, and cport has not been added
    // yet.
    EXPECT_EQ(TranslateResourceText("Unable to open com port"), "Unable to open com port");
    AddResourceTextDomain("cport");
    EXPECT_EQ(TranslateResourceText("Unable to open com port"), "COM portu açılamıyor");
    // Only while running do resource texts have each LF turned into CR LF.
    EXPECT_EQ(TranslateResourceText("a\nb"), "a\r\nb");
  }
  // After shutdown resource texts stop passing through the layer.
  EXPECT_EQ(RunningTranslation(), nullptr);
  EXPECT_EQ(TranslateText("Registry error"), "Registry error");
  EXPECT_EQ(TranslateResourceText("Unable to open com port"), "Unable to open com port");
  EXPECT_EQ(TranslateResourceText("a\nb"), "a\nb");
}

TEST(TranslationTest, StartingAgainStartsAfresh) {
  const ScopedEnv lang("LANG", "tr");
  const ProgramDir program;
  program.Put("tr", "cport", {{"Unable to open com port", "COM portu açılamıyor"}});
  const TranslationScope scope(program.path());
  AddResourceTextDomain("cport");
  // Starting while already running starts afresh and forgets the cport domain added before, so the
  // text stays English.
  StartTranslation(program.path());
  EXPECT_EQ(TranslateResourceText("Unable to open com port"), "Unable to open com port");
}

// Lookups run while the layer is started and stopped under them; none may use
// an instance, or a catalog of it, that is being destroyed (run under the
// sanitizers in CI).
TEST(TranslationTest, LookupsRaceSafelyWithStartAndStop) {
  const ScopedEnv lang("LANG", "tr");
  const ProgramDir program;
  program.Put("tr", "default", {{"Registry error", "Kayıt defteri hatası"}});

  std::atomic<bool> stop = false;
  std::atomic<int> wrong = 0;
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t) {
    // At any moment the layer may be stopped (English) or running (Turkish); any other result,
    // such as a torn or empty string, counts as wrong.
    readers.emplace_back([&] {
      while (!stop) {
        for (const std::string& text :
             {TranslateText("Registry error"), TranslateResourceText("Registry error")}) {
          if (text != "Registry error" && text != "Kayıt defteri hatası")
            ++wrong;
        }
      }
    });
  }
  // Even passes start the layer and odd ones stop it, so the 200 passes alternate and end with a
  // stop.
  for (int i = 0; i < 200; ++i) {
    if (i % 2 == 0)
      StartTranslation(program.path());
    else
      StopTranslation();
  }
  stop = true;
  for (std::thread& reader : readers)
    reader.join();
  // Stops once more after the readers have joined, so the layer is down for whatever runs next.
  StopTranslation();
  EXPECT_EQ(wrong, 0);
}

TEST(TranslationTest, ProgramDirectoryIsWhereThisProgramLies) {
  // ProgramDirectory must name the directory holding the running test executable.
  EXPECT_TRUE(std::filesystem::is_regular_file(ProgramDirectory() / "i18n_tests"));
}

}  // namespace
}  // namespace vornalite::i18n
