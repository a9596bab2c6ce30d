#include "i18n/utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vornalite::i18n {

namespace {

// Messages are mostly ASCII; eight bytes at a time pass with one test.
bool EightAsciiBytesAt(std::string_view text, std::size_t at) {
  std::uint64_t word = 0;
  std::memcpy(&word, text.data() + at, sizeof word);
  return (word & 0x8080808080808080ULL) == 0;
}

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0U) == 0x80U;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    if (size - i >= 8 && EightAsciiBytesAt(text, i)) {
      i += 8;
      continue;
    }
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80U) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    // The allowed range of the second byte rules out overlong forms,
    // surrogates and code points above U+10FFFF in one place.
    unsigned char second_low = 0x80U;
    unsigned char second_high = 0xBFU;
    if (lead >= 0xC2U && lead <= 0xDFU) {
      length = 2;
    } else if (lead >= 0xE0U && lead <= 0xEFU) {
      length = 3;
      if (lead == 0xE0U)
        second_low = 0xA0U;
      else if (lead == 0xEDU)
        second_high = 0x9FU;
    } else if (lead >= 0xF0U && lead <= 0xF4U) {
      length = 4;
      if (lead == 0xF0U)
        second_low = 0x90U;
      else if (lead == 0xF4U)
        second_high = 0x8FU;
    } else {
      return false;
    }
    if (size - i < length)
      return false;
    const auto second = static_cast<unsigned char>(text[i + 1]);
    if (second < second_low || second > second_high)
      return false;
    for (std::size_t k = 2; k < length; ++k) {
      if (!IsContinuation(static_cast<unsigned char>(text[i + k])))
        return false;
    }
    i += length;
  }
  return true;
}

}  // namespace vornalite::i18n
