/*
 * Pins down two text rules of the translation layer. One is how line ends become lookup keys and
 * come back for display. The other is which byte strings count as well-formed UTF-8.
 */
#include <gtest/gtest.h>

#include <string>

#include "i18n/line_ends.h"
#include "i18n/utf8.h"

namespace vornalite::i18n {
namespace {

// The key drops every CR, including a lone one ("a\rb" gives "ab", "\r" gives ""), so CR LF and LF
// texts share a key. WithCrLf then turns each LF into CR LF.
TEST(LineEndsTest, EveryLineEndLeavesAsCrLf) {
  struct Case {
    std::string text;
    std::string key;
    std::string shown;
  };
  const Case cases[] = {
      {"one line", "one line", "one line"}, {"a\nb", "a\nb", "a\r\nb"},
      {"a\r\nb", "a\nb", "a\r\nb"},         {"a\rb", "ab", "ab"},
      {"\n\n", "\n\n", "\r\n\r\n"},         {"\r", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithoutCarriageReturns(c.text), c.key) << c.text;
    EXPECT_EQ(WithCrLf(WithoutCarriageReturns(c.text)), c.shown) << c.text;
  }
  // A translation may carry CR LF itself; it must not gain a second CR.
  EXPECT_EQ(WithCrLf("x\r\ny\nz"), "x\r\ny\r\nz");
}

// Beyond plain ASCII, valid text covers Turkish letters, four-byte sequences up to U+10FFFF and
// the empty string. Rejected are single high bytes of a legacy code page, stray or cut-short
// continuations, overlong forms, surrogates, code points above U+10FFFF and five-byte leads.
TEST(Utf8Test, AcceptsWellFormedTextOnly) {
  struct Case {
    const char* what;
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"ASCII", "Registry error", true},
      {"Turkish", "Kayıt defteri hatası: ğüşöçİ", true},
      {"four-byte", "\xF0\x9F\x93\xA1", true},
      {"highest code point", "\xF4\x8F\xBF\xBF", true},
      {"empty", "", true},
      {"Windows-1254 letters", "Kay\xFDt defteri hatas\xFD", false},
      {"lone continuation byte", "\x80", false},
      {"sequence cut short at the end", "abc\xC4", false},
      {"sequence cut short by ASCII", "\xE2\x82z", false},
      {"overlong two-byte", "\xC0\xAF", false},
      {"overlong three-byte", "\xE0\x80\xAF", false},
      {"overlong four-byte", "\xF0\x80\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"invalid lead byte", "\xF8\x88\x80\x80\x80", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.what;
}

}  // namespace
}  // namespace vornalite::i18n
