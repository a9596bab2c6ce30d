// GUI tests run on real widgets without a display.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/application.h"

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  vornalite::app::TApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
