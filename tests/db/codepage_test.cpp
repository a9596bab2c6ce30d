/*
 * Checks the Windows-1254 conversions against glibc's iconv, which serves as an independent
 * reference: every byte value is decoded and every Unicode scalar value is encoded, and anything
 * iconv rejects is expected as '?'. Iconv wraps one conversion descriptor and converts one short
 * text per call, while ToUtf8 builds the UTF-8 input for each code point. Further cases fix
 * Turkish letters, characters outside the page, malformed UTF-8 turning into one '?' per byte, and
 * the character-counting length and prefix helpers.
 */
#include "db/codepage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vornalite::db {
namespace {

// glibc's converter is the independent reference for the code page.
class Iconv {
 public:
  // iconv_open signals failure with (iconv_t)-1. ok() compares against that value, so the
  // destructor closes only a real descriptor and the tests can assert before any conversion.
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) {
      iconv_close(cd_);
    }
  }
  // A copy would close the same descriptor a second time.
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  bool ok() const { return cd_ != Invalid(); }

  // The converted text, or nothing when iconv rejects the input.
  std::optional<std::string> Convert(std::string_view text) {
    std::string in(text);
    // Each call converts a single byte or a single character, so 16 output bytes are plenty. If
    // iconv runs out of room it returns -1, and the input reads as rejected.
    std::array<char, 16> out{};
    // The input is copied because iconv takes a non-const char** for its input pointer.
    char* in_ptr = in.data();
    std::size_t in_left = in.size();
    char* out_ptr = out.data();
    std::size_t out_left = out.size();
    if (iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) {
      // Calling iconv with all null pointers resets the descriptor's state, so a rejected input
      // does not affect the next call.
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      return std::nullopt;
    }
    // out_ptr has moved past the bytes written, so this range is exactly the converted text.
    return std::string(out.data(), out_ptr);
  }

 private:
  // The error value of iconv_open, built through intptr_t because iconv_t is a pointer type.
  static iconv_t Invalid() { return reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1)); }

  iconv_t cd_;
};

// Encodes one code point by the UTF-8 length rules: one byte below 0x80, two below 0x800, three
// below 0x10000, four otherwise. For example, U+015F becomes 0xC5 0x9F, since 0x15F>>6 = 5 and
// 0x15F&0x3F = 0x1F. Surrogates are not rejected here, so the caller skips them.
std::string ToUtf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

TEST(Cp1254Test, DecodesEveryByteAsIconvDoes) {
  Iconv reference("UTF-8", "CP1254");
  ASSERT_TRUE(reference.ok()) << "glibc has no CP1254 converter";
  // All 256 byte values; a byte that iconv cannot map must decode to '?'.
  for (unsigned value = 0; value < 256; ++value) {
    const std::string byte(1, static_cast<char>(value));
    EXPECT_EQ(Cp1254ToUtf8(byte), reference.Convert(byte).value_or("?"))
        << "byte 0x" << std::hex << value;
  }
}

// Covers every Unicode scalar value, so a character that wrongly gains a byte
// is caught as well as one that loses or swaps its byte.
TEST(Cp1254Test, EncodesEveryUnicodeCharacterAsIconvDoes) {
  Iconv reference("CP1254", "UTF-8");
  ASSERT_TRUE(reference.ok()) << "glibc has no CP1254 converter";
  // ASSERT rather than EXPECT, so that over a million checks stop at the first mismatch instead of
  // flooding the log.
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    // Surrogates are not scalar values, and ToUtf8 would turn them into malformed UTF-8.
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    // glibc drops the language tag characters instead of rejecting them.
    const bool tag = c >= 0xE0000 && c <= 0xE007F;
    if (surrogate || tag) {
      continue;
    }
    const std::string utf8 = ToUtf8(c);
    ASSERT_EQ(Utf8ToCp1254(utf8), reference.Convert(utf8).value_or("?"))
        << "U+" << std::hex << static_cast<std::uint32_t>(c);
  }
}

TEST(Cp1254Test, TurkishLettersAreOneByteEachBothWays) {
  const std::string utf8 = "ş ğ ı İ Ş Ğ ç ö ü";
  const std::string cp1254 = "\xFE \xF0 \xFD \xDD \xDE \xD0 \xE7 \xF6 \xFC";
  EXPECT_EQ(Utf8ToCp1254(utf8), cp1254);
  EXPECT_EQ(Cp1254ToUtf8(cp1254), utf8);
  EXPECT_EQ(Utf8ToCp1254("Türksat 4A"), "T\xFCrksat 4A");
}

TEST(Cp1254Test, CharacterOutsideTheCodePageBecomesOneQuestionMark) {
  EXPECT_EQ(Utf8ToCp1254("ж"), "?");
  EXPECT_EQ(Utf8ToCp1254("中"), "?");
  EXPECT_EQ(Utf8ToCp1254("😀"), "?");
  // Each unmappable character becomes one '?' whatever its UTF-8 length, and the mappable letter
  // after them is still converted.
  EXPECT_EQ(Utf8ToCp1254("aжb中ş"), "a?b?\xFE");
  // Inside the page although outside Latin-1.
  EXPECT_EQ(Utf8ToCp1254("€"), "\x80");
}

TEST(Cp1254Test, EachByteOfMalformedUtf8BecomesOneQuestionMark) {
  struct Case {
    const char* what;
    std::string_view utf8;
    std::string_view cp1254;
  };
  // In every case each byte of the bad sequence gives one '?'. For example, in C3 C3 A7 the first
  // C3 has no continuation and becomes '?', then C3 A7 is ç.
  const Case cases[] = {
      {"truncated at the end", "a\xE2\x82", "a??"},
      {"truncated before ASCII", "\xE2\x82z", "??z"},
      {"truncated before a valid character", "\xC3\xC3\xA7", "?\xE7"},
      {"stray continuation byte", "a\x80z", "a?z"},
      {"overlong two-byte slash", "\xC0\xAF", "??"},
      {"overlong three-byte slash", "\xE0\x80\xAF", "???"},
      {"overlong four-byte euro sign", "\xF0\x82\x82\xAC", "????"},
      {"surrogate code point", "\xED\xA0\x80", "???"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "????"},
      {"byte never used in UTF-8", "\xFF", "?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToCp1254(c.utf8), c.cp1254) << c.what;
    // Utf8Length must count malformed bytes the same way the encoder replaces them, so the two
    // agree on where characters are.
    EXPECT_EQ(Utf8Length(c.utf8), c.cp1254.size()) << c.what;
  }
}

TEST(Utf8Test, LengthCountsCharactersNotBytes) {
  EXPECT_EQ(Utf8Length(""), 0u);
  EXPECT_EQ(Utf8Length("Hor"), 3u);
  // The Turkish letters take two bytes each in UTF-8 but count as one character each.
  EXPECT_EQ(Utf8Length("Türkşat ığ"), 10u);
  EXPECT_EQ(Utf8Length("€中😀"), 3u);
}

TEST(Utf8Test, PrefixNeverSplitsACharacter) {
  struct Case {
    std::string_view utf8;
    std::size_t max_chars;
    std::string_view prefix;
  };
  // max_chars counts characters: a中😀 is three characters of 1, 3 and 4 bytes. In malformed input
  // each stray byte counts as one, so a, E2, 82, z are four characters and a limit of 2 ends after
  // E2.
  const Case cases[] = {
      {"Türksat", 2, "Tü"},       {"şşş", 1, "ş"},
      {"a中😀b", 3, "a中😀"},       {"abc", 0, ""},
      {"abc", 10, "abc"},         {"", 5, ""},
      {"a\xE2\x82z", 2, "a\xE2"}, {"a\xE2\x82z", 4, "a\xE2\x82z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8Prefix(c.utf8, c.max_chars), c.prefix) << c.utf8 << " / " << c.max_chars;
  }
}

}  // namespace
}  // namespace vornalite::db
