/*
 * Converts the port's enumerated settings, booleans and characters to and from their stored text
 * forms. Each enum has a table of texts indexed by its ordinal. TextOf looks a value up by
 * position and ValueOf searches the table for a text, so each table's order must match its enum's
 * ordinal order. Parsing never fails: unmatched text maps to a fixed fallback. ParseDecimal serves
 * the numeric form of characters.
 */
#include "serial/com_text_forms.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

namespace vornalite::serial {
namespace {

// Index 0 is "Custom", so brCustom has ordinal 0 and each listed rate sits at its enum ordinal.
constexpr std::array<std::string_view, 16> kBaudRateTexts = {
    "Custom", "110",   "300",   "600",   "1200",  "2400",   "4800",   "9600",
    "14400",  "19200", "38400", "56000", "57600", "115200", "128000", "256000"};
constexpr std::array<std::string_view, 3> kStopBitsTexts = {"1", "1.5", "2"};
constexpr std::array<std::string_view, 4> kDataBitsTexts = {"5", "6", "7", "8"};
constexpr std::array<std::string_view, 5> kParityTexts = {"None", "Odd", "Even", "Mark", "Space"};
constexpr std::array<std::string_view, 4> kFlowControlTexts = {"Hardware", "Software", "None",
                                                               "Custom"};
constexpr std::array<std::string_view, 3> kDTRTexts = {"Disable", "Enable", "Handshake"};
constexpr std::array<std::string_view, 4> kRTSTexts = {"Disable", "Enable", "Handshake", "Toggle"};

// Lowers only A to Z, so comparisons do not depend on the locale, and every other byte, non-ASCII
// ones included, must match exactly.
char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) {
      return false;
    }
  }
  return true;
}

template <class Enum, std::size_t N>
std::string_view TextOf(Enum value, const std::array<std::string_view, N>& texts) {
  const auto index = static_cast<std::size_t>(value);
  // An ordinal past the table gives empty text rather than an out-of-bounds read; stored, that
  // text reads back as the type's fallback.
  return index < N ? texts[index] : std::string_view{};
}

template <class Enum, std::size_t N>
Enum ValueOf(std::string_view text, const std::array<std::string_view, N>& texts, Enum fallback) {
  for (std::size_t i = 0; i < N; ++i) {
    // The first match in table order wins: "custom", "CUSTOM" and "Custom" all give baud ordinal
    // 0.
    if (EqualsIgnoringAsciiCase(text, texts[i])) {
      return static_cast<Enum>(i);
    }
  }
  return fallback;
}

// A whole text of an optional sign and decimal digits that fits 32 bits.
std::optional<std::int32_t> ParseDecimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) {
    return std::nullopt;
  }
  std::int64_t magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    magnitude = magnitude * 10 + (c - '0');
    // The bound allows 2147483648 so that "-2147483648" parses. Because it is checked after every
    // digit, a long run of digits stops long before int64 could overflow.
    if (magnitude > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) {
      return std::nullopt;
    }
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  // Rejects the one positive value the bound above lets through, as in "+2147483648".
  if (value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::string_view ToText(TBaudRate value) {
  return TextOf(value, kBaudRateTexts);
}
std::string_view ToText(TStopBits value) {
  return TextOf(value, kStopBitsTexts);
}
std::string_view ToText(TDataBits value) {
  return TextOf(value, kDataBitsTexts);
}
std::string_view ToText(TParityBits value) {
  return TextOf(value, kParityTexts);
}
std::string_view ToText(TFlowControl value) {
  return TextOf(value, kFlowControlTexts);
}
std::string_view ToText(TDTRFlowControl value) {
  return TextOf(value, kDTRTexts);
}
std::string_view ToText(TRTSFlowControl value) {
  return TextOf(value, kRTSTexts);
}

TBaudRate ParseBaudRate(std::string_view text) {
  return ValueOf(text, kBaudRateTexts, TBaudRate::br9600);
}
TStopBits ParseStopBits(std::string_view text) {
  return ValueOf(text, kStopBitsTexts, TStopBits::sbOneStopBit);
}
TDataBits ParseDataBits(std::string_view text) {
  return ValueOf(text, kDataBitsTexts, TDataBits::dbEight);
}
TParityBits ParseParityBits(std::string_view text) {
  return ValueOf(text, kParityTexts, TParityBits::prNone);
}
TFlowControl ParseFlowControl(std::string_view text) {
  return ValueOf(text, kFlowControlTexts, TFlowControl::fcCustom);
}
TDTRFlowControl ParseDTRFlowControl(std::string_view text) {
  return ValueOf(text, kDTRTexts, TDTRFlowControl::dtrDisable);
}
TRTSFlowControl ParseRTSFlowControl(std::string_view text) {
  return ValueOf(text, kRTSTexts, TRTSFlowControl::rtsDisable);
}

std::string_view BoolToText(bool value) {
  return value ? "Yes" : "No";
}

bool ParseBool(std::string_view text) {
  // "true", "1" and empty text all read as false.
  return EqualsIgnoringAsciiCase(text, "Yes");
}

std::string CharToText(char value) {
  // The byte is made unsigned first, so a byte above 127 is written as its code from 0 to 255,
  // never as a negative number.
  const auto code = static_cast<unsigned char>(value);
  // Space (32) is therefore written as "#32", and byte 200 as "#200".
  if (code >= 33 && code <= 127) {
    return std::string(1, value);
  }
  // Appended rather than "#" + std::to_string(...): GCC 12 at -O3 reports a
  // false -Wrestrict overlap in the operator+ form and fails Release builds.
  std::string text = "#";
  text += std::to_string(code);
  return text;
}

char ParseChar(std::string_view text) {
  if (text.empty()) {
    return '\0';
  }
  if (text.front() != '#' || text.size() == 1) {
    // "AB" reads as 'A', and the rest of the text is dropped.
    return text.front();
  }
  const std::optional<std::int32_t> code = ParseDecimal(text.substr(1));
  if (!code) {
    return '\0';
  }
  // Only the low 8 bits are kept: "#321" gives 65, and "#-1" gives 255.
  return static_cast<char>(static_cast<unsigned char>(static_cast<std::uint32_t>(*code) & 0xFFu));
}

}  // namespace vornalite::serial
