#include "db/codepage.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace vornalite::db {
namespace {

constexpr char16_t kUndefined = 0;

// Unicode value of each byte from 0x80 on; the bytes below are ASCII. The
// encoder is derived from this table, so the two directions cannot disagree.
// clang-format off
constexpr std::array<char16_t, 128> kHighHalf = {
    // 0x80
    0x20AC, kUndefined, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, kUndefined, kUndefined, kUndefined,
    // 0x90
    kUndefined, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, kUndefined, kUndefined, 0x0178,
    // 0xA0
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    // 0xB0
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    // 0xC0
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    // 0xD0
    0x011E, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x0130, 0x015E, 0x00DF,
    // 0xE0
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    // 0xF0
    0x011F, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0131, 0x015F, 0x00FF,
};
// clang-format on

struct Mapping {
  char16_t code_point;
  std::uint8_t byte;
};

constexpr std::size_t kDefinedCount = static_cast<std::size_t>(
    std::count_if(kHighHalf.begin(), kHighHalf.end(), [](char16_t c) { return c != kUndefined; }));

// The non-ASCII characters sorted by code point, for a binary search.
constexpr std::array<Mapping, kDefinedCount> kEncodeTable = [] {
  std::array<Mapping, kDefinedCount> table{};
  std::size_t next = 0;
  for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
    if (kHighHalf[i] != kUndefined) {
      table[next++] = {kHighHalf[i], static_cast<std::uint8_t>(0x80 + i)};
    }
  }
  std::sort(table.begin(), table.end(),
            [](const Mapping& a, const Mapping& b) { return a.code_point < b.code_point; });
  return table;
}();

constexpr char kReplacement = '?';

// Marks a byte that starts no well-formed character; no code point has it.
constexpr std::uint32_t kMalformed = 0xFFFFFFFF;

struct Decoded {
  std::uint32_t code_point;
  std::size_t length;
};

// Decodes the character at the front of a non-empty text. A byte that does not
// start a complete, shortest-form, non-surrogate sequence decodes alone as
// kMalformed, so each byte of a broken sequence gets its own replacement and a
// valid character right after a truncated one is not swallowed.
Decoded DecodeFront(std::string_view utf8) {
  const auto lead = static_cast<unsigned char>(utf8[0]);
  if (lead < 0x80) {
    return {lead, 1};
  }
  std::size_t length = 0;
  std::uint32_t code_point = 0;
  // Range of the second byte; narrower than 80-BF where a wider range would
  // admit overlong forms, surrogates or values past U+10FFFF.
  unsigned low = 0x80;
  unsigned high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0Fu;
    if (lead == 0xE0) {
      low = 0xA0;
    } else if (lead == 0xED) {
      high = 0x9F;
    }
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07u;
    if (lead == 0xF0) {
      low = 0x90;
    } else if (lead == 0xF4) {
      high = 0x8F;
    }
  } else {
    return {kMalformed, 1};
  }
  if (utf8.size() < length) {
    return {kMalformed, 1};
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < low || byte > high) {
      return {kMalformed, 1};
    }
    code_point = (code_point << 6) | (byte & 0x3Fu);
    low = 0x80;
    high = 0xBF;
  }
  return {code_point, length};
}

char EncodeCodePoint(std::uint32_t code_point) {
  if (code_point < 0x80) {
    return static_cast<char>(code_point);
  }
  const auto* found = std::lower_bound(
      kEncodeTable.begin(), kEncodeTable.end(), code_point,
      [](const Mapping& entry, std::uint32_t value) { return entry.code_point < value; });
  if (found == kEncodeTable.end() || found->code_point != code_point) {
    return kReplacement;
  }
  return static_cast<char>(found->byte);
}

}  // namespace

std::string Utf8ToCp1254(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    const Decoded decoded = DecodeFront(utf8);
    out.push_back(EncodeCodePoint(decoded.code_point));
    utf8.remove_prefix(decoded.length);
  }
  return out;
}

std::string Cp1254ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out.push_back(c);
      continue;
    }
    const char16_t code_point = kHighHalf[byte - 0x80u];
    if (code_point == kUndefined) {
      out.push_back(kReplacement);
    } else {
      AppendUtf8(out, code_point);
    }
  }
  return out;
}

std::size_t Utf8Length(std::string_view utf8) {
  std::size_t count = 0;
  while (!utf8.empty()) {
    utf8.remove_prefix(DecodeFront(utf8).length);
    ++count;
  }
  return count;
}

std::size_t Utf8ValidLength(std::string_view utf8) {
  std::size_t end = 0;
  while (end < utf8.size()) {
    const Decoded decoded = DecodeFront(utf8.substr(end));
    if (decoded.code_point == kMalformed)
      break;
    end += decoded.length;
  }
  return end;
}

std::string_view Utf8Prefix(std::string_view utf8, std::size_t max_chars) {
  std::size_t end = 0;
  for (std::size_t chars = 0; chars < max_chars && end < utf8.size(); ++chars) {
    end += DecodeFront(utf8.substr(end)).length;
  }
  return utf8.substr(0, end);
}

void AppendUtf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
    return;
  }
  if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0u | (code_point >> 6u)));
  } else if (code_point < 0x10000) {
    out.push_back(static_cast<char>(0xE0u | (code_point >> 12u)));
    out.push_back(static_cast<char>(0x80u | ((code_point >> 6u) & 0x3Fu)));
  } else {
    out.push_back(static_cast<char>(0xF0u | (code_point >> 18u)));
    out.push_back(static_cast<char>(0x80u | ((code_point >> 12u) & 0x3Fu)));
    out.push_back(static_cast<char>(0x80u | ((code_point >> 6u) & 0x3Fu)));
  }
  out.push_back(static_cast<char>(0x80u | (code_point & 0x3Fu)));
}

}  // namespace vornalite::db
