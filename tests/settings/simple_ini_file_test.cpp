/*
 * Checks an INI file object. Section and key names match without regard to case, each write
 * reaches the file at once, text the line format cannot hold is refused, and failed writes are
 * undone in memory as well.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "settings/simple_ini_file.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace vornalite::settings {
namespace {

// Gives the EIniFileError message, or "no error" when the call returns.
std::string ErrorOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const EIniFileError& error) {
    return error.what();
  }
  return "no error";
}

class SimpleIniFileTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::string path = dir.File("settings.ini");
};

TEST_F(SimpleIniFileTest, ReadsNamesInAnyCaseAndGivesTheDefaultForMissingKeys) {
  // The three leading bytes, CRLF line ends, and blanks around '=' and after the value are all
  // dropped on reading, as the checks below show.
  test::WriteFileBytes(path, "\xEF\xBB\xBF[ComPort1]\r\nPort = COM3 \r\nEmpty=\r\n");
  const SimpleIniFile ini(path);
  EXPECT_EQ(ini.ReadString("COMPORT1", "port", "-"), "COM3");
  // An empty value is not a missing key: it reads as "" rather than the default.
  EXPECT_EQ(ini.ReadString("ComPort1", "Empty", "-"), "");
  EXPECT_EQ(ini.ReadString("ComPort1", "Missing", "-"), "-");
  EXPECT_EQ(ini.ReadString("Elsewhere", "Port", "-"), "-");
}

TEST_F(SimpleIniFileTest, WritesReachTheFileAtOnceAndCommentSignsInValuesSurvive) {
  SimpleIniFile ini(path);
  ini.WriteString("ComPort1", "EventChar", "#0");
  ini.WriteString("ComPort1", "Other", ";x");
  // Written lines end in a plain '\n' with no blanks around '='. "#0" is the CharToText form of
  // the zero character, so it must not be taken for a comment.
  EXPECT_EQ(test::ReadFileBytes(path), "[ComPort1]\nEventChar=#0\nOther=;x\n");
  const SimpleIniFile reread(path);
  EXPECT_EQ(reread.ReadString("ComPort1", "EventChar", "-"), "#0");
  EXPECT_EQ(reread.ReadString("ComPort1", "Other", "-"), ";x");
}

TEST_F(SimpleIniFileTest, NamesAndValuesTheLineFormatCannotKeepAreRefused) {
  SimpleIniFile ini(path);
  ini.WriteString("S", "Key", "kept");
  const std::string before = test::ReadFileBytes(path);
  // A line break in a value would start a line of its own, here a key named Injected. Each refused
  // write leaves both the file and the object unchanged.
  EXPECT_NE(ErrorOf([&] { ini.WriteString("S", "Key", "a\nInjected=1"); }), "no error");
  EXPECT_NE(ErrorOf([&] { ini.WriteString("S", "Key", "a\rb"); }), "no error");
  EXPECT_NE(ErrorOf([&] { ini.WriteString("S]x", "Key", "v"); }), "no error");
  EXPECT_NE(ErrorOf([&] { ini.WriteString("S", "K=ey", "v"); }), "no error");
  EXPECT_NE(ErrorOf([&] { ini.WriteString("S", "", "v"); }), "no error");
  EXPECT_EQ(test::ReadFileBytes(path), before);
  EXPECT_EQ(ini.ReadString("S", "Key", "-"), "kept");
}

TEST_F(SimpleIniFileTest, AFailedWriteLeavesTheObjectAsTheFileIs) {
  const std::string sub = dir.File("sub");
  std::filesystem::create_directory(sub);
  SimpleIniFile ini(sub + "/settings.ini");
  ini.WriteString("S", "Kept", "1");
  std::filesystem::remove_all(sub);  // no temporary file can be made now
  EXPECT_NE(ErrorOf([&] { ini.WriteString("S", "Kept", "2"); }), "no error");
  EXPECT_NE(ErrorOf([&] { ini.WriteString("New", "Key", "v"); }), "no error");
  // Several keys at once are undone together, a key set twice to its first value.
  const IniEntry twice[] = {{"Kept", "2"}, {"Kept", "3"}, {"Fresh", "x"}};
  EXPECT_NE(ErrorOf([&] { ini.WriteStrings("S", twice); }), "no error");
  const IniEntry fresh[] = {{"A", "1"}, {"B", "2"}};
  EXPECT_NE(ErrorOf([&] { ini.WriteStrings("New", fresh); }), "no error");
  // The reads show that the object still holds exactly what the file had before the directory
  // went.
  EXPECT_EQ(ini.ReadString("S", "Kept", "-"), "1");
  EXPECT_EQ(ini.ReadString("S", "Fresh", "-"), "-");
  EXPECT_EQ(ini.ReadString("New", "Key", "-"), "-");
  EXPECT_EQ(ini.ReadString("New", "A", "-"), "-");
}

TEST_F(SimpleIniFileTest, AFileThatCannotBeReadIsAnError) {
  // The message carries the path and the system's reason text.
  EXPECT_EQ(ErrorOf([&] { SimpleIniFile ini(dir.path()); }),
            "Cannot read the INI file '" + dir.path() + "': Is a directory");
}

}  // namespace
}  // namespace vornalite::settings
