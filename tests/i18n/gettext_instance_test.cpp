/*
 * Tests TGnuGettextInstance against catalogs compiled into temporary program directories. They
 * cover lookup with CR LF line ends, fallback to the text as given, the order of language codes
 * and domains, and the reports for 8-bit, rejected and unopenable catalogs. They also check
 * language codes that try to lead out of the locale directory, and lookups that run while another
 * thread changes the language.
 */
#include "i18n/gettext_instance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "catalog_fixture.h"
#include "i18n/errors.h"

namespace vornalite::i18n {
namespace {

using testing::ByteOrder;
using testing::CompileCatalog;
using testing::Message;
using testing::MoBytes;
using testing::ProgramDir;
using testing::ReadFileBytes;
using testing::ScopedEnv;
using testing::WriteFileBytes;

// The message of the ETranslation that call raises, or a note that it
// raised none.
std::string TranslationError(const std::function<void()>& call) {
  // Only ETranslation is caught. Any other exception escapes and fails the test.
  try {
    call();
  } catch (const ETranslation& error) {
    return error.what();
  }
  return "(no error)";
}

// The last entry's translation already has CR LF, and the third has LF only, so both line-end
// paths are tested.
const std::vector<Message> kTurkish = {
    {"Unable to open com port", "COM portu açılamıyor"},
    {"Registry error", "Kayıt defteri hatası"},
    {"First line\nSecond line", "Birinci satır\nİkinci satır"},
    {"Two\nlines", "İki\r\nsatır"},
};

TEST(GettextInstanceTest, WithoutLocaleDirectoryEveryTextStaysAsBuiltIn) {
  const ProgramDir program;
  TGnuGettextInstance gettext(program.path());
  gettext.ChooseLanguage("tr_TR");
  // Plain ASCII, UTF-8, a non-UTF-8 byte and the empty text all come back unchanged from all three
  // lookups.
  for (const char* text : {"Unable to open com port", "Kaydet ğüş", "Kay\xFDt", ""}) {
    EXPECT_EQ(gettext.TranslateText(text), text);
    EXPECT_EQ(gettext.TranslateResourceText(text), text);
    EXPECT_EQ(gettext.TranslateInDomain("cport", text), text);
  }
  // The line-end rule holds without a catalog too.
  EXPECT_EQ(gettext.TranslateText("First line\nSecond line"), "First line\r\nSecond line");
  // LF becomes CR LF and a lone CR is dropped.
  EXPECT_EQ(gettext.TranslateText("lone\rCR"), "loneCR");
}

class GettextCatalogTest : public ::testing::TestWithParam<ByteOrder> {};

TEST_P(GettextCatalogTest, TranslatesEntriesAndLeavesOtherTextsUnchanged) {
  const ProgramDir program;
  program.Put("tr", "default", kTurkish, GetParam());
  TGnuGettextInstance gettext(program.path());
  gettext.ChooseLanguage("tr_TR");

  EXPECT_EQ(gettext.TranslateText("Unable to open com port"), "COM portu açılamıyor");
  EXPECT_EQ(gettext.TranslateText("Registry error"), "Kayıt defteri hatası");
  // A text missing from the catalog is returned as given, but its line ends are still converted to
  // CR LF.
  EXPECT_EQ(gettext.TranslateText("Not in the catalog"), "Not in the catalog");
  EXPECT_EQ(gettext.TranslateText("Not in\nthe catalog"), "Not in\r\nthe catalog");
  // CR LF and LF find the same entry, and the result has CR LF line ends.
  EXPECT_EQ(gettext.TranslateText("First line\nSecond line"), "Birinci satır\r\nİkinci satır");
  EXPECT_EQ(gettext.TranslateText("First line\r\nSecond line"), "Birinci satır\r\nİkinci satır");
  EXPECT_EQ(gettext.TranslateText("Two\nlines"), "İki\r\nsatır");
  // The empty key is the catalog's header entry, not a translation.
  EXPECT_EQ(gettext.TranslateText(""), "");
  EXPECT_EQ(gettext.TranslateResourceText(""), "");
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, GettextCatalogTest,
                         ::testing::Values(ByteOrder::boLittle, ByteOrder::boBig),
                         testing::ByteOrderName);

// ChooseLanguage is never called here, so LANG supplies tr_TR.
TEST(GettextInstanceTest, FullLanguageCodeComesBeforeItsFirstTwoLetters) {
  const ScopedEnv lang("LANG", "tr_TR.UTF-8");
  {
    const ProgramDir program;
    program.Put("tr", "default", {{"Registry error", "tr"}});
    // With only tr present, the full code falls back to its first two letters.
    EXPECT_EQ(TGnuGettextInstance(program.path()).TranslateText("Registry error"), "tr");
  }
  {
    const ProgramDir program;
    program.Put("tr", "default", {{"Registry error", "tr"}});
    program.Put("tr_TR", "default", {{"Registry error", "tr_TR"}});
    // With both present, tr_TR wins.
    EXPECT_EQ(TGnuGettextInstance(program.path()).TranslateText("Registry error"), "tr_TR");
  }
}

TEST(GettextInstanceTest, ResourceTextsConsultCportAfterDefault) {
  const ProgramDir program;
  program.Put("tr", "default", {{"In both", "default's"}});
  program.Put("tr", "cport", {{"In both", "cport's"}, {"Only in cport", "cport only"}});
  TGnuGettextInstance gettext(program.path());
  gettext.ChooseLanguage("tr");

  // cport is not consulted until it is added as a resource text domain.
  EXPECT_EQ(gettext.TranslateResourceText("Only in cport"), "Only in cport");
  gettext.AddResourceTextDomain("cport");
  EXPECT_EQ(gettext.TranslateResourceText("Only in cport"), "cport only");
  // A text in both domains takes the default one.
  EXPECT_EQ(gettext.TranslateResourceText("In both"), "default's");
  EXPECT_EQ(gettext.TranslateResourceText("In neither"), "In neither");
  EXPECT_EQ(gettext.TranslateResourceText("In\nneither"), "In\r\nneither");
  // Texts handed over explicitly look in "default" alone.
  EXPECT_EQ(gettext.TranslateText("Only in cport"), "Only in cport");
}

// msgfmt keeps the 8-bit bytes, so the catalog holds a translation that is not UTF-8.
TEST(GettextInstanceTest, EightBitTranslationFailsWithTheUtf8Message) {
  const ProgramDir program;
  // ISO-8859-9, the Turkish 8-bit code page: "açılamıyor" and an ASCII text.
  CompileCatalog({{"Unable to open com port", "COM portu a\xE7\xFDlam\xFDyor"},
                  {"Registry error", "Kayit defteri hatasi"}},
                 program.CatalogPath("tr", "default"), ByteOrder::boLittle, "ISO-8859-9");
  TGnuGettextInstance gettext(program.path());
  gettext.ChooseLanguage("tr");

  const std::string expected =
      "Error: Could not translate Unable to open com port. Probably because the mo file doesn't "
      "contain utf-8 encoded translations.";
  EXPECT_EQ(TranslationError([&] { gettext.TranslateText("Unable to open com port"); }), expected);
  EXPECT_EQ(TranslationError([&] { gettext.TranslateResourceText("Unable to open com port"); }),
            expected);
  // The ASCII translation in the same catalog still works. The error for the other text is raised
  // again on every lookup, unlike the single report for a rejected catalog.
  EXPECT_EQ(gettext.TranslateText("Registry error"), "Kayit defteri hatasi");
  EXPECT_EQ(TranslationError([&] { gettext.TranslateText("Unable to open com port"); }), expected);
}

TEST(GettextInstanceTest, RejectedCatalogIsReportedOnceAndNotReadAgain) {
  const std::vector<std::pair<const char*, std::function<void(MoBytes&)>>> tamperings = {
      {"wrong magic", [](MoBytes& mo) { mo.SetU32(0, 0x12345678U); }},
      {"cut short", [](MoBytes& mo) { mo.bytes().resize(mo.bytes().size() / 2); }},
      {"huge count", [](MoBytes& mo) { mo.SetU32(8, 0xFFFFFFFFU); }},
  };
  // The catalog is compiled little-endian, Put's default, so the tampering writes in that order.
  for (const auto& [what, tamper] : tamperings) {
    SCOPED_TRACE(what);
    const ProgramDir program;
    const std::filesystem::path mo = program.Put("tr", "default", kTurkish);
    const std::string good = ReadFileBytes(mo);
    MoBytes bad(good, ByteOrder::boLittle);
    tamper(bad);
    WriteFileBytes(mo, bad.bytes());
    TGnuGettextInstance gettext(program.path());
    gettext.ChooseLanguage("tr");

    // The first lookup reports the rejected file by path. The next one returns the text as given,
    // with no error.
    EXPECT_EQ(TranslationError([&] { gettext.TranslateText("Registry error"); }),
              "This file is not a valid GNU gettext mo file: " + mo.string());
    EXPECT_EQ(gettext.TranslateText("Registry error"), "Registry error");
    // Even a repaired file is not looked at before the language is chosen
    // again.
    WriteFileBytes(mo, good);
    EXPECT_EQ(gettext.TranslateText("Registry error"), "Registry error");
    gettext.ChooseLanguage("tr");
    EXPECT_EQ(gettext.TranslateText("Registry error"), "Kayıt defteri hatası");
  }
}

// "cp new.mo default.mo" while the program runs cuts the open catalog's file
// short, then writes other bytes into it: lookups go on reading the catalog
// as it was opened.
TEST(GettextInstanceTest, ACatalogCutShortOrRewrittenOnDiskAfterOpeningTranslatesAsBefore) {
  const ProgramDir program;
  const std::filesystem::path mo = program.Put("tr", "default", kTurkish);
  const std::filesystem::path other = program.path() / "other.mo";
  CompileCatalog({{"Registry error", "yeni"}}, other);
  TGnuGettextInstance gettext(program.path());
  gettext.ChooseLanguage("tr");
  EXPECT_EQ(gettext.TranslateText("Registry error"), "Kayıt defteri hatası");

  // The file is first cut to zero bytes and then filled with another catalog's bytes. Both lookups
  // must keep returning the translations of the catalog as it was opened.
  std::filesystem::resize_file(mo, 0);
  EXPECT_EQ(gettext.TranslateText("Unable to open com port"), "COM portu açılamıyor");
  WriteFileBytes(mo, ReadFileBytes(other));
  EXPECT_EQ(gettext.TranslateText("Registry error"), "Kayıt defteri hatası");
  EXPECT_EQ(gettext.TranslateText("Unable to open com port"), "COM portu açılamıyor");
}

TEST(GettextInstanceTest, CatalogThatCannotBeOpenedIsTriedAgain) {
  const std::vector<std::pair<const char*, std::function<void(const std::filesystem::path&)>>>
      obstacles = {
          {"directory", [](const auto& path) { std::filesystem::create_directory(path); }},
          // Opening a FIFO for reading would wait for a writer.
          {"FIFO", [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
      };
  // Unlike a rejected catalog, a catalog that cannot be opened is reported on every lookup.
  for (const auto& [what, obstacle] : obstacles) {
    SCOPED_TRACE(what);
    const ProgramDir program;
    const std::filesystem::path mo = program.CatalogPath("tr", "default");
    obstacle(mo);
    TGnuGettextInstance gettext(program.path());
    gettext.ChooseLanguage("tr");

    const std::string expected = "Cannot open file " + mo.string();
    EXPECT_EQ(TranslationError([&] { gettext.TranslateText("Registry error"); }), expected);
    EXPECT_EQ(TranslationError([&] { gettext.TranslateText("Registry error"); }), expected);
    std::filesystem::remove(mo);
    // Once a real catalog replaces the obstacle, the next lookup translates without choosing the
    // language again.
    program.Put("tr", "default", kTurkish);
    EXPECT_EQ(gettext.TranslateText("Registry error"), "Kayıt defteri hatası");
  }
}

TEST(GettextInstanceTest, LanguageCodeCannotLeadOutOfTheLocaleDirectory) {
  const ProgramDir program;
  // The locale directory must exist for "locale/.." to lead anywhere.
  program.Put("de", "default", {{"Registry error", "Registrierungsfehler"}});
  // Catalogs that the codes below would reach if they were used as paths.
  const std::vector<Message> planted = {{"Registry error", "planted"}};
  // From locale, the code ".." would reach the first directory, "../tr" and "tr/../../tr" the
  // second, and the absolute path the third.
  for (const auto& dir : {program.path() / "LC_MESSAGES", program.path() / "tr" / "LC_MESSAGES",
                          program.path() / "elsewhere" / "LC_MESSAGES"}) {
    std::filesystem::create_directories(dir);
    CompileCatalog(planted, dir / "default.mo");
  }
  // The last code is 9 bytes long and holds a NUL after "tr".
  const std::string codes[] = {"..", "../tr", "tr/../../tr",
                               (program.path() / "elsewhere").string(),
                               std::string("tr\0/../..", 9)};
  for (const std::string& code : codes) {
    TGnuGettextInstance gettext(program.path());
    gettext.ChooseLanguage(code);
    // Every code must give the text as given, never "planted".
    EXPECT_EQ(gettext.TranslateText("Registry error"), "Registry error") << code;
  }
}

TEST(GettextInstanceTest, NewLanguageOrDirectoryOpensItsOwnCatalog) {
  const ProgramDir first;
  first.Put("tr", "default", {{"Registry error", "Kayıt defteri hatası"}});
  first.Put("de", "default", {{"Registry error", "Registrierungsfehler"}});
  const ProgramDir second;
  second.Put("tr", "default", {{"Registry error", "ikinci"}});

  TGnuGettextInstance gettext(first.path());
  gettext.ChooseLanguage("tr");
  EXPECT_EQ(gettext.TranslateText("Registry error"), "Kayıt defteri hatası");
  // de_DE has no catalog of its own, so the de catalog is used, while LanguageCode keeps the full
  // code.
  gettext.ChooseLanguage("de_DE");
  EXPECT_EQ(gettext.LanguageCode(), "de_DE");
  EXPECT_EQ(gettext.TranslateText("Registry error"), "Registrierungsfehler");
  // fr has no catalog at all, so the text comes back as given.
  gettext.ChooseLanguage("fr");
  EXPECT_EQ(gettext.TranslateText("Registry error"), "Registry error");
  gettext.ChooseLanguage("tr");
  // Changing the directory alone is enough for the next lookup to use the second directory's tr
  // catalog.
  gettext.SetProgramDirectory(second.path());
  EXPECT_EQ(gettext.TranslateText("Registry error"), "ikinci");
}

// Catalogs are closed while other threads look texts up in them; a lookup
// must never read a mapping that is gone (run under the sanitizers in CI).
TEST(GettextInstanceTest, LookupsRaceSafelyWithLanguageChanges) {
  const ProgramDir program;
  program.Put("tr", "default", kTurkish);
  program.Put("tr", "cport", kTurkish);
  TGnuGettextInstance gettext(program.path());
  gettext.ChooseLanguage("tr");
  gettext.AddResourceTextDomain("cport");

  // wrong counts results that are neither the untranslated nor the Turkish text. de has no
  // catalog, so only those two answers are possible.
  std::atomic<bool> stop = false;
  std::atomic<int> wrong = 0;
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&, t] {
      // The domains extra0 and extra1 have no catalogs, so these lookups exercise the
      // missing-catalog path in parallel.
      const std::string domain = "extra" + std::to_string(t % 2);
      while (!stop) {
        const std::string text = gettext.TranslateResourceText("Registry error");
        if (text != "Registry error" && text != "Kayıt defteri hatası")
          ++wrong;
        gettext.TranslateInDomain(domain, "Registry error");
      }
    });
  }
  for (int i = 0; i < 100; ++i) {
    gettext.ChooseLanguage(i % 2 == 0 ? "de" : "tr");
    // The same path is set each time, so every pass changes the directory as well as the language.
    gettext.SetProgramDirectory(program.path());
  }
  stop = true;
  for (std::thread& reader : readers)
    reader.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace vornalite::i18n
