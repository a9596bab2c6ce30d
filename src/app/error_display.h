#pragma once

#include <QString>
#include <exception>
#include <string_view>

namespace vornalite::app {

// The message as the error box shows it: a "." is added when the last
// character sorts after "." (a letter, a digit, "?"), so a message that ends
// in ")" or "." or is empty stays as it is.
QString ErrorDisplayText(const QString& message);

// The application's title from its program file: the name without its
// folder, cut at its first ".", the first character as it is and the rest in
// lower case.
QString ApplicationTitle(std::string_view program_path);

// The general error display: an abort passes silently; any other failure is
// shown in an error box captioned with the application's name. Never throws.
void ShowException(std::exception_ptr error) noexcept;

// Runs a command handler, handing any failure to the general error display.
// Handlers run from Qt's signals and events, which must not be unwound by an
// exception, so the display is reached here at the handler's edge.
template <typename F>
void RunHandler(F&& handler) noexcept {
  try {
    handler();
  } catch (...) {
    ShowException(std::current_exception());
  }
}

}  // namespace vornalite::app
