/*
 * Pins the byte layout of every unit the encoders write. The fixed preamble comes first. A
 * satellite record is a 16-byte name padded with spaces. A transponder record is a 10-byte name, a
 * polarisation flag, frequency and symbol rate as little-endian 16-bit values, and a closing zero
 * byte. Expectations are hex dumps read by Hex, with Repeat supplying runs of padding.
 */
#include "upload/stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "db/codepage.h"

namespace vornalite::upload {
namespace {

// "41 42 ..." as a unit, so that expectations read like a dump of the line.
Unit Hex(const std::string& text) {
  // Bytes past the unit's size are not stored, but count keeps going. An over-long dump then fails
  // the check below instead of being silently cut. Each value is cut to its low 8 bits.
  Unit unit{};
  std::istringstream in(text);
  std::size_t count = 0;
  unsigned value = 0;
  while (in >> std::hex >> value) {
    if (count < unit.size()) {
      unit[count] = static_cast<std::uint8_t>(value);
    }
    ++count;
  }
  // A dump with too few or too many bytes fails here.
  EXPECT_EQ(count, kUnitSize) << "malformed expectation: " << text;
  return unit;
}

// Each copy is preceded by a space, so the result can follow another dump directly: Repeat("20",
// 2) gives " 20 20".
std::string Repeat(std::string_view hex_byte, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) {
    out += ' ';
    out += hex_byte;
  }
  return out;
}

// Thirteen 0x55 bytes and then 5A 52 56 also read as plain ASCII text, which the second check
// confirms.
TEST(UploadPreambleTest, IsThirteenUsFollowedByZrv) {
  EXPECT_EQ(UploadPreamble, Hex(Repeat("55", 13) + " 5A 52 56"));
  EXPECT_EQ(std::string(UploadPreamble.begin(), UploadPreamble.end()), "UUUUUUUUUUUUUZRV");
}

// An 18-character name keeps its first 16 bytes. "Türkşat" in Windows-1254 is 7 bytes (ü → FC, ş →
// FE), so 9 spaces follow.
TEST(SatelliteNameRecordTest, NameIsCutToSixteenBytesAndPaddedWithSpaces) {
  struct Case {
    std::string name;
    std::string hex;
  };
  const Case cases[] = {
      {"Sat A", "53 61 74 20 41" + Repeat("20", 11)},
      {"", Repeat("20", 16)},
      {"ABCDEFGHIJKLMNOP", "41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50"},
      {"ABCDEFGHIJKLMNOPQR", "41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50"},
      {db::Utf8ToCp1254("Türkşat"), "54 FC 72 6B FE 61 74" + Repeat("20", 9)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeSatelliteNameRecord(c.name), Hex(c.hex)) << '"' << c.name << '"';
  }
}

// Worked numbers: 13000 = 0x32C8 gives C8 32; 45000 = 0xAFC8 gives C8 AF; 10000 = 0x2710 gives 10
// 27; 1000 = 0x03E8 gives E8 03. Byte 10 is 01 for "Hor" and 00 for "Ver".
TEST(TransponderRecordTest, MatchesGoldenBytes) {
  EXPECT_EQ(EncodeTransponderRecord("ABCD", "Hor", 13000, 45000),
            Hex("41 42 43 44 20 20 20 20 20 20 01 C8 32 C8 AF 00"));
  EXPECT_EQ(EncodeTransponderRecord("ABCD", "Ver", 10000, 1000),
            Hex("41 42 43 44 20 20 20 20 20 20 00 10 27 E8 03 00"));
}

// The tail after the name field must stay put whatever the name's length.
TEST(TransponderRecordTest, NameIsCutToTenBytesAndPaddedWithSpaces) {
  // Flag 01, then 13000 and 45000 little-endian, then the closing zero byte.
  const std::string tail = " 01 C8 32 C8 AF 00";
  struct Case {
    std::string name;
    std::string hex;
  };
  const Case cases[] = {
      {"", Repeat("20", 10) + tail},
      {"ABCDEFGHIJ", "41 42 43 44 45 46 47 48 49 4A" + tail},
      {"ABCDEFGHIJK", "41 42 43 44 45 46 47 48 49 4A" + tail},
      {"ABCDEFGHIJKL", "41 42 43 44 45 46 47 48 49 4A" + tail},
      {db::Utf8ToCp1254("ŞĞİığüşöçı"), "DE D0 DD FD F0 FC FE F6 E7 FD" + tail},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeTransponderRecord(c.name, "Hor", 13000, 45000), Hex(c.hex))
        << '"' << c.name << '"';
  }
}

// The match is exact and case-sensitive. "hor", "HOR", "Ho" and "Hor " with a trailing space all
// give 00.
TEST(TransponderRecordTest, OnlyExactlyHorSetsThePolarisationFlag) {
  const struct {
    std::string_view polarisation;
    std::string flag;
  } cases[] = {
      {"Hor", "01"}, {"Ver", "00"}, {"hor", "00"},  {"HOR", "00"},
      {"", "00"},    {"Ho", "00"},  {"Hor ", "00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeTransponderRecord("ABCD", c.polarisation, 0, 0),
              Hex("41 42 43 44" + Repeat("20", 6) + " " + c.flag + " 00 00 00 00 00"))
        << '"' << c.polarisation << '"';
  }
}

// Only the low 16 bits are kept: 70000 = 0x11170 gives 70 11, -1 gives FF FF, INT32_MAX gives FF
// FF and INT32_MIN gives 00 00. Each value is tried as the frequency and as the symbol rate.
TEST(TransponderRecordTest, NumbersKeepTheirLow16BitsLittleEndian) {
  const struct {
    std::int32_t value;
    std::string hex;
  } cases[] = {
      {0, "00 00"},         {65535, "FF FF"},     {65536, "00 00"},
      {70000, "70 11"},     {-1, "FF FF"},        {-65536, "00 00"},
      {INT32_MAX, "FF FF"}, {INT32_MIN, "00 00"}, {0x1234, "34 12"},
  };
  // The 4-byte name, 6 spaces, and flag 00 for "Ver".
  const std::string head = "41 42 43 44" + Repeat("20", 6) + " 00";
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeTransponderRecord("ABCD", "Ver", c.value, 0),
              Hex(head + " " + c.hex + " 00 00 00"))
        << "frequency " << c.value;
    EXPECT_EQ(EncodeTransponderRecord("ABCD", "Ver", 0, c.value),
              Hex(head + " 00 00 " + c.hex + " 00"))
        << "symbol rate " << c.value;
  }
}

}  // namespace
}  // namespace vornalite::upload
