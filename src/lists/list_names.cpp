#include "lists/list_names.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "core/error.h"
#include "db/codepage.h"

namespace vornalite::lists {
namespace {

// An orbital position at the end of a name, with the separators and the
// bracket before it: "-42.0E", " (42.0E)", "_5.0W". At most three digits of
// degrees and one of tenths; a closing bracket is optional.
struct PositionSuffix {
  std::size_t start = 0;  // where the separators before it begin
  std::string degrees;
  std::optional<char> tenth;
  char hemisphere = 'E';
  bool parenthesised = false;
};

bool IsDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

std::optional<PositionSuffix> FindPositionSuffix(std::string_view text) {
  PositionSuffix suffix;
  std::size_t i = text.size();
  if (i > 0 && text[i - 1] == ')')
    --i;
  if (i == 0 || (text[i - 1] != 'E' && text[i - 1] != 'W'))
    return std::nullopt;
  suffix.hemisphere = text[--i];
  const std::size_t run_end = i;
  while (i > 0 && IsDigit(text[i - 1]))
    --i;
  if (i == run_end)
    return std::nullopt;
  std::size_t degrees_end = run_end;
  if (run_end - i == 1 && i >= 2 && text[i - 1] == '.' && IsDigit(text[i - 2])) {
    suffix.tenth = text[i];
    degrees_end = i - 1;
    i = degrees_end;
    while (i > 0 && IsDigit(text[i - 1]) && degrees_end - i < 3)
      --i;
  } else if (run_end - i > 3) {
    i = run_end - 3;  // a longer number: its last three digits are the degrees
  }
  suffix.degrees = std::string(text.substr(i, degrees_end - i));
  if (i > 0 && text[i - 1] == '(') {
    suffix.parenthesised = true;
    --i;
  }
  while (i > 0 && (text[i - 1] == '-' || text[i - 1] == '_' || text[i - 1] == ' '))
    --i;
  suffix.start = i;
  return suffix;
}

// An orbital position written first and followed by a space, as
// satellites.xml names its satellites: "13.0E Hot Bird 13B/13C/13E".
bool StartsWithPosition(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && i < 3 && IsDigit(text[i]))
    ++i;
  if (i == 0)
    return false;
  if (i + 1 < text.size() && text[i] == '.' && IsDigit(text[i + 1]))
    i += 2;
  return i + 1 < text.size() && (text[i] == 'E' || text[i] == 'W') && text[i + 1] == ' ';
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = text.find_first_not_of(" \t");
  while (start != std::string_view::npos) {
    const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
    words.push_back(text.substr(start, end - start));
    start = text.find_first_not_of(" \t", end);
  }
  return words;
}

// As many whole words from the first on as fit, one space between them; a
// word is never cut and never joined to its neighbour, since "Hot Bird 1"
// or "HotBird13B" reads as another satellite. When the first word after
// `kept` words does not fit at all, it is cut to the room left, so that
// something of the name stands beside the position.
std::string FitWords(std::string_view text, std::size_t kept) {
  const std::vector<std::string_view> words = Words(text);
  std::string fitted;
  std::size_t length = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::size_t gap = fitted.empty() ? 0 : 1;
    const std::size_t word_length = db::Utf8Length(words[i]);
    if (length + gap + word_length > kSatelliteNameWidth) {
      if (i == kept && length + gap < kSatelliteNameWidth) {
        if (gap != 0)
          fitted += ' ';
        fitted += db::Utf8Prefix(words[i], kSatelliteNameWidth - length - gap);
      }
      break;
    }
    if (gap != 0)
      fitted += ' ';
    fitted += words[i];
    length += gap + word_length;
  }
  return fitted;
}

}  // namespace

std::string FitSatelliteName(std::string_view name) {
  if (db::Utf8Length(name) <= kSatelliteNameWidth)
    return std::string(name);
  // A position in front stays in front, followed by the words that fit.
  if (StartsWithPosition(name))
    return FitWords(name, 1);
  const std::string text(name);
  const std::optional<PositionSuffix> match = FindPositionSuffix(text);
  if (!match)
    return FitWords(name, 0);
  // Shorten in the order that loses least: a whole-degree position without
  // ".0", then the separators inside the name ("Hispasat-30W-5" ->
  // "Hispasat30W5"), and only then the end of the name, so that model
  // numbers such as "16A" survive where they can.
  const std::string matched = text.substr(match->start);
  const std::string separator = matched.substr(0, matched.find_first_not_of("-_ "));
  const bool parenthesised = match->parenthesised;
  std::string position = match->degrees;
  if (match->tenth && *match->tenth != '0')
    position += std::string(".") + *match->tenth;
  position += match->hemisphere;
  std::string suffix =
      (separator.empty() ? "-" : separator) + (parenthesised ? "(" + position + ")" : position);
  std::string front = text.substr(0, match->start);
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
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // The name goes to the device in its code page; bytes of another encoding
  // would arrive as '?'.
  if (db::Utf8ValidLength(name) != name.size())
    throw Error(std::string(path) +
                ": the file name is not UTF-8 text, and it would become the satellite's name; "
                "rename the file");
  return FitSatelliteName(name);
}

std::optional<int> PositionFromName(std::string_view name) {
  const std::optional<PositionSuffix> match = FindPositionSuffix(name);
  if (!match)
    return std::nullopt;
  const int tenths = std::stoi(match->degrees) * 10 + (match->tenth ? *match->tenth - '0' : 0);
  return match->hemisphere == 'W' ? -tenths : tenths;
}

std::string TransponderName(std::int64_t frequency_mhz, std::optional<char> polarisation) {
  std::string name = std::to_string(frequency_mhz);
  if (polarisation) {
    name += ' ';
    name += *polarisation;
  }
  return std::string(db::Utf8Prefix(name, kDeviceTransponderNameWidth));
}

}  // namespace vornalite::lists
