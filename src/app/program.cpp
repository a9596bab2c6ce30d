#include "app/program.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <cstdio>
#include <exception>
#include <string>

#include "app/application.h"
#include "app/error_display.h"
#include "app/first_paint_exit.h"
#include "app/list_commands.h"
#include "app/main_form.h"
#include "app/program_options.h"
#include "i18n/errors.h"
#include "i18n/translation.h"
#include "serial/com_error.h"

namespace vornalite::app {

void ShowCatalogProblems() {
  for (const std::string& problem : i18n::TakeCatalogProblems())
    ShowException(std::make_exception_ptr(i18n::ETranslation(problem)));
}

int RunProgram(int argc, char** argv) {
  // Answered before any window or database is touched, so also without a
  // display.
  const ProgramOptions options = ParseProgramOptions(argc, argv);
  switch (options.action) {
    case ProgramOptions::Action::paHelp:
      std::fputs(ProgramUsage().c_str(), stdout);
      return 0;
    case ProgramOptions::Action::paVersion:
      std::fputs(ProgramVersion().c_str(), stdout);
      return 0;
    case ProgramOptions::Action::paRefuse:
      std::fprintf(stderr, "vornalite-loader: %s\nTry 'vornalite-loader --help'.\n",
                   options.error.c_str());
      return 2;
    case ProgramOptions::Action::paRun:
      break;
  }
  try {
    const bool first_start = EnterListFolder(options);

    // Started first and stopped last: every module's messages go through it.
    i18n::TranslationScope translation;
    serial::StartComPortModule();

    TApplication application(argc, argv);
    // Qt's own button texts (Yes, No, OK, Cancel) in the user's language.
    QTranslator qt_texts;
    if (qt_texts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      QApplication::installTranslator(&qt_texts);

    ShowCatalogProblems();
    TForm1 form(nullptr, first_start ? StartList::slNone : StartList::slOpen);
    FirstPaintExit first_paint_exit(form);
    form.show();
    if (first_start)
      QTimer::singleShot(0, &form, [&form] { RunHandler([&form] { form.Lists().FirstStart(); }); });
    return QApplication::exec();
  } catch (const std::exception& e) {
    // Before the application exists there is no box to show it in.
    std::fprintf(stderr, "vornalite-loader: %s\n", e.what());
    return 1;
  }
}

}  // namespace vornalite::app
