// GUI tests run on real widgets without a display.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/application.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // What the windows remember between runs goes to a folder of this run,
  // never to the config and data folders of whoever runs the tests.
  const vornalite::test::TempDir user_home;
  const vornalite::test::ScopedEnv config_home("XDG_CONFIG_HOME", user_home.File("config"));
  const vornalite::test::ScopedEnv data_home("XDG_DATA_HOME", user_home.File("data"));
  ::testing::InitGoogleTest(&argc, argv);
  vornalite::app::TApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
