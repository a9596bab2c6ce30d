#include "settings/file_registry_key.h"

#include <charconv>
#include <cstddef>
#include <optional>
#include <system_error>
#include <utility>

#include "core/format.h"
#include "settings/atomic_file.h"

namespace vornalite::settings {
namespace {

constexpr std::string_view kFormatLine = "vornalite-registry-key 1";

char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Blanks, control bytes, DEL and the percent sign itself are written as %XX, which keeps every
// field free of blanks and line feeds.
bool MustEscape(unsigned char byte) {
  return byte <= 0x20 || byte == 0x7F || byte == '%';
}

// Example: "a b%" becomes "a%20b%25".
std::string Escaped(std::string_view text) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (MustEscape(byte)) {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return std::nullopt;
}

// Only the exact form Escaped writes, so that a changed byte shows as damage.
std::optional<std::string> Unescaped(std::string_view text) {
  // Only uppercase hex is read.
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte != '%') {
      if (MustEscape(byte)) {
        return std::nullopt;
      }
      out += text[i];
      continue;
    }
    // A percent sign needs two more characters; "%4" at the end is refused.
    if (text.size() - i < 3) {
      return std::nullopt;
    }
    const std::optional<int> high = HexDigit(text[i + 1]);
    const std::optional<int> low = HexDigit(text[i + 2]);
    if (!high || !low) {
      return std::nullopt;
    }
    const auto decoded = static_cast<unsigned char>(*high * 16 + *low);
    // "%41" is refused because 'A' is never escaped, so every value has exactly one valid
    // spelling.
    if (!MustEscape(decoded)) {
      return std::nullopt;
    }
    out += static_cast<char>(decoded);
    i += 2;
  }
  return out;
}

// from_chars takes an optional minus but no plus sign or blanks; "+5", "12x" and "2147483648" (out
// of range) all give nothing.
std::optional<std::int32_t> ParsedInteger(std::string_view text) {
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || stop != end) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

// Compares ASCII letters without case and bytes as unsigned; with an equal prefix the shorter name
// comes first, so "abc" precedes "ABCD" and "Key" and "key" are equivalent.
bool FileRegistryKey::NameLess::operator()(std::string_view a, std::string_view b) const noexcept {
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(AsciiLower(a[i]));
    const auto y = static_cast<unsigned char>(AsciiLower(b[i]));
    if (x != y) {
      return x < y;
    }
  }
  return a.size() < b.size();
}

FileRegistryKey::FileRegistryKey(std::string path) : path_(std::move(path)) {
  std::optional<std::string> contents;
  try {
    contents = ReadFileIfExists(path_);
  } catch (const std::system_error& error) {
    throw ERegistryError(
        FormatMessage("Cannot read the registry file '%s': %s", {path_, error.code().message()}));
  }
  // A missing file is an empty key, not an error.
  if (!contents) {
    return;
  }
  const auto damaged = [this](std::size_t line) {
    return ERegistryError(FormatMessage("The registry file '%s' is damaged at line %d",
                                        {path_, std::to_string(line)}));
  };
  std::string_view rest = *contents;
  for (std::size_t line_number = 1; !rest.empty(); ++line_number) {
    // Every line ends in a line feed, so a file cut short shows as damage.
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) {
      throw damaged(line_number);
    }
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    if (line_number == 1) {
      if (line != kFormatLine) {
        throw damaged(line_number);
      }
      continue;
    }
    // "<type> <name> <value>": escaped names and values hold no blanks.
    const std::size_t second_blank = line.size() >= 2 ? line.find(' ', 2) : std::string_view::npos;
    // Requires a one-character type, a blank, a name, a blank and a value containing no further
    // blank; "S a b c" is damage.
    if (line.size() < 3 || line[1] != ' ' || second_blank == std::string_view::npos ||
        line.find(' ', second_blank + 1) != std::string_view::npos) {
      throw damaged(line_number);
    }
    const std::optional<std::string> name = Unescaped(line.substr(2, second_blank - 2));
    const std::string_view value_text = line.substr(second_blank + 1);
    std::optional<Value> value;
    if (line[0] == 'S') {
      if (std::optional<std::string> text = Unescaped(value_text)) {
        value = std::move(*text);
      }
    } else if (line[0] == 'I') {
      if (std::optional<std::int32_t> number = ParsedInteger(value_text)) {
        value = *number;
      }
    }
    // A bad name, an unreadable value, or a name already loaded all count as damage at this line.
    if (!name || !value || !values_.emplace(*name, std::move(*value)).second) {
      throw damaged(line_number);
    }
  }
  if (contents->empty()) {
    throw damaged(1);
  }
}

// A missing name yields an empty string, whereas an integer stored under the name throws.
std::string FileRegistryKey::ReadString(std::string_view name) const {
  const auto found = values_.find(name);
  if (found == values_.end()) {
    return {};
  }
  if (const auto* text = std::get_if<std::string>(&found->second)) {
    return *text;
  }
  throw RegistryDataTypeInvalid(name);
}

// Unlike ReadString, a missing name throws RegistryDataMissing.
std::int32_t FileRegistryKey::ReadInteger(std::string_view name) const {
  const auto found = values_.find(name);
  if (found == values_.end()) {
    throw RegistryDataMissing(name);
  }
  if (const auto* number = std::get_if<std::int32_t>(&found->second)) {
    return *number;
  }
  throw RegistryDataTypeInvalid(name);
}

void FileRegistryKey::WriteString(std::string_view name, std::string_view value) {
  const RegistryValue one{std::string(name), std::string(value)};
  WriteValues(std::span(&one, 1));
}

void FileRegistryKey::WriteInteger(std::string_view name, std::int32_t value) {
  const RegistryValue one{std::string(name), value};
  WriteValues(std::span(&one, 1));
}

void FileRegistryKey::WriteValues(std::span<const RegistryValue> values) {
  // The change is made on a copy, which replaces the values only once the
  // file holds it.
  Values next = values_;
  // Changes apply in order, so a name given twice in one call keeps its last value.
  for (const RegistryValue& change : values) {
    const auto found = next.find(change.name);
    if (found == next.end()) {
      next.emplace(change.name, change.value);
    } else {
      found->second = change.value;
    }
  }

  std::string contents(kFormatLine);
  contents += '\n';
  // Lines follow the map's order; integers use to_string, which ParsedInteger reads back.
  for (const auto& [value_name, stored] : next) {
    if (const auto* text = std::get_if<std::string>(&stored)) {
      contents += "S " + Escaped(value_name) + ' ' + Escaped(*text) + '\n';
    } else {
      contents +=
          "I " + Escaped(value_name) + ' ' + std::to_string(std::get<std::int32_t>(stored)) + '\n';
    }
  }
  try {
    ReplaceFileContents(path_, contents);
  } catch (const std::system_error& error) {
    // The file is left as it was, and so is values_, because the move below is skipped.
    throw ERegistryError(
        FormatMessage("Cannot write the registry file '%s': %s", {path_, error.what()}));
  }
  values_ = std::move(next);
}

}  // namespace vornalite::settings
