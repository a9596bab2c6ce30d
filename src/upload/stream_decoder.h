#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vornalite::upload {

// What the receiving device makes of the bytes it is sent. Written apart from
// the encoder, from the record layout alone, so that each checks the other.
enum class UnitKind {
  ukPreamble,     // the start of an upload
  ukSatellite,    // a satellite name
  ukTransponder,  // name, polarisation, frequency, symbol rate
  ukGarbage,      // bytes that fit no unit: before the first preamble, or malformed
};

struct DecodedUnit {
  UnitKind kind = UnitKind::ukGarbage;
  std::vector<std::uint8_t> bytes;  // as received
  std::string name;                 // UTF-8, trailing spaces removed
  bool horizontal = false;
  std::uint16_t frequency = 0;
  std::uint16_t symbolrate = 0;
  std::string problem;  // empty when the unit is well formed
};

// Cuts a byte stream into 16-byte units. Until a preamble arrives every byte
// is garbage (the device waits for the header). After it, a unit whose last
// byte is 0x00 is a transponder record (a satellite name is padded with
// spaces, never zeros); anything else is a satellite name. A new preamble
// starts a new upload.
class StreamDecoder {
 public:
  // Returns the units that the bytes complete. Garbage before a preamble is
  // reported once the preamble is found, or by Flush.
  std::vector<DecodedUnit> Feed(std::span<const std::uint8_t> bytes);
  // The bytes of an unfinished unit, as garbage; the decoder starts over
  // within the current upload.
  std::vector<DecodedUnit> Flush();
  bool InUpload() const { return in_upload_; }

 private:
  DecodedUnit Decode(const std::vector<std::uint8_t>& unit);

  std::vector<std::uint8_t> pending_;
  bool in_upload_ = false;
  bool transponders_started_ = false;
};

}  // namespace vornalite::upload
