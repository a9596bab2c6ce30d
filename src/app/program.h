#pragma once

namespace vornalite::app {

// The whole program: the translation layer, the serial module, then the
// application and its main window, until the main window closes. Returns the
// exit status.
int RunProgram(int argc, char** argv);

}  // namespace vornalite::app
