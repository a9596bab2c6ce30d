/*
 * Checks MoCatalog::Parse and Find on catalogs compiled by msgfmt in both byte orders. Every key
 * must be found with its exact text, and nearby keys that are not in the catalog must not be
 * found. Tampered headers, tables and strings, and every cut through the string area, must make
 * Parse return nothing.
 */
#include "i18n/mo_catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "catalog_fixture.h"

namespace vornalite::i18n {
namespace {

using testing::ByteOrder;
using testing::CompileCatalog;
using testing::Message;
using testing::MoBytes;
using testing::ReadFileBytes;
using testing::TempDir;

// Views the string's bytes as std::byte without copying them.
std::optional<MoCatalog> ParseBytes(const std::string& bytes) {
  return MoCatalog::Parse(std::as_bytes(std::span(bytes.data(), bytes.size())));
}

// The temporary directory goes away on return, after the bytes have been read.
std::string Compile(const std::vector<Message>& messages, ByteOrder order) {
  const TempDir dir;
  const std::string mo = dir.File("catalog.mo");
  CompileCatalog(messages, mo, order);
  return ReadFileBytes(mo);
}

// Keys that sort awkwardly: prefixes of each other, upper before lower case,
// and bytes above 0x7F, which sort after ASCII only when compared unsigned.
std::vector<std::string> AwkwardKeys() {
  std::vector<std::string> keys = {"A",    "Save",       "Save all", "Save as",  "Zebra",
                                   "a",    "ab",         "abc",      "Çağrı",    "Ömer",
                                   "Şule", "über alles", "~tilde",   "line\nend"};
  // Adds "key 000" to "key 149", zero-padded so that they sort by number. 16 bytes hold each of
  // them with its NUL.
  for (int i = 0; i < 150; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "key %03d", i);
    keys.emplace_back(key);
  }
  return keys;
}

class MoCatalogTest : public ::testing::TestWithParam<ByteOrder> {};

TEST_P(MoCatalogTest, FindsEveryKeyAndNothingBetweenThem) {
  std::vector<Message> messages;
  for (const std::string& key : AwkwardKeys())
    messages.push_back({key, "tr:" + key});
  const std::string bytes = Compile(messages, GetParam());
  const std::optional<MoCatalog> catalog = ParseBytes(bytes);
  ASSERT_TRUE(catalog);
  EXPECT_EQ(catalog->big_endian(), GetParam() == ByteOrder::boBig);
  // The catalog also holds the header entry under the empty key, hence the +1.
  EXPECT_EQ(catalog->size(), messages.size() + 1);  // and the header entry

  for (const Message& message : messages) {
    const std::optional<std::string_view> found = catalog->Find(message.id);
    ASSERT_TRUE(found) << message.id;
    EXPECT_EQ(*found, message.text);
  }
  // Probes prefixes, one-character extensions, a number past the range, lone high bytes and a key
  // cut before its newline. None of them may match.
  for (const char* absent : {"Sav", "Save al", "Save allx", "B", "Zebr", "abcd", "key 0",
                             "key 1500", "key 149x", "zzz", "\xC3", "\xFF\xFF", "line"})
    EXPECT_FALSE(catalog->Find(absent)) << absent;
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, MoCatalogTest,
                         ::testing::Values(ByteOrder::boLittle, ByteOrder::boBig),
                         testing::ByteOrderName);

struct Tampering {
  const char* what;
  std::function<void(MoBytes&)> apply;
};

// Ways a catalog can lie about itself; each must be refused, never read
// through. Entry 1 is the first real message (entry 0 is the header).
std::vector<Tampering> Tamperings() {
  return {
      {"empty file", [](MoBytes& mo) { mo.bytes().clear(); }},
      {"header cut short", [](MoBytes& mo) { mo.bytes().resize(27); }},
      {"last NUL cut off", [](MoBytes& mo) { mo.bytes().pop_back(); }},
      {"translation table cut off", [](MoBytes& mo) { mo.bytes().resize(mo.U32(16) + 4); }},
      {"wrong magic", [](MoBytes& mo) { mo.SetU32(0, 0x12345678U); }},
      {"huge count", [](MoBytes& mo) { mo.SetU32(8, 0xFFFFFFFFU); }},
      {"untranslated table past the end",
       [](MoBytes& mo) { mo.SetU32(12, static_cast<std::uint32_t>(mo.bytes().size() - 4)); }},
      {"table end wraps 32 bits", [](MoBytes& mo) { mo.SetU32(16, 0xFFFFFFF8U); }},
      {"string offset past the end",
       [](MoBytes& mo) {
         // The offset of message 1 points exactly at the end of the file.
         mo.SetU32(mo.OriginalEntry(1) + 4, static_cast<std::uint32_t>(mo.bytes().size()));
       }},
      // In 32 bits offset + length lands on a real NUL; only a check that
      // cannot wrap sees the string end beyond the file.
      {"string end wraps 32 bits onto a NUL",
       [](MoBytes& mo) {
         const auto nul = static_cast<std::uint32_t>(mo.NulAfter(mo.OriginalEntry(1)));
         // The length is nul+0x100 and the offset is 0xFFFFFF00. Their sum is nul + 2^32, which
         // wraps to nul in 32 bits.
         mo.SetU32(mo.OriginalEntry(1), nul + 0x100U);
         mo.SetU32(mo.OriginalEntry(1) + 4, 0xFFFFFF00U);
       }},
      {"translation runs to the last byte",
       [](MoBytes& mo) {
         const std::size_t entry = mo.TranslationEntry(mo.Count() - 1);
         // Makes the length equal the bytes left after the offset, so no byte remains for the NUL
         // after the string.
         mo.SetU32(entry, static_cast<std::uint32_t>(mo.bytes().size() - mo.U32(entry + 4)));
       }},
      {"string without its NUL",
       [](MoBytes& mo) { mo.bytes().at(mo.NulAfter(mo.OriginalEntry(1))) = 'x'; }},
  };
}

TEST_P(MoCatalogTest, RefusesTamperedCatalogs) {
  const std::string bytes =
      Compile({{"Unable to open com port", "COM portu açılamıyor"}, {"Registry error", "Hata"}},
              GetParam());
  ASSERT_TRUE(ParseBytes(bytes));
  for (const Tampering& tampering : Tamperings()) {
    SCOPED_TRACE(tampering.what);
    MoBytes mo(bytes, GetParam());
    tampering.apply(mo);
    // An exact-size copy, so that a sanitizer sees any read past the end.
    const std::vector<char> exact(mo.bytes().begin(), mo.bytes().end());
    EXPECT_FALSE(MoCatalog::Parse(std::as_bytes(std::span(exact))));
  }
}

// strings_end is one past the furthest NUL of any entry, original or translated. Every prefix
// shorter than that, from the empty one up, must be refused.
TEST(MoCatalogTruncationTest, EveryCutThroughTheStringsIsRefused) {
  const std::string bytes = Compile({{"Save", "Kaydet"}, {"Close", "Kapat"}}, ByteOrder::boLittle);
  const MoBytes mo(bytes, ByteOrder::boLittle);
  std::size_t strings_end = 0;
  for (std::uint32_t i = 0; i < mo.Count(); ++i) {
    strings_end = std::max(strings_end, mo.NulAfter(mo.OriginalEntry(i)) + 1);
    strings_end = std::max(strings_end, mo.NulAfter(mo.TranslationEntry(i)) + 1);
  }
  // The computed end cannot lie beyond the compiled file.
  ASSERT_LE(strings_end, bytes.size());
  for (std::size_t size = 0; size < strings_end; ++size) {
    const std::vector<char> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_FALSE(MoCatalog::Parse(std::as_bytes(std::span(cut)))) << "cut at " << size;
  }
}

}  // namespace
}  // namespace vornalite::i18n
