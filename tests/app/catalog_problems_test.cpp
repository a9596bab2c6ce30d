// The window's start-up with a message catalog that cannot be used.
#include <gtest/gtest.h>

#include <QComboBox>
#include <filesystem>
#include <fstream>

#include "app/main_form.h"
#include "app/program.h"
#include "i18n/translation.h"
#include "scripted_dialogs.h"
#include "serial/com_error.h"
#include "support/channel_db.h"
#include "support/ports_directory.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "window_parts.h"

namespace vornalite::test {
namespace {

// The user sees the damaged catalog once, through the error display, and
// then works in the window with English messages.
TEST(CatalogProblemsTest, ADamagedCatalogIsShownOnceAndTheWindowOpensInEnglish) {
  TempDir program_dir;
  std::filesystem::create_directories(program_dir.File("locale/tr/LC_MESSAGES"));
  const std::string mo = program_dir.File("locale/tr/LC_MESSAGES/default.mo");
  std::ofstream(mo) << "no message catalog, only a line of text that is long enough";
  TempDir dir;
  ScopedChdir in_dir(dir.path());
  MakeChannelDb(dir.File("Vornalite.mdb"));
  test::PortsDirectory ports;
  ports.Link("COM5", ports.Entry("nothing-here"));
  ScriptedDialogs dialogs;
  {
    const ScopedEnv lang("LANG", "tr_TR.UTF-8");
    const i18n::TranslationScope translation(program_dir.path());
    // The program's start-up, in its order.
    ASSERT_NO_THROW(serial::StartComPortModule());
    app::ShowCatalogProblems();
    app::ShowCatalogProblems();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].kind, "error");
    EXPECT_EQ(dialogs.boxes[0].text,
              QString::fromStdString("This file is not a valid GNU gettext mo file: " + mo + "."));

    app::TForm1 form;
    form.show();
    NamedChild<QComboBox>(form, "cmbComports")->setCurrentText("COM5");
    ClickButton(form, "btnConnect");
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[1].text, "Unable to open com port (win error code: 2)");
    dialogs.Answer(true);
    form.close();
  }
  serial::StartComPortModule();  // back to the English table for later tests
}

}  // namespace
}  // namespace vornalite::test
