// The general error display: the full-stop rule, the title rule, silent
// aborts, and failures escaping an event through the application object.
#include "app/error_display.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include "core/error.h"
#include "scripted_dialogs.h"
#include "serial/com_error.h"

namespace vornalite::test {
namespace {

// A full stop is added only when the last character sorts after '.': letters, digits and Turkish
// letters get one, "?" (0x3F) gets one, while ")", "!", space and "." itself do not. An empty
// message stays empty.
TEST(ErrorDisplayText, AddsAFullStopOnlyAfterCharactersSortingAfterIt) {
  const struct {
    const char* message;
    const char* shown;
  } cases[] = {
      {"Value out of bounds", "Value out of bounds."},
      {"Unable to open com port (win error code: 2)",
       "Unable to open com port (win error code: 2)"},
      {"Already complete.", "Already complete."},
      {"", ""},
      {"Row 12", "Row 12."},
      {"Emin misiniz ?", "Emin misiniz ?."},
      {"Bitti!", "Bitti!"},  // "!" sorts before "."
      {"a - ", "a - "},      // so does the space
      {"Değişiklik", "Değişiklik."},
      {"Türkçe ş", "Türkçe ş."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(app::ErrorDisplayText(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown))
        << c.message;
}

// The directory is dropped, including a dot in it, and the name is cut at its first dot. The first
// letter stays as it is and the rest is lower-cased, so "VORNALITE" becomes "Vornalite"; a name
// starting with a dot gives an empty title.
TEST(ApplicationTitle, IsTheFileNameCutAtItsFirstDotWithTheRestInLowerCase) {
  const struct {
    const char* path;
    const char* title;
  } cases[] = {
      {"/usr/bin/vornalite-loader", "vornalite-loader"},
      {"/opt/x/Vornalite.Loader.exe", "Vornalite"},
      {"VORNALITE", "Vornalite"},
      {"/home/a.b/prog", "prog"},
      {"/x/.hidden", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(app::ApplicationTitle(c.path), QString::fromUtf8(c.title)) << c.path;
}

// EAbort shows no box at all. The port error ends in ")" and so gets no full stop, while the plain
// Error gets one.
TEST(ShowException, ShowsAnErrorBoxCaptionedWithTheApplicationNameAndSkipsAborts) {
  ScriptedDialogs dialogs;
  app::ShowException(std::make_exception_ptr(EAbort()));
  EXPECT_TRUE(dialogs.boxes.empty());

  app::ShowException(std::make_exception_ptr(serial::EComPort(1, 2)));
  app::ShowException(std::make_exception_ptr(Error("Value out of bounds")));
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[0].kind, "error");
  EXPECT_EQ(dialogs.boxes[0].caption, QCoreApplication::applicationName());
  EXPECT_EQ(dialogs.boxes[0].text, "Unable to open com port (win error code: 2)");
  EXPECT_EQ(dialogs.boxes[1].text, "Value out of bounds.");
}

// Only user events throw; all others go to QObject as usual.
class ThrowingObject : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User)
      throw Error("Handler failed");
    return QObject::event(e);
  }
};

// sendEvent returns normally because the application object catches the handler's exception and
// shows it as an error box.
TEST(TApplication, ShowsAFailureEscapingAnEventAndGoesOn) {
  ScriptedDialogs dialogs;
  ThrowingObject target;
  QEvent event(QEvent::User);
  EXPECT_NO_THROW(QCoreApplication::sendEvent(&target, &event));
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "Handler failed.");
  // The program's title comes from the running program file's name.
  EXPECT_EQ(QCoreApplication::applicationName(), "app_tests");
}

}  // namespace
}  // namespace vornalite::test
