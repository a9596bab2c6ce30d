/*
 * Checks the text forms of the serial port settings: each enumeration value to text and back,
 * yes/no flags, and single characters written as themselves or as '#' and a decimal code. Round
 * trips walk each enumeration by number, while the other tests pin exact texts and the fallbacks
 * for unknown text.
 */
#include "serial/com_text_forms.h"

#include <gtest/gtest.h>

#include <string>

namespace vornalite::serial {
namespace {

// Every value reads back as itself from its own text, in any letter case, so
// the text tables line up with the enumerations.
template <class Enum, class Parse>
void ExpectRoundTrip(int count, Parse parse) {
  // Casting 0 to count-1 assumes each enumeration numbers its values from 0 without gaps; a wrong
  // count skips values or tests one out of range.
  for (int i = 0; i < count; ++i) {
    const auto value = static_cast<Enum>(i);
    const std::string text(ToText(value));
    EXPECT_FALSE(text.empty()) << i;
    EXPECT_EQ(parse(text), value) << text;
    std::string upper = text;
    for (char& c : upper) {
      c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    EXPECT_EQ(parse(upper), value) << upper;
  }
}

TEST(TextFormsTest, EveryValueReadsBackFromItsText) {
  ExpectRoundTrip<TBaudRate>(16, ParseBaudRate);
  ExpectRoundTrip<TStopBits>(3, ParseStopBits);
  ExpectRoundTrip<TDataBits>(4, ParseDataBits);
  ExpectRoundTrip<TParityBits>(5, ParseParityBits);
  ExpectRoundTrip<TFlowControl>(4, ParseFlowControl);
  ExpectRoundTrip<TDTRFlowControl>(3, ParseDTRFlowControl);
  ExpectRoundTrip<TRTSFlowControl>(4, ParseRTSFlowControl);
}

TEST(TextFormsTest, WritesTheStoredTexts) {
  EXPECT_EQ(ToText(TBaudRate::brCustom), "Custom");
  EXPECT_EQ(ToText(TBaudRate::br9600), "9600");
  EXPECT_EQ(ToText(TBaudRate::br256000), "256000");
  EXPECT_EQ(ToText(TStopBits::sbOne5StopBits), "1.5");
  EXPECT_EQ(ToText(TDataBits::dbEight), "8");
  EXPECT_EQ(ToText(TParityBits::prNone), "None");
  EXPECT_EQ(ToText(TFlowControl::fcNone), "None");
  EXPECT_EQ(ToText(TDTRFlowControl::dtrHandshake), "Handshake");
  EXPECT_EQ(ToText(TRTSFlowControl::rtsToggle), "Toggle");
  EXPECT_EQ(BoolToText(true), "Yes");
  EXPECT_EQ(BoolToText(false), "No");
}

// Text is matched whole and without trimming, so "9600 " and unlisted rates such as 31250 fall
// back to br9600. Each parser has its own fallback, such as fcCustom for flow control and
// rtsDisable for RTS.
TEST(TextFormsTest, TextThatNamesNoValueReadsAsTheFallback) {
  EXPECT_EQ(ParseBaudRate("115200"), TBaudRate::br115200);
  EXPECT_EQ(ParseBaudRate("custom"), TBaudRate::brCustom);
  EXPECT_EQ(ParseBaudRate("9600 "), TBaudRate::br9600);
  EXPECT_EQ(ParseBaudRate("57.6k"), TBaudRate::br9600);
  EXPECT_EQ(ParseBaudRate("31250"), TBaudRate::br9600);
  EXPECT_EQ(ParseBaudRate(""), TBaudRate::br9600);
  EXPECT_EQ(ParseStopBits("1,5"), TStopBits::sbOneStopBit);
  EXPECT_EQ(ParseDataBits("9"), TDataBits::dbEight);
  EXPECT_EQ(ParseParityBits("nothing"), TParityBits::prNone);
  EXPECT_EQ(ParseFlowControl("HARDWARE"), TFlowControl::fcHardware);
  EXPECT_EQ(ParseFlowControl(""), TFlowControl::fcCustom);
  EXPECT_EQ(ParseFlowControl("RTS/CTS"), TFlowControl::fcCustom);
  EXPECT_EQ(ParseDTRFlowControl("Toggle"), TDTRFlowControl::dtrDisable);
  EXPECT_EQ(ParseRTSFlowControl("on"), TRTSFlowControl::rtsDisable);
}

TEST(TextFormsTest, OnlyYesInAnyCaseReadsAsTrue) {
  EXPECT_TRUE(ParseBool("Yes"));
  EXPECT_TRUE(ParseBool("yes"));
  EXPECT_TRUE(ParseBool("YES"));
  EXPECT_FALSE(ParseBool("true"));
  EXPECT_FALSE(ParseBool("1"));
  EXPECT_FALSE(ParseBool("Yes "));
  EXPECT_FALSE(ParseBool(""));
}

// Codes from '!' to 0x7F stay themselves. The space, control codes and codes such as 200 become
// '#' and the code, counted unsigned, so never a negative number.
TEST(CharTextTest, PrintableCodesAreThemselvesOthersAreHashAndCode) {
  EXPECT_EQ(CharToText('\0'), "#0");
  EXPECT_EQ(CharToText(' '), "#32");
  EXPECT_EQ(CharToText('!'), "!");
  EXPECT_EQ(CharToText('A'), "A");
  EXPECT_EQ(CharToText('\x7f'), "\x7f");
  EXPECT_EQ(CharToText('\x11'), "#17");
  EXPECT_EQ(CharToText(static_cast<char>(200)), "#200");
  EXPECT_EQ(CharToText(static_cast<char>(255)), "#255");
}

TEST(CharTextTest, ReadsHashCodesAndFirstCharacters) {
  struct Case {
    const char* text;
    int code;
  };
  // After '#' a number in the 32-bit signed range keeps only its low byte: 300 gives 300 - 256 =
  // 44, and both -1 and 2147483647 give 255. Numbers past that range, blanks, hex or no digits
  // give 0, and other text gives its first character.
  const Case cases[] = {
      {"", 0},
      {"#13", 13},
      {"#", '#'},
      {"#A", 0},
      {"#300", 44},
      {"AB", 'A'},
      {"x#5", 'x'},
      {"#-1", 255},
      {"#+5", 5},
      {"# 5", 0},
      {"#5 ", 0},
      {"#0x41", 0},
      {"#99999999999", 0},
      {"#200", 200},
      {"#2147483647", 255},
      {"#2147483648", 0},
      {"#-2147483647", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<unsigned char>(ParseChar(c.text)), c.code) << '"' << c.text << '"';
  }
}

// All 256 codes are covered, so both sides of every plain-versus-coded boundary read back.
TEST(CharTextTest, EveryCharacterReadsBackFromItsText) {
  for (int code = 0; code < 256; ++code) {
    const char c = static_cast<char>(code);
    EXPECT_EQ(ParseChar(CharToText(c)), c) << code;
  }
}

}  // namespace
}  // namespace vornalite::serial
