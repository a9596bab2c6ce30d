#pragma once

#include <string>
#include <string_view>

namespace vornalite::test {

// The "%s" and "%d" markers of a message template, in order. Messages are
// filled by position, so a translation must keep them in the same order.
inline std::string Markers(std::string_view text) {
  std::string markers;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '%') {
      markers += text[i + 1];
      ++i;
    }
  }
  return markers;
}

}  // namespace vornalite::test
