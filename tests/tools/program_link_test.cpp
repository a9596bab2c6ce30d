// The tool started through symbolic links, as from /usr/bin when installed:
// it must find its catalogs beside its real program file, not beside the link.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run_tool.h"
#include "support/temp_dir.h"

namespace vornalite::test {
namespace {

TEST(ProgramLinkTest, AToolStartedThroughALinkSpeaksTurkish) {
  TempDir work;
  ASSERT_EQ(RunTool(work.path(), "init").status, 0);
  // No "locale" folder beside the links: only the real program has one.
  TempDir bin;
  TempDir other;
  const std::string direct = bin.File("vornalite-tool");
  std::filesystem::create_symlink(VORNALITE_TOOL_PATH, direct);
  const std::string chained = other.File("tool");
  std::filesystem::create_symlink(std::filesystem::relative(direct, other.path()), chained);

  for (const std::string& link : {direct, chained}) {
    const std::string command = "cd '" + work.path() + "' && LANG=tr_TR.UTF-8 timeout 60 '" + link +
                                "' upload --port /dev/nonexistent 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
      out.append(buffer, n);
    EXPECT_NE(::pclose(pipe), 0) << link;
    EXPECT_NE(out.find("vornalite-tool: COM portu açılamıyor"), std::string::npos) << link << "\n"
                                                                                   << out;
  }
}

}  // namespace
}  // namespace vornalite::test
