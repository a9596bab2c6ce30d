/*
 * Fills message templates with arguments that are already text, in one left-to-right pass over the
 * pattern.
 */
#include "core/format.h"

namespace vornalite {

std::string FormatMessage(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(pattern.size() + 32);
  auto next = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // A lone trailing '%', or one before any other character, is copied as it is: "50%x" stays
    // "50%x".
    if (c != '%' || i + 1 == pattern.size()) {
      out += c;
      continue;
    }
    const char marker = pattern[i + 1];
    if (marker == '%') {
      out += '%';
      ++i;
    } else if (marker == 's' || marker == 'd') {
      if (next != args.end()) {
        out += *next;
        ++next;
      }
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace vornalite
