#pragma once

#include <string>

namespace vornalite::app {

// What the command line asks of vornalite-loader.
struct ProgramOptions {
  enum class Action { paRun, paHelp, paVersion, paRefuse };
  Action action = Action::paRun;
  // Started from the desktop menu: the last list folder, else the user's data
  // folder, and a first-start offer where no list is.
  bool desktop = false;
  // The list folder given, "" to stay in the working folder.
  std::string folder;
  // For paRefuse: what is wrong, for standard error.
  std::string error;
};

// Reads the arguments without touching the display or any file but FOLDER
// (which must be an existing folder). Qt's own options (-platform NAME and
// the like) are left for the application object.
ProgramOptions ParseProgramOptions(int argc, char** argv);

// The text of --help and of --version.
std::string ProgramUsage();
std::string ProgramVersion();

// The folder a desktop start works in: the last list folder used while it
// still exists, else the user's data folder, made when missing. Throws when
// that cannot be made.
std::string DesktopListFolder();

// Makes the list folder the options name the working folder, where both
// windows open Vornalite.mdb. True for a first start: from the desktop menu
// in a folder without a list, which is no failure there (started by hand,
// the missing file is still reported).
bool EnterListFolder(const ProgramOptions& options);

}  // namespace vornalite::app
