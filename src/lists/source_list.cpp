/*
 * Two helpers for the source readers: a strict decimal field parser, and the choice between kHz
 * and MHz for frequency fields.
 */
#include "lists/source_list.h"

#include <charconv>
#include <string_view>

namespace vornalite::lists {

std::optional<std::int64_t> ParseCount(std::string_view text) {
  // from_chars would accept a leading '-'; requiring a digit first refuses signs and spaces.
  if (text.empty() || text.front() < '0' || text.front() > '9')
    return std::nullopt;
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

void SetFrequencyFromKhzField(SourceTransponder& transponder, std::int64_t value) {
  constexpr std::int64_t kLowestKhz = 100000;
  // For example, 10714 is under 100000, so it becomes 10714000 kHz; because the value is that
  // small, the product cannot overflow.
  transponder.frequency_was_mhz = value < kLowestKhz;
  transponder.frequency_khz = transponder.frequency_was_mhz ? value * 1000 : value;
}

}  // namespace vornalite::lists
