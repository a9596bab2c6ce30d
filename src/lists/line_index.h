#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace vornalite::lists {

// Line numbers of offsets into one text, from one pass over it: a reader that
// names the line of every entry must not count from the start each time.
class LineIndex {
 public:
  explicit LineIndex(std::string_view text) {
    for (std::size_t at = text.find('\n'); at != std::string_view::npos;
         at = text.find('\n', at + 1))
      newlines_.push_back(at);
  }

  // The 1-based line on which the byte at offset stands.
  int LineAt(std::size_t offset) const {
    return 1 + static_cast<int>(std::lower_bound(newlines_.begin(), newlines_.end(), offset) -
                                newlines_.begin());
  }

 private:
  std::vector<std::size_t> newlines_;
};

}  // namespace vornalite::lists
