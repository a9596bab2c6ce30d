/*
 * Turns the command line into a ProgramOptions value, supplies the help and version texts, and
 * chooses and enters the list folder. ParseProgramOptions runs first and looks at nothing but
 * FOLDER's existence. EnterListFolder runs later and changes the working folder: to FOLDER, or,
 * for a desktop start without one, to the folder DesktopListFolder picks. It then reports a first
 * start when no database file is in that folder.
 */
#include "app/program_options.h"

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <string_view>

#include "db/tables.h"
#include "settings/user_folders.h"
#include "settings/user_state.h"

namespace vornalite::app {
namespace {

// Qt's options that take a value; QApplication reads and removes them.
constexpr std::array<std::string_view, 9> kQtValueOptions{
    "-platform",    "-platformpluginpath", "-platformtheme", "-plugin",    "-qwindowgeometry",
    "-qwindowicon", "-qwindowtitle",       "-style",         "-stylesheet"};
// Qt flags that take no value; they are passed over without consuming the next argument.
constexpr std::array<std::string_view, 2> kQtFlags{"-reverse", "-nograb"};

template <std::size_t N>
bool Among(const std::array<std::string_view, N>& names, std::string_view arg) {
  for (std::string_view name : names)
    if (arg == name)
      return true;
  return false;
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

ProgramOptions Refuse(std::string error) {
  ProgramOptions options;
  options.action = ProgramOptions::Action::paRefuse;
  options.error = std::move(error);
  return options;
}

}  // namespace

ProgramOptions ParseProgramOptions(int argc, char** argv) {
  ProgramOptions options;
  bool folder_given = false;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // After "--" nothing counts as an option, so "-- -x" takes "-x" as the folder.
    if (!options_end && arg == "--") {
      options_end = true;
    } else if (!options_end && (arg == "--help" || arg == "-h")) {
      // Help and version answer at once and ignore what follows: "--help --bogus" prints help, but
      // "--bogus --help" is refused first.
      options.action = ProgramOptions::Action::paHelp;
      return options;
    } else if (!options_end && arg == "--version") {
      options.action = ProgramOptions::Action::paVersion;
      return options;
    } else if (!options_end && arg == "--desktop") {
      options.desktop = true;
    } else if (!options_end && Among(kQtValueOptions, arg)) {
      // Skips the option's value too, so "-platform offscreen" is not read as a folder. A value
      // missing at the end only pushes i past argc, which ends the loop.
      ++i;
    } else if (!options_end && Among(kQtFlags, arg)) {
    } else if (!options_end && arg.size() > 1 && arg.front() == '-') {
      return Refuse("unknown option '" + std::string(arg) + "'");
    } else if (folder_given) {
      return Refuse("more than one FOLDER: '" + options.folder + "' and '" + std::string(arg) +
                    "'");
    } else {
      folder_given = true;
      options.folder = std::string(arg);
      // Checked here so that a wrong folder is refused on standard error before any window exists.
      if (!IsFolder(options.folder))
        return Refuse("'" + options.folder + "' is not an existing folder");
    }
  }
  return options;
}

std::string ProgramUsage() {
  return "Usage: vornalite-loader [--desktop] [FOLDER]\n"
         "\n"
         "Edit a satellite receiver's channel list and send it over a serial port.\n"
         "The list is the file Vornalite.mdb in the list folder: FOLDER when given,\n"
         "else the current folder. The Dosya menu makes a new list (Yeni Liste...),\n"
         "opens another (Liste Aç...), imports scan tables, satellites.xml or CSV\n"
         "(İçe Aktar...) and exports the list (Dışa Aktar...).\n"
         "\n"
         "  --desktop  as started from the desktop menu: work in the list folder used\n"
         "             last, else in ~/.local/share/vornalite ($XDG_DATA_HOME/vornalite),\n"
         "             and offer to make a list where there is none yet\n"
         "  --help     print this text and exit\n"
         "  --version  print the version and exit\n";
}

std::string ProgramVersion() {
  return "vornalite-loader " VORNALITE_VERSION "\n";
}

std::string DesktopListFolder() {
  const std::string last = settings::UserState().Read("Lists", "Last");
  // A remembered folder that has since been removed falls back to the data folder.
  if (!last.empty() && IsFolder(last))
    return last;
  const std::string folder = settings::UserDataFolder();
  settings::MakeFolders(folder);
  return folder;
}

bool EnterListFolder(const ProgramOptions& options) {
  std::string folder = options.folder;
  if (folder.empty() && options.desktop)
    folder = DesktopListFolder();
  // std::filesystem::current_path throws when the folder cannot be entered.
  if (!folder.empty())
    std::filesystem::current_path(folder);
  // Only a desktop start can be a first start. The file name is relative, so it is looked for in
  // the folder just entered, or in the unchanged working folder.
  return options.desktop && !std::filesystem::exists(db::kDatabaseFileName);
}

}  // namespace vornalite::app
