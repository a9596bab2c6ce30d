// libFuzzer target: arbitrary bytes on the line to the receiver stand-in, cut
// into reads of varying size. The decoder must account for every byte once,
// in order, frame units of exactly 16 bytes, and find the same units however
// the bytes arrive.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "scratch_dir.h"
#include "upload/stream_decoder.h"

namespace {

using vornalite::fuzz::Finding;
using vornalite::upload::DecodedUnit;
using vornalite::upload::StreamDecoder;
using vornalite::upload::UnitKind;

constexpr std::size_t kUnit = 16;
constexpr std::string_view kHeader = "UUUUUUUUUUUUUZRV";

void Append(std::vector<DecodedUnit>& to, std::vector<DecodedUnit> units) {
  for (DecodedUnit& unit : units)
    to.push_back(std::move(unit));
}

void CheckUnit(const DecodedUnit& unit) {
  if (unit.kind == UnitKind::ukGarbage) {
    if (unit.bytes.empty())
      Finding("an empty garbage unit");
    return;
  }
  if (unit.bytes.size() != kUnit)
    Finding("a framed unit is not 16 bytes long");
  switch (unit.kind) {
    case UnitKind::ukPreamble:
      if (!std::equal(unit.bytes.begin(), unit.bytes.end(), kHeader.begin()))
        Finding("a preamble that is not the header");
      break;
    case UnitKind::ukTransponder:
      if (unit.bytes[15] != 0x00)
        Finding("a transponder unit that does not end in 00");
      if (unit.frequency != (unit.bytes[11] | unit.bytes[12] << 8) ||
          unit.symbolrate != (unit.bytes[13] | unit.bytes[14] << 8))
        Finding("a transponder's numbers are not its bytes");
      if (unit.horizontal != (unit.bytes[10] == 0x01) ||
          unit.problem.empty() != (unit.bytes[10] <= 0x01))
        Finding("a transponder's polarisation flag is misread");
      break;
    case UnitKind::ukSatellite:
      if (unit.bytes[15] == 0x00)
        Finding("a satellite unit that ends in 00");
      break;
    case UnitKind::ukGarbage:
      break;
  }
  // Windows-1254 in UTF-8 takes at most three bytes a character.
  if (unit.name.size() > 3 * kUnit || (!unit.name.empty() && unit.name.back() == ' '))
    Finding("a decoded name longer than its unit or with trailing spaces");
}

std::vector<DecodedUnit> Framed(const std::vector<DecodedUnit>& units) {
  std::vector<DecodedUnit> framed;
  for (const DecodedUnit& unit : units)
    if (unit.kind != UnitKind::ukGarbage)
      framed.push_back(unit);
  return framed;
}

bool SameUnits(const std::vector<DecodedUnit>& a, const std::vector<DecodedUnit>& b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].kind != b[i].kind || a[i].bytes != b[i].bytes || a[i].name != b[i].name ||
        a[i].problem != b[i].problem)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  // The first byte picks the sizes of the reads: 1 to 32 bytes, each read
  // one byte longer than the one before, wrapping, so that units and the
  // header straddle reads at every offset.
  const std::size_t first_read = std::size_t{data[0]} % 32 + 1;
  const std::span<const std::uint8_t> line(data + 1, size - 1);

  StreamDecoder pieces;
  std::vector<DecodedUnit> units;
  std::size_t read = first_read;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t length = std::min(read, line.size() - at);
    Append(units, pieces.Feed(line.subspan(at, length)));
    at += length;
    read = read % 32 + 1;
  }
  Append(units, pieces.Flush());
  if (!pieces.Flush().empty())
    Finding("a second flush still reports bytes");

  // Every byte once, in order: the units put together are the line.
  std::vector<std::uint8_t> joined;
  std::size_t framed = 0;
  for (const DecodedUnit& unit : units) {
    CheckUnit(unit);
    joined.insert(joined.end(), unit.bytes.begin(), unit.bytes.end());
    framed += unit.kind == UnitKind::ukGarbage ? 0 : 1;
  }
  if (!std::equal(joined.begin(), joined.end(), line.begin(), line.end()))
    Finding("the decoded units are not the bytes received");
  if (framed > line.size() / kUnit)
    Finding("more units than the bytes hold");
  if (framed > 0 && units[0].kind != UnitKind::ukGarbage && units[0].kind != UnitKind::ukPreamble)
    Finding("a unit before the preamble");

  // The reads must not matter: all at once gives the same units.
  StreamDecoder whole;
  std::vector<DecodedUnit> at_once = whole.Feed(line);
  Append(at_once, whole.Flush());
  if (!SameUnits(Framed(units), Framed(at_once)))
    Finding("the units depend on how the bytes arrive");
  return 0;
}
