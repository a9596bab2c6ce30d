// GUI tests run on real widgets without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app/application.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

// What the windows remember between runs goes to a folder of each test,
// never to the config and data folders of whoever runs the tests, and one
// test's port or window place never becomes the next one's start.
class FreshUserFolders : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    home_ = std::make_unique<vornalite::test::TempDir>();
    config_ =
        std::make_unique<vornalite::test::ScopedEnv>("XDG_CONFIG_HOME", home_->File("config"));
    data_ = std::make_unique<vornalite::test::ScopedEnv>("XDG_DATA_HOME", home_->File("data"));
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    data_.reset();
    config_.reset();
    home_.reset();
  }

 private:
  std::unique_ptr<vornalite::test::TempDir> home_;
  std::unique_ptr<vornalite::test::ScopedEnv> config_;
  std::unique_ptr<vornalite::test::ScopedEnv> data_;
};

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Also outside any test (the application's own start and end).
  const vornalite::test::TempDir user_home;
  const vornalite::test::ScopedEnv config_home("XDG_CONFIG_HOME", user_home.File("config"));
  const vornalite::test::ScopedEnv data_home("XDG_DATA_HOME", user_home.File("data"));
  ::testing::InitGoogleTest(&argc, argv);
  // The listener list owns what it is given.
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshUserFolders);
  vornalite::app::TApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
