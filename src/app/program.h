#pragma once

namespace vornalite::app {

// The whole program: the translation layer, the serial module, then the
// application and its main window, until the main window closes. Returns the
// exit status.
int RunProgram(int argc, char** argv);

// Shows through the general error display, once each, the catalogs that the
// translation layer found but could not use; the program goes on without
// them, in English.
void ShowCatalogProblems();

}  // namespace vornalite::app
