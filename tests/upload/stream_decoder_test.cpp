// The device's view of the stream, checked against the encoder.
#include "upload/stream_decoder.h"

#include <gtest/gtest.h>

#include "db/codepage.h"
#include "upload/stream.h"

namespace vornalite::upload {
namespace {

// Joins units into one byte stream, as the line would carry them.
std::vector<std::uint8_t> Concat(std::initializer_list<Unit> units) {
  std::vector<std::uint8_t> out;
  for (const Unit& u : units)
    out.insert(out.end(), u.begin(), u.end());
  return out;
}

// Names given in Windows-1254 come back as UTF-8 without their padding spaces. A 16-byte name
// survives whole. 70000 comes back as its low 16 bits, 4464, and -1 comes back as 65535.
TEST(StreamDecoderTest, DecodesWhatTheEncoderWrites) {
  const auto stream =
      Concat({UploadPreamble, EncodeSatelliteNameRecord(db::Utf8ToCp1254("Türksat 42°E")),
              EncodeSatelliteNameRecord("SIXTEEN CHARS 16"),
              EncodeTransponderRecord(db::Utf8ToCp1254("Şov TV"), "Hor", 11096, 30000),
              EncodeTransponderRecord("", "Ver", 70000, -1)});
  StreamDecoder decoder;
  const auto units = decoder.Feed(stream);
  ASSERT_EQ(units.size(), 5u);
  EXPECT_EQ(units[0].kind, UnitKind::ukPreamble);
  EXPECT_EQ(units[1].kind, UnitKind::ukSatellite);
  EXPECT_EQ(units[1].name, "Türksat 42°E");
  EXPECT_EQ(units[2].name, "SIXTEEN CHARS 16");
  EXPECT_EQ(units[3].kind, UnitKind::ukTransponder);
  EXPECT_EQ(units[3].name, "Şov TV");
  EXPECT_TRUE(units[3].horizontal);
  EXPECT_EQ(units[3].frequency, 11096);
  EXPECT_EQ(units[3].symbolrate, 30000);
  EXPECT_EQ(units[4].name, "");
  EXPECT_FALSE(units[4].horizontal);
  EXPECT_EQ(units[4].frequency, 70000 % 65536);
  EXPECT_EQ(units[4].symbolrate, 65535);
  for (const auto& unit : units)
    EXPECT_EQ(unit.problem, "") << unit.name;
}

// Feeding one byte at a time shows the decoder holds an unfinished unit between calls and returns
// it once its last byte arrives.
TEST(StreamDecoderTest, UnitsSplitAcrossReadsAreReassembled) {
  const auto stream = Concat({UploadPreamble, EncodeSatelliteNameRecord("Sat A")});
  StreamDecoder decoder;
  std::vector<DecodedUnit> units;
  for (std::uint8_t byte : stream) {
    for (auto& unit : decoder.Feed(std::span(&byte, 1)))
      units.push_back(std::move(unit));
  }
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(units[1].name, "Sat A");
}

// The three stray bytes come back as one garbage unit holding them. The late satellite name is
// still returned, with a problem set.
TEST(StreamDecoderTest, NoiseBeforeThePreambleAndBrokenFramingAreReported) {
  std::vector<std::uint8_t> stream = {'x', 'y', 'z'};
  const auto body = Concat({UploadPreamble, EncodeTransponderRecord("T", "Hor", 1, 2),
                            EncodeSatelliteNameRecord("Late")});
  stream.insert(stream.end(), body.begin(), body.end());
  stream.push_back(0x42);  // a unit cut short
  StreamDecoder decoder;
  auto units = decoder.Feed(stream);
  ASSERT_EQ(units.size(), 4u);
  EXPECT_EQ(units[0].kind, UnitKind::ukGarbage);
  EXPECT_EQ(units[0].bytes.size(), 3u);
  EXPECT_EQ(units[1].kind, UnitKind::ukPreamble);
  EXPECT_EQ(units[3].problem, "satellite name after the transponders");
  // The trailing 0x42 stays buffered until Flush reports it as an incomplete unit.
  units = decoder.Flush();
  ASSERT_EQ(units.size(), 1u);
  EXPECT_EQ(units[0].problem, "incomplete unit of 1 bytes");

  // Byte 10 is the polarisation flag, right after the 10-byte name.
  Unit bad_flag = EncodeTransponderRecord("T", "Hor", 1, 2);
  bad_flag[10] = 0x07;
  units = decoder.Feed(bad_flag);
  ASSERT_EQ(units.size(), 1u);
  EXPECT_EQ(units[0].problem, "polarisation flag 07 is neither 00 nor 01");
}

// Without the second preamble, a satellite after a transponder would be reported as out of order.
// Here it decodes with no problem.
TEST(StreamDecoderTest, ANewPreambleStartsANewUpload) {
  StreamDecoder decoder;
  decoder.Feed(Concat({UploadPreamble, EncodeTransponderRecord("T", "", 1, 2)}));
  const auto units = decoder.Feed(Concat({UploadPreamble, EncodeSatelliteNameRecord("S")}));
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(units[0].kind, UnitKind::ukPreamble);
  EXPECT_EQ(units[1].problem, "");
}

}  // namespace
}  // namespace vornalite::upload
