/*
 * Converts line ends between the CR-free form used for catalog keys and the CR LF form returned to
 * callers.
 */
#include "i18n/line_ends.h"

#include <cstddef>

namespace vornalite::i18n {

std::string WithoutCarriageReturns(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c != '\r')
      out += c;
  }
  return out;
}

std::string WithCrLf(std::string text) {
  // Most messages are one line; they leave here without a copy.
  std::size_t lf = text.find('\n');
  if (lf == std::string::npos)
    return text;
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t from = 0;
  for (; lf != std::string::npos; lf = text.find('\n', lf + 1)) {
    out.append(text, from, lf - from);
    // Trace "a\nb": "a" is copied and a CR is added, and from stays on the LF, so the final append
    // starts with it, giving "a\r\nb".
    if (lf == 0 || text[lf - 1] != '\r')
      out += '\r';
    from = lf;
  }
  out.append(text, from);
  return out;
}

}  // namespace vornalite::i18n
