// A small strict reader rather than an INI library: a scan table repeats
// section names ("[CHANNEL]" hundreds of times, or a provider's name), and
// each section is one transponder, so the reader must keep every section
// apart, in order, with its line number. The INI library merges sections of
// the same name.
#include <map>
#include <sstream>
#include <string_view>

#include "lists/list_names.h"
#include "lists/list_readers.h"

namespace vornalite::lists {
namespace {

// Strips spaces, tabs and the '\r' that getline leaves on CRLF lines. An all-blank line gives an
// empty view.
std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos)
    return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// line is that of the section's "[name]". Require reports it when a key is missing, since there is
// no key line to name.
struct Section {
  int line = 0;
  // KEY -> (value, line)
  std::map<std::string, std::pair<std::string, int>, std::less<>> keys;
};

// Gathers one satellite named after the file. Finish is called once per section in file order,
// each adding one transponder, and Take is called after the last.
class TableBuilder {
 public:
  explicit TableBuilder(const std::string& file) : file_(file) {
    satellite_.file = file;
    satellite_.line = 1;
    satellite_.name = SatelliteNameFromPath(file);
  }

  // A section without DELIVERY_SYSTEM is accepted. Only a present value other than DVBS or DVBS2
  // is refused.
  void Finish(const Section& section) {
    if (const auto* system = Find(section, "DELIVERY_SYSTEM");
        system != nullptr && system->first != "DVBS" && system->first != "DVBS2")
      throw SourceError(file_, system->second,
                        "DELIVERY_SYSTEM " + system->first + " is not a satellite system");
    SourceTransponder transponder;
    const auto& frequency = Require(section, "FREQUENCY");
    // The transponder is reported at its FREQUENCY line, not at its section header.
    transponder.line = frequency.second;
    SetFrequencyFromKhzField(transponder, Number(frequency));
    transponder.symbol_rate = Number(Require(section, "SYMBOL_RATE"));
    const auto& polarisation = Require(section, "POLARIZATION");
    // Values are compared exactly, so "horizontal" is refused. Only the first letter is stored: H,
    // V, L or R.
    if (polarisation.first == "HORIZONTAL" || polarisation.first == "VERTICAL" ||
        polarisation.first == "LEFT" || polarisation.first == "RIGHT")
      transponder.polarisation = polarisation.first.front();
    else
      throw SourceError(
          file_, polarisation.second,
          "POLARIZATION '" + polarisation.first + "' is none of HORIZONTAL, VERTICAL, LEFT, RIGHT");
    satellite_.transponders.push_back(transponder);
  }

  // Moves the satellite out, so it must be called only once, after the last Finish.
  SourceSatellite Take() { return std::move(satellite_); }

 private:
  static const std::pair<std::string, int>* Find(const Section& section, std::string_view key) {
    const auto it = section.keys.find(key);
    return it == section.keys.end() ? nullptr : &it->second;
  }
  const std::pair<std::string, int>& Require(const Section& section, const std::string& key) {
    const auto* found = Find(section, key);
    if (found == nullptr)
      throw SourceError(file_, section.line, "the entry has no " + key);
    return *found;
  }
  std::int64_t Number(const std::pair<std::string, int>& field) {
    const auto value = ParseCount(field.first);
    if (!value)
      throw SourceError(file_, field.second, "'" + field.first + "' is not a whole number");
    return *value;
  }

  // A reference to the caller's string, so the builder must not outlive the file argument of
  // ReadDvbv5Table.
  const std::string& file_;
  SourceSatellite satellite_;
};

}  // namespace

SourceSatellite ReadDvbv5Table(const std::string& file, const std::string& text) {
  TableBuilder builder(file);
  // Holds the section being filled. It is finished when the next header arrives or at the end of
  // the text, so each key line belongs to the latest header.
  std::optional<Section> section;
  std::istringstream lines(text);
  std::string raw;
  int number = 0;
  while (std::getline(lines, raw)) {
    ++number;
    // The '#' test runs on the trimmed line, so indented comment lines are skipped too. A '#'
    // after a value stays part of the value.
    const std::string_view line = Trim(raw);
    if (line.empty() || line.front() == '#')
      continue;
    if (line.front() == '[') {
      // A lone "[" is refused here too, since its last character is '['.
      if (line.back() != ']')
        throw SourceError(file, number, "a section name lacks its closing ']'");
      // The previous section must be finished before it is replaced, or its transponder would be
      // lost.
      if (section)
        builder.Finish(*section);
      section = Section{number, {}};
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
      throw SourceError(file, number, "expected '[name]' or 'KEY = VALUE'");
    if (!section)
      throw SourceError(file, number, "'KEY = VALUE' before the first '[name]'");
    const std::string key(Trim(line.substr(0, equals)));
    if (key.empty())
      throw SourceError(file, number, "a value without a key");
    // try_emplace keeps the first value and reports a repeat. "KEY =" stores an empty value, which
    // Number rejects later if the key is numeric.
    if (!section->keys.try_emplace(key, std::string(Trim(line.substr(equals + 1))), number).second)
      throw SourceError(file, number, key + " given twice in one entry");
  }
  // The last section has no header after it, so it is finished here. A text with no sections
  // yields a satellite without transponders.
  if (section)
    builder.Finish(*section);
  return builder.Take();
}

}  // namespace vornalite::lists
