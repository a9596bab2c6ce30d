// The records of complete sends: their names, how they are written and how
// the newest is found again.
#include "upload/upload_record.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/files.h"
#include "support/scoped_tmpfs.h"
#include "support/temp_dir.h"

namespace vornalite::test {
namespace {

namespace fs = std::filesystem;

// tm_year counts from 1900 and tm_mon from 0, so At(2026, 12, 13, ...) stores 126 and 11; every
// other field stays zero.
std::tm At(int year, int month, int day, int hour, int minute, int second) {
  std::tm time{};
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_hour = hour;
  time.tm_min = minute;
  time.tm_sec = second;
  return time;
}

TEST(UploadRecordTest, NameHoldsDateTimeAndThePortAsOneFileNameThatReadsBack) {
  struct Case {
    const char* port;
    const char* name;
  };
  // A '/' becomes %2F, and a '%' already in the port becomes %25. So "/tmp/a%2Fb" cannot be
  // mistaken for an escaped slash and reads back unchanged.
  const Case cases[] = {
      {"COM1", "2026-12-13_031500_COM1"},
      {"/dev/ttyUSB0", "2026-12-13_031500_%2Fdev%2FttyUSB0"},
      {"/tmp/a%2Fb", "2026-12-13_031500_%2Ftmp%2Fa%252Fb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    EXPECT_EQ(upload::UploadRecordName(At(2026, 12, 13, 3, 15, 0), c.port), c.name);
    TempDir dir;
    upload::WriteUploadRecord(dir.path(), At(2026, 12, 13, 3, 15, 0), c.port, "bytes", "csv");
    const auto newest = upload::NewestUploadRecord(dir.path());
    ASSERT_TRUE(newest.has_value());
    EXPECT_EQ(newest->port, c.port);
    // The time read back from the name's 2026-12-13_031500 is in day.month.year order with colons.
    EXPECT_EQ(newest->when, "13.12.2026 03:15:00");
    EXPECT_EQ(newest->bin_path, dir.File(std::string(c.name) + ".bin"));
  }
}

TEST(UploadRecordTest, WritesBothFilesInAFolderOfItsOwnAndNeverOverAnEarlierRecord) {
  TempDir dir;
  const std::string folder = dir.File("uploads");
  const std::tm when = At(2026, 12, 13, 3, 15, 0);
  const std::string first = upload::WriteUploadRecord(folder, when, "COM1", "one", "1");
  const std::string second = upload::WriteUploadRecord(folder, when, "COM1", "two", "2");
  EXPECT_EQ(first, folder + "/2026-12-13_031500_COM1.bin");
  // A second record for the same second and port gets "-2" after the time instead of replacing the
  // first. It still counts as the newest.
  EXPECT_EQ(second, folder + "/2026-12-13_031500-2_COM1.bin");
  EXPECT_EQ(ReadFileBytes(first), "one");
  EXPECT_EQ(ReadFileBytes(folder + "/2026-12-13_031500_COM1.csv"), "1");
  EXPECT_EQ(ReadFileBytes(second), "two");
  EXPECT_EQ(ReadFileBytes(folder + "/2026-12-13_031500-2_COM1.csv"), "2");
  EXPECT_EQ(upload::NewestUploadRecord(folder)->bin_path, second);
}

TEST(UploadRecordTest, NewestIsByTheTimeInTheNameAndIgnoresOtherFiles) {
  TempDir dir;
  // COM7 must win, so every 2027 and 2028 name is rejected: a .csv, a short date, an empty or
  // seven-digit suffix, an empty or missing port, a letter in the time. Among equal times, "-10"
  // must rank above "-9" and above no suffix.
  for (const char* name :
       {"2026-12-13_031500_COM1.bin", "2026-12-13_031500-9_COM2.bin",
        "2026-12-13_031500-10_COM7.bin", "2025-01-01_235959_COM3.bin", "2027-01-01_000000_COM4.csv",
        "notes.bin", "2027-13_000000_COM5.bin", "2027-01-01_000000-_COM8.bin",
        "2027-01-01_000000-1234567_COM9.bin", "2027-01-01_000000_.bin", "2027-01-01_000000.bin",
        "2027-01-01_0000x0_COM10.bin"})
    WriteFileBytes(dir.File(name), "x");
  // A directory with a record's name is not a record file and must be passed over.
  fs::create_directory(dir.File("2028-01-01_000000_COM6.bin"));
  const auto newest = upload::NewestUploadRecord(dir.path());
  ASSERT_TRUE(newest.has_value());
  EXPECT_EQ(newest->port, "COM7");
  // A folder that does not exist yields no record rather than an error.
  EXPECT_FALSE(upload::NewestUploadRecord(dir.File("missing")).has_value());
}

TEST(UploadRecordTest, AFolderThatCannotBeMadeFailsTheWrite) {
  TempDir dir;
  // A file where the folder should be.
  WriteFileBytes(dir.File("uploads"), "");
  // Creating the folder fails because a file has that name, and the write must throw.
  EXPECT_ANY_THROW(upload::WriteUploadRecord(dir.File("uploads"), At(2026, 1, 1, 0, 0, 0), "COM1",
                                             "bytes", "csv"));
}

TEST(UploadRecordTest, BytesThatDoNotFitTakeTheirCsvAlongAndLeaveEarlierRecordsAlone) {
  // 64 << 10 is 65536 bytes, too small for the 256 << 10 = 262144-byte payload below. Without the
  // mount the test is skipped with the reason.
  ScopedTmpfs disk(64 << 10);
  if (!disk.Mounted())
    GTEST_SKIP() << disk.Why();
  const std::string folder = disk.File("uploads");
  const std::tm when = At(2026, 1, 1, 0, 0, 0);
  upload::WriteUploadRecord(folder, when, "COM1", "small", "csv");
  EXPECT_ANY_THROW(
      upload::WriteUploadRecord(folder, when, "COM1", std::string(256 << 10, 'U'), "csv"));
  // The failed "-2" record leaves neither its csv nor a partial bin behind, so the first record
  // stays the newest.
  EXPECT_FALSE(fs::exists(folder + "/2026-01-01_000000-2_COM1.csv"));
  EXPECT_FALSE(fs::exists(folder + "/2026-01-01_000000-2_COM1.bin"));
  EXPECT_EQ(upload::NewestUploadRecord(folder)->bin_path, folder + "/2026-01-01_000000_COM1.bin");
}

}  // namespace
}  // namespace vornalite::test
