/*
 * Keeps the main window's port name and place in the user's settings file. Reads go through
 * State(), which turns a failure to open the settings into "nothing", and they reject values that
 * are empty, unparsable or out of range. Writes open UserState directly, so their failure reaches
 * the caller.
 */
#include "app/remembered_choices.h"

#include <charconv>
#include <vector>

#include "settings/user_state.h"

namespace vornalite::app {
namespace {

constexpr const char* kPortSection = "Port";
constexpr const char* kWindowSection = "Window";
// Larger than any screen; a size past it is a damaged file, not a window.
constexpr int kLargestSide = 100000;

// The user's state, or nothing when there is no home folder to keep it in.
std::optional<settings::UserState> State() {
  // Any std::exception from opening the settings counts as no state.
  try {
    return settings::UserState();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<int> ReadInt(const settings::UserState& state, const char* key) {
  const std::string text = state.Read(kWindowSection, key);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars must consume the whole text: "" or "12px" give nothing, while "-5" parses.
  if (error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::string> RememberedChoices::PortName() {
  const auto state = State();
  if (!state)
    return std::nullopt;
  // An empty name counts as none kept.
  std::string name = state->Read(kPortSection, "Name");
  if (name.empty())
    return std::nullopt;
  return name;
}

void RememberedChoices::SetPortName(const std::string& name) {
  settings::UserState().Write(kPortSection, "Name", name);
}

std::optional<WindowPlace> RememberedChoices::MainWindowPlace() {
  const auto state = State();
  if (!state)
    return std::nullopt;
  const auto left = ReadInt(*state, "Left");
  const auto top = ReadInt(*state, "Top");
  const auto width = ReadInt(*state, "Width");
  const auto height = ReadInt(*state, "Height");
  // One bad value drops the whole place; a width of 0 or a left of 200000 gives nothing.
  if (!left || !top || !width || !height || *width <= 0 || *height <= 0 || *width > kLargestSide ||
      *height > kLargestSide || *left < -kLargestSide || *left > kLargestSide ||
      *top < -kLargestSide || *top > kLargestSide)
    return std::nullopt;
  // Only the exact text "1" counts as maximized.
  return WindowPlace{*left, *top, *width, *height, state->Read(kWindowSection, "Maximized") == "1"};
}

void RememberedChoices::SetMainWindowPlace(const WindowPlace& place) {
  const std::vector<settings::IniEntry> entries{{"Left", std::to_string(place.left)},
                                                {"Top", std::to_string(place.top)},
                                                {"Width", std::to_string(place.width)},
                                                {"Height", std::to_string(place.height)},
                                                {"Maximized", place.maximized ? "1" : "0"}};
  // All five entries go out in one write.
  settings::UserState().Write(kWindowSection, entries);
}

}  // namespace vornalite::app
