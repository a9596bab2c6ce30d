/*
 * Checks the compiled Turkish catalogs shipped in the build tree in two ways. First, every
 * serial-port message must translate to something other than its English text in both the
 * "default" and "cport" domains, looked up through a gettext instance. Second, each .mo file is
 * parsed directly and every entry's translation must carry the same markers as its English
 * original.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalog_fixture.h"
#include "i18n/gettext_instance.h"
#include "i18n/mo_catalog.h"
#include "serial/com_error.h"
#include "support/message_markers.h"

namespace vornalite::i18n {
namespace {

using testing::ReadFileBytes;

// The compiled Turkish catalogs of the build tree.
const std::filesystem::path kLocaleDir = VORNALITE_SHIPPED_LOCALE_DIR;

// The serial port's messages, which reach the layer through TranslateText
// (domain "default") and as resource texts of "cport".
std::vector<std::string_view> SerialMessages() {
  // Collects every port error message for codes 1 through kCount inclusive, then the system-code
  // suffix, so the list holds kCount + 1 texts.
  std::vector<std::string_view> messages;
  for (std::int32_t code = 1; code <= serial::port_error::kCount; ++code)
    messages.push_back(serial::EnglishPortErrorMessage(code));
  messages.push_back(serial::kSystemCodeSuffix);
  return messages;
}

using test::Markers;

TEST(ShippedCatalogsTest, TranslateEverySerialMessageInBothDomains) {
  // The instance is given the directory that holds the locale directory, not the locale directory
  // itself.
  TGnuGettextInstance gettext(kLocaleDir.parent_path());
  gettext.ChooseLanguage("tr_TR");
  for (const std::string_view domain : {"default", "cport"}) {
    for (const std::string_view message : SerialMessages()) {
      const std::string turkish = gettext.TranslateInDomain(domain, message);
      // A translation identical to its English source counts as missing.
      EXPECT_NE(turkish, message) << domain << ": " << message;
      // The markers of the Turkish text must equal those of the English one, so none are lost or
      // added in translation.
      EXPECT_EQ(Markers(turkish), Markers(message)) << domain << ": " << message;
    }
  }
}

TEST(ShippedCatalogsTest, KeepTheMarkersOfEveryTemplate) {
  for (const char* domain : {"default", "cport"}) {
    const std::string bytes =
        ReadFileBytes(kLocaleDir / "tr" / "LC_MESSAGES" / (std::string(domain) + ".mo"));
    const std::optional<MoCatalog> catalog =
        MoCatalog::Parse(std::as_bytes(std::span(bytes.data(), bytes.size())));
    ASSERT_TRUE(catalog) << domain;
    // Starts at 1 because GNU .mo entries are sorted by original, so entry 0 is the header with
    // the empty original and has no template to compare.
    for (std::uint32_t i = 1; i < catalog->size(); ++i) {
      // value() throws if an entry has no original, which fails the test instead of skipping the
      // entry.
      const std::string_view original = catalog->Original(i).value();
      EXPECT_EQ(Markers(catalog->Translation(i).value()), Markers(original))
          << domain << ": " << original;
    }
  }
}

}  // namespace
}  // namespace vornalite::i18n
