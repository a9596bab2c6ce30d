// Message templates are filled the same way whether they are built in or come
// from a catalog that may have been translated carelessly.
#include "core/format.h"

#include <gtest/gtest.h>

namespace vornalite {
namespace {

TEST(FormatMessageTest, MarkersTakeTheArgumentsInOrderAndNeverReadPastThem) {
  struct Case {
    const char* pattern;
    std::initializer_list<std::string_view> args;
    const char* expected;
  };
  const Case cases[] = {
      {"Field '%s' not found", {"Band"}, "Field 'Band' not found"},
      {"%s: %s", {"Transponders", "Cannot"}, "Transponders: Cannot"},
      {" (win error code: %d)", {"-2"}, " (win error code: -2)"},
      {"100%% sure, %s", {"yes"}, "100% sure, yes"},
      {"too few %s and %s", {"one"}, "too few one and "},
      {"too many %s", {"one", "two"}, "too many one"},
      {"odd %x and a trailing %", {}, "odd %x and a trailing %"},
      {"", {"unused"}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatMessage(c.pattern, c.args), c.expected) << c.pattern;
}

}  // namespace
}  // namespace vornalite
