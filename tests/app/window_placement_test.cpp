// Where the main window and the satellite editor come up: the place kept at
// the last close, always wholly on today's screens.
#include "app/window_placement.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <memory>

#include "app/main_form.h"
#include "app/remembered_choices.h"
#include "app/sat_edit_form.h"
#include "scripted_dialogs.h"
#include "support/channel_db.h"
#include "support/temp_dir.h"

namespace vornalite::test {
namespace {

// Each case names its expected frame. A frame at 1800,50, 400 wide, lies 120 pixels on the left
// screen and 280 on the right, so it moves onto the right one at x 1920. A frame on no screen goes
// onto the first, so 5000,3000 at 400x600 is pulled back to 1920-400 = 1520 and 1080-600 = 480.
TEST(FitIntoScreensTest, MovesAndShrinksAFrameIntoTheScreenItOverlapsMost) {
  const QRect left(0, 0, 1920, 1080);
  const QRect right(1920, 0, 1280, 1024);
  struct Case {
    const char* what;
    QRect frame;
    QList<QRect> screens;
    QRect fitted;
  };
  const Case cases[] = {
      {"inside stays", {100, 100, 400, 600}, {left, right}, {100, 100, 400, 600}},
      {"on the second screen stays", {2000, 10, 400, 600}, {left, right}, {2000, 10, 400, 600}},
      {"across the border goes to the larger part",
       {1800, 50, 400, 600},
       {left, right},
       {1920, 50, 400, 600}},
      {"past the bottom moves up", {100, 900, 400, 600}, {left, right}, {100, 480, 400, 600}},
      {"above the top moves down", {100, -50, 400, 600}, {left, right}, {100, 0, 400, 600}},
      {"a screen no longer attached: the first",
       {5000, 3000, 400, 600},
       {left, right},
       {1520, 480, 400, 600}},
      {"taller than the screen shrinks", {10, 10, 400, 1200}, {left}, {10, 0, 400, 1080}},
      {"no screen: unchanged", {5000, 3000, 400, 600}, {}, {5000, 3000, 400, 600}},
  };
  // The case's description is the failure message, so a failing case names itself.
  for (const Case& c : cases)
    EXPECT_EQ(app::FitIntoScreens(c.frame, c.screens), c.fitted) << c.what;
}

class WindowPlacementTest : public ::testing::Test {
 protected:
  // The constructor body runs after the members are built, so the empty Vornalite.mdb is made in
  // the directory that in_dir_ has already made current.
  WindowPlacementTest() { MakeChannelDb(dir_.File("Vornalite.mdb"), ""); }

  // The whole window on the screen, with room above for its title bar.
  static void ExpectOnScreen(const QWidget& window) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // For a top-level window, pos() is where its frame starts, while size() leaves the frame out,
    // so 30 pixels are added to the height to stand for the title bar.
    const QRect frame(window.pos(), window.size().grownBy(QMargins(0, 30, 0, 0)));
    EXPECT_TRUE(screen.contains(frame))
        << window.objectName().toStdString() << " at " << frame.x() << "," << frame.y() << " "
        << frame.width() << "x" << frame.height() << " on " << screen.width() << "x"
        << screen.height();
    // The same check against the frame geometry the window system reports, which includes the real
    // decorations.
    EXPECT_TRUE(screen.contains(window.frameGeometry()));
  }

  // dir_ is declared before in_dir_ so the directory exists when in_dir_ changes into it. Members
  // are built in declaration order and destroyed in reverse.
  TempDir dir_;
  ScopedChdir in_dir_{dir_.path()};
  ScriptedDialogs dialogs_;
};

TEST_F(WindowPlacementTest, TheMainWindowComesBackWhereItWasClosed) {
  {
    app::TForm1 form;
    form.show();
    form.move(40, 60);
    form.resize(300, 350);
    // A close the user refuses keeps nothing.
    dialogs_.Answer(false);
    // With the scripted answer false, the close is refused, close() returns false and no place may
    // be stored.
    ASSERT_FALSE(form.close());
    EXPECT_FALSE(app::RememberedChoices::MainWindowPlace().has_value());
    dialogs_.Answer(true);
    ASSERT_TRUE(form.close());
  }
  // A new form, not yet shown, already carries the place kept by the accepted close.
  app::TForm1 form;
  EXPECT_EQ(form.pos(), QPoint(40, 60));
  EXPECT_EQ(form.size(), QSize(300, 350));
}

// Three kept places that the current screen cannot hold: far right and below, far left and above,
// and a height of 20000. Each must be fitted once the form is shown.
TEST_F(WindowPlacementTest, APlaceOffTodaysScreensIsMovedIntoView) {
  for (const app::WindowPlace& kept :
       {app::WindowPlace{5000, 4000, 300, 350}, app::WindowPlace{-900, -700, 300, 350},
        app::WindowPlace{10, 10, 300, 20000}}) {
    app::RememberedChoices::SetMainWindowPlace(kept);
    app::TForm1 form;
    form.show();
    ExpectOnScreen(form);
  }
}

// Also run with QT_SCALE_FACTOR=1.5, where both windows as laid out are
// larger than the test's screen.
TEST_F(WindowPlacementTest, BothWindowsStartWhollyOnScreen) {
  app::TForm1 form;
  form.show();
  ExpectOnScreen(form);
  // The editor is made with the main form as its parent and checked on its own.
  app::TFSatEdit editor(&form);
  editor.show();
  ExpectOnScreen(editor);
}

}  // namespace
}  // namespace vornalite::test
