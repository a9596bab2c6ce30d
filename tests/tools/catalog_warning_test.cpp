// The tool's start-up with a message catalog that cannot be used.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/channel_db.h"
#include "support/temp_dir.h"

namespace vornalite::test {
namespace {

// The tool finds its catalogs beside its own program file, so the test runs
// a copy of it with a damaged Turkish catalog beside it. The catalog is named
// once as a warning, and the command does its work in English.
TEST(CatalogWarningTest, ADamagedCatalogIsAWarningOnceAndTheCommandRunsOn) {
  TempDir program_dir;
  const std::string tool = program_dir.File("vornalite-tool");
  std::filesystem::copy_file(VORNALITE_TOOL_PATH, tool);
  std::filesystem::create_directories(program_dir.File("locale/tr/LC_MESSAGES"));
  const std::string mo = program_dir.File("locale/tr/LC_MESSAGES/default.mo");
  std::ofstream(mo) << "no message catalog, only a line of text that is long enough";
  TempDir dir;
  MakeChannelDb(dir.File("Vornalite.mdb"), "INSERT INTO Satalites (ID, Name) VALUES (1, 'A');");

  const std::string command =
      "cd '" + dir.path() + "' && LANG=tr_TR.UTF-8 '" + tool + "' stream --hex 2>&1 >/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string errors;
  std::array<char, 4096> buffer{};
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    errors.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(errors,
            "vornalite-tool: warning: This file is not a valid GNU gettext mo file: " + mo + "\n");
}

}  // namespace
}  // namespace vornalite::test
