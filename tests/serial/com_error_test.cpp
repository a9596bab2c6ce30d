/*
 * Checks the port error texts and the EComPort exception built from them. PortErrorMessages is one
 * table of 23 texts in which code n sits at index n-1, and PortErrorMessage reads one entry.
 * EComPort builds what() from that text and, when a system code is passed, adds the suffix " (win
 * error code: N)". Codes outside 1..23 give an empty text but keep their number.
 */
#include "serial/com_error.h"

#include <gtest/gtest.h>

#include <string>

namespace vornalite::serial {
namespace {

// The table must hold exactly 23 entries, none empty; the spot checks cover the first code, the
// last code and several in between.
TEST(PortErrorMessagesTest, HoldsTheEnglishTextOfEveryCodeWhenNoCatalogIsPresent) {
  const auto& table = PortErrorMessages();
  ASSERT_EQ(table.size(), 23u);
  for (const std::string& text : table) {
    EXPECT_FALSE(text.empty());
  }
  EXPECT_EQ(PortErrorMessage(1), "Unable to open com port");
  EXPECT_EQ(PortErrorMessage(7), "SetCommState function failed");
  EXPECT_EQ(PortErrorMessage(8), "SetCommTimeouts failed");
  EXPECT_EQ(PortErrorMessage(9), "SetupComm function failed");
  EXPECT_EQ(PortErrorMessage(14), "Cannot set property while connected");
  EXPECT_EQ(PortErrorMessage(18), "Link (un)registration failed");
  EXPECT_EQ(PortErrorMessage(23), "Registry error");
}

TEST(PortErrorMessagesTest, IsFilledOnceAndKeepsItsTexts) {
  // Two calls return the same address, so the table is a single object rather than one rebuilt per
  // call.
  EXPECT_EQ(&PortErrorMessages(), &PortErrorMessages());
  // Equal data() pointers show that the lookup refers to the table's own storage and that code 2
  // is element 1.
  EXPECT_EQ(PortErrorMessage(2).data(), PortErrorMessages()[1].data());
}

// One parameter row: the port code, the system code passed to the constructor, and the full what()
// text expected.
struct MessageCase {
  std::int32_t code;
  std::int32_t system_code;
  const char* expected;
};

// Shown in a failure and in the test listing as the text it expects.
void PrintTo(const MessageCase& c, std::ostream* out) {
  *out << "EComPort(" << c.code << ", " << c.system_code << ") \"" << c.expected << '"';
}

class EComPortWithSystemCodeTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(EComPortWithSystemCodeTest, AppendsTheSystemCodeToTheTableText) {
  const MessageCase& c = GetParam();
  const EComPort error(c.code, c.system_code);
  EXPECT_STREQ(error.what(), c.expected);
  EXPECT_EQ(error.PortErrorCode(), c.code);
  EXPECT_EQ(error.SystemErrorCode(), c.system_code);
}

// A negative system code and an explicit -1 show that the suffix follows any system code that is
// passed, unlike the one-argument constructor.
INSTANTIATE_TEST_SUITE_P(
    Forms, EComPortWithSystemCodeTest,
    ::testing::Values(MessageCase{1, 2, "Unable to open com port (win error code: 2)"},
                      MessageCase{7, 5, "SetCommState function failed (win error code: 5)"},
                      MessageCase{2, -7, "WriteFile function failed (win error code: -7)"},
                      // An explicit -1 is a system code like any other and is shown.
                      MessageCase{9, -1, "SetupComm function failed (win error code: -1)"}),
    [](const ::testing::TestParamInfo<MessageCase>& param) {
      // "Code7System5", "Code2SystemMinus7": the names gtest allows.
      const auto number = [](std::int32_t n) {
        // Test names allow only letters, digits and underscores, so a negative number is written
        // as "Minus" plus its magnitude, e.g. -7 becomes "Minus7".
        return (n < 0 ? "Minus" : "") + std::to_string(n < 0 ? -n : n);
      };
      return "Code" + number(param.param.code) + "System" + number(param.param.system_code);
    });

TEST(EComPortTest, WithoutSystemCodeIsTheTableTextAloneAndMinusOne) {
  const EComPort error(14);
  EXPECT_STREQ(error.what(), "Cannot set property while connected");
  EXPECT_EQ(error.PortErrorCode(), 14);
  EXPECT_EQ(error.SystemErrorCode(), -1);
}

// The catch names Error, so EComPort must derive from it; otherwise the exception escapes and the
// test fails.
TEST(EComPortTest, IsReportedAsTheProgramsError) {
  try {
    throw EComPort(4);
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "Invalid Async parameter");
  }
}

// Codes 0, 24, -1 and 1000 lie outside 1..23. The lookup gives "" and what() is the suffix alone,
// starting with its space.
TEST(EComPortTest, CodeOutsideTheTableReadsNoTextAndKeepsItsCode) {
  for (const std::int32_t code : {0, 24, -1, 1000}) {
    EXPECT_EQ(PortErrorMessage(code), "");
    const EComPort error(code, 3);
    EXPECT_STREQ(error.what(), " (win error code: 3)");
    EXPECT_EQ(error.PortErrorCode(), code);
  }
}

}  // namespace
}  // namespace vornalite::serial
