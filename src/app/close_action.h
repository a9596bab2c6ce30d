#pragma once

namespace vornalite::app {

// What a window's close request may end in; only caNone keeps the window
// open.
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

}  // namespace vornalite::app
