/*
 * Checks where the per-user config and data folders lie and how MakeFolders creates them. It also
 * checks that several UserState objects on one settings file keep each other's values and throw on
 * writes that cannot reach the file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <system_error>

#include "settings/user_folders.h"
#include "settings/user_state.h"
#include "support/files.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace vornalite::settings {
namespace {

using test::ScopedEnv;
using test::TempDir;

TEST(UserFoldersTest, BaseFoldersFollowTheXdgRulesWithHomeAsFallback) {
  struct Case {
    std::optional<std::string> config_home, data_home;
    std::string config, data;
  };
  // Unset variables fall back to HOME, and a trailing slash is dropped, so "/xd/" gives
  // "/xd/vornalite". The root gives "/vornalite" whether it is written "/" or "//".
  const Case cases[] = {
      {std::nullopt, std::nullopt, "/home/u/.config/vornalite", "/home/u/.local/share/vornalite"},
      {"/xc", "/xd/", "/xc/vornalite", "/xd/vornalite"},
      // Relative and empty values are to be ignored.
      {"rel/config", "", "/home/u/.config/vornalite", "/home/u/.local/share/vornalite"},
      {"/", "//", "/vornalite", "/vornalite"},
  };
  // HOME stays set for all cases, while each case sets both XDG variables, with nullopt meaning
  // unset.
  ScopedEnv home("HOME", "/home/u");
  for (const Case& c : cases) {
    ScopedEnv config("XDG_CONFIG_HOME", c.config_home);
    ScopedEnv data("XDG_DATA_HOME", c.data_home);
    EXPECT_EQ(UserConfigFolder(), c.config) << c.config_home.value_or("(unset)");
    EXPECT_EQ(UserDataFolder(), c.data) << c.data_home.value_or("(unset)");
  }
}

TEST(UserFoldersTest, MakeFoldersMakesMissingParentsPrivateAndRefusesAFileInTheWay) {
  TempDir dir;
  const std::string deep = dir.File("a/b/c");
  MakeFolders(deep);
  MakeFolders(deep);  // existing: nothing to do
  struct stat info {};
  ASSERT_EQ(stat(deep.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // Only the deepest folder's mode is checked: 0700, access for the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  test::WriteFileBytes(dir.File("file"), "x");
  try {
    // "file/sub" cannot be made because "file" is a plain file, and the system_error message must
    // name that blocking path.
    MakeFolders(dir.File("file/sub"));
    ADD_FAILURE() << "a folder under a plain file was made";
  } catch (const std::system_error& error) {
    EXPECT_NE(std::string(error.what()).find(dir.File("file")), std::string::npos) << error.what();
  }
}

TEST(UserStateTest, TwoOwnersOfTheSameFileKeepEachOthersValues) {
  TempDir dir;
  const std::string path = dir.File("config/vornalite/settings.ini");
  UserState lists(path);
  UserState port(path);
  // Reading before the file or its folder exists gives the default, not an error.
  EXPECT_EQ(lists.Read("Lists", "Last", "none"), "none");  // no file, no folder yet

  lists.Write("Lists", "Last", "/data/one");
  port.Write("Port", "Name", "COM4");
  const IniEntry recent[] = {{"Recent1", "/data/one"}, {"Recent2", "/data/two"}};
  lists.Write("Lists", recent);

  // A third object reading afresh sees the values written by both, so neither owner's write
  // dropped the other's keys.
  const UserState fresh(path);
  EXPECT_EQ(fresh.Read("Lists", "Last"), "/data/one");
  EXPECT_EQ(fresh.Read("Lists", "Recent2"), "/data/two");
  EXPECT_EQ(fresh.Read("Port", "Name"), "COM4");
}

TEST(UserStateTest, AFailedWriteThrowsAndLeavesTheFileAsItWas) {
  TempDir dir;
  const std::string path = dir.File("settings.ini");
  UserState state(path);
  state.Write("Port", "Name", "COM1");
  const std::string before = test::ReadFileBytes(path);

  // A value the file's line format cannot hold.
  EXPECT_THROW(state.Write("Port", "Name", "COM2\nCOM3"), EIniFileError);
  EXPECT_EQ(test::ReadFileBytes(path), before);

  // A config folder that cannot be made: a plain file stands in its way.
  test::WriteFileBytes(dir.File("blocked"), "x");
  UserState blocked(dir.File("blocked/vornalite/settings.ini"));
  // Reading still works and gives the default. Only the write throws, and it is a
  // std::system_error from making the folder, not an EIniFileError.
  EXPECT_EQ(blocked.Read("Port", "Name", "COM1"), "COM1");
  EXPECT_THROW(blocked.Write("Port", "Name", "COM2"), std::system_error);
}

}  // namespace
}  // namespace vornalite::settings
