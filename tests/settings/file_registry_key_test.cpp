/*
 * Checks a key of named string and integer values kept in one text file. Names match without
 * regard to case, and values keep their type and any bytes. Damaged files are refused with the
 * line number, and a failed write leaves both the object and the file as they were.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "settings/file_registry_key.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace vornalite::settings {
namespace {

// Gives the ERegistryError message, or "no error" when the call returns, so tests compare messages
// as strings.
std::string ErrorOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const ERegistryError& error) {
    return error.what();
  }
  return "no error";
}

class FileRegistryKeyTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::string path = dir.File("key.reg");
};

TEST_F(FileRegistryKeyTest, ValuesPersistWithTheirTypesAndAnyBytes) {
  const std::string awkward_name = "a name%with\tblanks\n";
  const std::string awkward_text = " 100% \r\n\x7F \xC3\xBC ";
  {
    FileRegistryKey key(path);
    key.WriteString("Port", "COM3");
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit an int; the file
    // shows -2147483648.
    key.WriteInteger("Size", -2147483647 - 1);
    key.WriteString(awkward_name, awkward_text);
    key.WriteString("", "");
    key.WriteInteger("Port", 7);  // a value may change its type
  }
  const FileRegistryKey key(path);
  EXPECT_EQ(key.ReadInteger("PORT"), 7);
  EXPECT_EQ(key.ReadInteger("size"), -2147483647 - 1);
  EXPECT_EQ(key.ReadString(awkward_name), awkward_text);
  EXPECT_EQ(key.ReadString(""), "");
  // The file holds a header line, then one line per value with type letter, name and value, sorted
  // by name without regard to case. Blanks, '%', control codes and 0x7F become '%' and two
  // upper-case hex digits, while bytes from 0x80 up stay raw.
  EXPECT_EQ(test::ReadFileBytes(path),
            "vornalite-registry-key 1\nS  \nS a%20name%25with%09blanks%0A "
            "%20100%25%20%0D%0A%7F%20\xC3\xBC%20\nI Port 7\nI Size -2147483648\n");
}

TEST_F(FileRegistryKeyTest, MissingAndWronglyTypedValues) {
  FileRegistryKey key(path);
  key.WriteString("Text", "x");
  key.WriteInteger("Number", 1);
  EXPECT_EQ(key.ReadString("Missing"), "");
  EXPECT_EQ(ErrorOf([&] { key.ReadInteger("Missing"); }), "Failed to get data for 'Missing'");
  EXPECT_EQ(ErrorOf([&] { key.ReadInteger("Text"); }), "Invalid data type for 'Text'");
  EXPECT_EQ(ErrorOf([&] { key.ReadString("Number"); }), "Invalid data type for 'Number'");
}

TEST_F(FileRegistryKeyTest, ADamagedFileIsRefusedByLineAndLeftAsItWas) {
  struct Case {
    const char* contents;
    int line;
  };
  const Case cases[] = {
      {"", 1},
      {"some other file\n", 1},
      {"vornalite-registry-key 1\nS Port COM3", 2},  // cut short
      {"vornalite-registry-key 1\nS Port COM3\nX Size 1\n", 3},
      {"vornalite-registry-key 1\nI Size 4294967296\n", 2},
      {"vornalite-registry-key 1\nI Size 12k\n", 2},
      {"vornalite-registry-key 1\nS Port COM 3\n", 2},
      {"vornalite-registry-key 1\nS Port COM%3\n", 2},
      {"vornalite-registry-key 1\nS Port COM%41\n", 2},  // "A" needs no escape
      {"vornalite-registry-key 1\nS Port\n", 2},
      {"vornalite-registry-key 1\nS Port COM3\nS PORT COM4\n", 3},
  };
  for (const Case& c : cases) {
    test::WriteFileBytes(path, c.contents);
    EXPECT_EQ(ErrorOf([&] { FileRegistryKey key(path); }),
              "The registry file '" + path + "' is damaged at line " + std::to_string(c.line))
        << c.contents;
    // A refused file is never rewritten.
    EXPECT_EQ(test::ReadFileBytes(path), c.contents);
  }
}

TEST_F(FileRegistryKeyTest, AFailedWriteChangesNeitherTheKeyNorTheFile) {
  const std::string sub = dir.File("sub");
  std::filesystem::create_directory(sub);
  FileRegistryKey key(sub + "/key.reg");
  key.WriteString("Port", "COM3");
  const std::string before = test::ReadFileBytes(sub + "/key.reg");

  // With its directory gone the temporary file cannot be made (a read-only
  // directory would not stop root).
  std::filesystem::rename(sub, dir.File("moved"));
  EXPECT_NE(ErrorOf([&] { key.WriteString("Port", "COM4"); }), "no error");
  // The object keeps the old value in memory too, and the moved file still holds the bytes from
  // before.
  EXPECT_EQ(key.ReadString("Port"), "COM3");
  EXPECT_EQ(test::ReadFileBytes(dir.File("moved") + "/key.reg"), before);
}

TEST_F(FileRegistryKeyTest, WritesLeaveNoTemporaryFilesBehind) {
  FileRegistryKey key(path);
  key.WriteString("a", "1");
  key.WriteInteger("b", 2);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    ++files;
  }
  EXPECT_EQ(files, 1);
}

}  // namespace
}  // namespace vornalite::settings
