#pragma once

#include <optional>
#include <string>

namespace vornalite::app {

// The main window's place: its outer top-left corner and its inner size, as
// QWidget::pos() and size() give them.
struct WindowPlace {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool maximized = false;
};

// What the main window remembers between runs, in the sections "Port" and
// "Window" of the user's settings file. Only the port's name comes back: the
// line stays 9600 8N1 whatever the file says. Reading never fails (a choice
// that cannot be read is simply not there); writing throws with the file's
// name.
class RememberedChoices {
 public:
  // "COM1" to "COM12" or a device path; nothing when none was kept.
  static std::optional<std::string> PortName();
  static void SetPortName(const std::string& name);

  // Nothing when no place was kept or the kept one is not a usable size.
  static std::optional<WindowPlace> MainWindowPlace();
  static void SetMainWindowPlace(const WindowPlace& place);
};

}  // namespace vornalite::app
