#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "catalog_fixture.h"
#include "i18n/gettext_instance.h"
#include "i18n/mo_catalog.h"

namespace vornalite::i18n {
namespace {

using testing::ReadFileBytes;

// The compiled Turkish catalogs of the build tree.
const std::filesystem::path kLocaleDir = VORNALITE_SHIPPED_LOCALE_DIR;

// The serial port's messages, which reach the layer through TranslateText
// (domain "default") and as resource texts of "cport".
constexpr std::string_view kSerialMessages[] = {
    "Unable to open com port",
    "WriteFile function failed",
    "ReadFile function failed",
    "Invalid Async parameter",
    "PurgeComm function failed",
    "Unable to get async status",
    "SetCommState function failed",
    "SetCommTimeouts failed",
    "SetupComm function failed",
    "ClearCommError function failed",
    "GetCommModemStatus function failed",
    "EscapeCommFunction function failed",
    "TransmitCommChar function failed",
    "Cannot set property while connected",
    "EnumPorts function failed",
    "Failed to store settings",
    "Failed to load settings",
    "Link (un)registration failed",
    "Cannot change led state if ComPort is selected",
    "Cannot wait for event if event thread is created",
    "WaitForEvent method failed",
    "A component is linked to OnRxBuf event",
    "Registry error",
    " (win error code: %d)",
};

// The "%s" and "%d" markers of a message template, in order; FormatMessage
// fills them by position, so a translation must keep them in order.
std::string Markers(std::string_view text) {
  std::string markers;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '%') {
      markers += text[i + 1];
      ++i;
    }
  }
  return markers;
}

TEST(ShippedCatalogsTest, TranslateEverySerialMessageInBothDomains) {
  TGnuGettextInstance gettext(kLocaleDir.parent_path());
  gettext.ChooseLanguage("tr_TR");
  for (const std::string_view domain : {"default", "cport"}) {
    for (const std::string_view message : kSerialMessages) {
      const std::string turkish = gettext.TranslateInDomain(domain, message);
      EXPECT_NE(turkish, message) << domain << ": " << message;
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
    for (std::uint32_t i = 1; i < catalog->size(); ++i) {
      const std::string_view original = catalog->Original(i).value();
      EXPECT_EQ(Markers(catalog->Translation(i).value()), Markers(original))
          << domain << ": " << original;
    }
  }
}

}  // namespace
}  // namespace vornalite::i18n
