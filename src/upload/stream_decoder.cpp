/*
 * Reassembles the 16-byte units of an upload stream the way the receiving device reads them. Feed
 * appends incoming bytes to pending_, skips and reports as garbage everything before the first
 * header, then cuts whole units and hands each to Decode, keeping any remainder for the next call.
 * Decode sorts a unit by a header match and then by its last byte. It uses transponders_started_
 * to flag a satellite name that arrives after transponders; a new preamble clears that flag. Flush
 * hands back whatever is left in pending_ as one garbage unit.
 */
#include "upload/stream_decoder.h"

#include <algorithm>
#include <cstdio>

#include "db/codepage.h"

namespace vornalite::upload {
namespace {

constexpr std::size_t kUnit = 16;
constexpr char kHeader[] = "UUUUUUUUUUUUUZRV";

bool IsHeaderAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  // Fewer than 16 bytes from at cannot hold the header.
  if (bytes.size() - at < kUnit)
    return false;
  for (std::size_t i = 0; i < kUnit; ++i)
    if (bytes[at + i] != static_cast<std::uint8_t>(kHeader[i]))
      return false;
  return true;
}

// The field holds raw 8-bit text; trailing spaces are padding and are trimmed before the
// Windows-1254 to UTF-8 conversion, so a name of only spaces has nothing left to convert.
std::string Name(const std::uint8_t* first, std::size_t width) {
  std::string raw(reinterpret_cast<const char*>(first), width);
  while (!raw.empty() && raw.back() == ' ')
    raw.pop_back();
  return db::Cp1254ToUtf8(raw);
}

DecodedUnit Garbage(std::vector<std::uint8_t> bytes, std::string problem) {
  DecodedUnit unit;
  unit.kind = UnitKind::ukGarbage;
  unit.bytes = std::move(bytes);
  unit.problem = std::move(problem);
  return unit;
}

}  // namespace

// Expects exactly one 16-byte unit, since bytes[15] is read unchecked. The header test comes first
// so that a preamble is never read as a record.
DecodedUnit StreamDecoder::Decode(const std::vector<std::uint8_t>& bytes) {
  DecodedUnit unit;
  unit.bytes = bytes;
  if (IsHeaderAt(bytes, 0)) {
    unit.kind = UnitKind::ukPreamble;
    transponders_started_ = false;
    return unit;
  }
  // Satellite names are padded with spaces, so a zero last byte marks a transponder.
  if (bytes[15] == 0x00) {
    unit.kind = UnitKind::ukTransponder;
    unit.name = Name(bytes.data(), 10);
    unit.horizontal = bytes[10] == 0x01;
    // Low byte first: bytes 0x2E, 0x2B give 0x2B2E = 11054.
    unit.frequency = static_cast<std::uint16_t>(bytes[11] | bytes[12] << 8);
    unit.symbolrate = static_cast<std::uint16_t>(bytes[13] | bytes[14] << 8);
    // Any flag other than 01 decodes as vertical; a flag above 01 also gets a problem text, while
    // 00 gets none.
    if (bytes[10] > 0x01) {
      char text[64];
      std::snprintf(text, sizeof text, "polarisation flag %02X is neither 00 nor 01", bytes[10]);
      unit.problem = text;
    }
    // A satellite unit that comes after this point is flagged as out of place.
    transponders_started_ = true;
    return unit;
  }
  unit.kind = UnitKind::ukSatellite;
  unit.name = Name(bytes.data(), 16);
  // The unit is still returned as a satellite; only its problem is set.
  if (transponders_started_)
    unit.problem = "satellite name after the transponders";
  return unit;
}

std::vector<DecodedUnit> StreamDecoder::Feed(std::span<const std::uint8_t> bytes) {
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  std::vector<DecodedUnit> units;
  std::size_t used = 0;
  if (!in_upload_) {
    // Look for the header anywhere; what comes before it is noise on the line.
    std::size_t at = 0;
    // Stops at the first offset where a whole header fits and matches.
    while (at + kUnit <= pending_.size() && !IsHeaderAt(pending_, at))
      ++at;
    if (at + kUnit > pending_.size()) {
      // Keep just enough to find a header that is still arriving.
      const std::size_t keep = std::min(pending_.size(), kUnit - 1);
      if (pending_.size() > keep) {
        const auto cut = pending_.end() - static_cast<std::ptrdiff_t>(keep);
        units.push_back(Garbage({pending_.begin(), cut}, "bytes before the preamble"));
        pending_.erase(pending_.begin(), cut);
      }
      return units;
    }
    if (at > 0) {
      units.push_back(
          Garbage({pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at)},
                  "bytes before the preamble"));
    }
    // The header itself is decoded as ukPreamble by the loop below.
    used = at;
    in_upload_ = true;
  }
  // A tail shorter than a unit stays pending for the next Feed or for Flush.
  while (pending_.size() - used >= kUnit) {
    const auto first = pending_.begin() + static_cast<std::ptrdiff_t>(used);
    units.push_back(Decode({first, first + static_cast<std::ptrdiff_t>(kUnit)}));
    used += kUnit;
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
  return units;
}

std::vector<DecodedUnit> StreamDecoder::Flush() {
  std::vector<DecodedUnit> units;
  if (!pending_.empty()) {
    // in_upload_ is not reset here, so later bytes are still cut into units without waiting for a
    // new header.
    std::string problem = in_upload_
                              ? "incomplete unit of " + std::to_string(pending_.size()) + " bytes"
                              : "bytes before the preamble";
    // The clear after the move leaves pending_ empty and in a defined state.
    units.push_back(Garbage(std::move(pending_), std::move(problem)));
    pending_.clear();
  }
  return units;
}

}  // namespace vornalite::upload
