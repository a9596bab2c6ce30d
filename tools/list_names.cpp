#include "list_names.h"

#include <regex>
#include <string>

#include "db/codepage.h"

namespace vornalite::tool {
namespace {

// An orbital position at the end of a name, with the separator before it:
// "-42.0E", " (42.0E)", "_5.0W".
const std::regex& PositionSuffix() {
  static const std::regex suffix(R"([-_ ]*\(?([0-9]{1,3})(?:\.([0-9]))?([EW])\)?$)");
  return suffix;
}

}  // namespace

std::string FitSatelliteName(std::string_view name) {
  if (db::Utf8Length(name) <= kSatelliteNameWidth)
    return std::string(name);
  const std::string text(name);
  std::smatch match;
  if (!std::regex_search(text, match, PositionSuffix()))
    return std::string(db::Utf8Prefix(name, kSatelliteNameWidth));
  // Shorten in the order that loses least: a whole-degree position without
  // ".0", then the separators inside the name ("Hispasat-30W-5" ->
  // "Hispasat30W5"), and only then the end of the name, so that model
  // numbers such as "16A" survive where they can.
  const std::string separator = match.str(0).substr(0, match.str(0).find_first_not_of("-_ "));
  const bool parenthesised = match.str(0).find('(') != std::string::npos;
  std::string position = match.str(1);
  if (match[2].matched && match.str(2) != "0")
    position += "." + match.str(2);
  position += match.str(3);
  std::string suffix =
      (separator.empty() ? "-" : separator) + (parenthesised ? "(" + position + ")" : position);
  std::string front = text.substr(0, static_cast<std::size_t>(match.position(0)));
  if (db::Utf8Length(front) + suffix.size() > kSatelliteNameWidth) {
    std::erase_if(front, [](char c) { return c == '-' || c == '_' || c == ' '; });
    // Brackets set the position apart on their own.
    if (parenthesised)
      suffix = "(" + position + ")";
  }
  if (suffix.size() >= kSatelliteNameWidth)
    return std::string(db::Utf8Prefix(text, kSatelliteNameWidth));
  return std::string(db::Utf8Prefix(front, kSatelliteNameWidth - suffix.size())) + suffix;
}

std::string SatelliteNameFromPath(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return FitSatelliteName(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::optional<int> PositionFromName(std::string_view name) {
  const std::string text(name);
  std::smatch match;
  if (!std::regex_search(text, match, PositionSuffix()))
    return std::nullopt;
  const int tenths =
      std::stoi(match.str(1)) * 10 + (match[2].matched ? std::stoi(match.str(2)) : 0);
  return match.str(3) == "W" ? -tenths : tenths;
}

std::string TransponderName(std::int64_t frequency_mhz, std::optional<char> polarisation) {
  std::string name = std::to_string(frequency_mhz);
  if (polarisation) {
    name += ' ';
    name += *polarisation;
  }
  return std::string(db::Utf8Prefix(name, kDeviceTransponderNameWidth));
}

}  // namespace vornalite::tool
