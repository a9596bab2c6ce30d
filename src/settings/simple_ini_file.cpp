// The library's template bodies are compiled here, and only here, for plain
// 8-bit text: the program's text is UTF-8 throughout, so no wide form or
// conversion is wanted.
#define SI_IMPLEMENTATION
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <optional>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

#include "core/format.h"
#include "settings/atomic_file.h"
#include "settings/simple_ini_file.h"

namespace vornalite::settings {
namespace {

bool HasLineBreakOrNul(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

void RequireKeepable(std::string_view section, std::string_view key, std::string_view value) {
  const auto refuse = [](std::string_view what, std::string_view text) {
    throw EIniFileError(FormatMessage("Cannot write %s '%s' to an INI file", {what, text}));
  };
  if (HasLineBreakOrNul(section) || section.find(']') != std::string_view::npos) {
    refuse("the section name", section);
  }
  if (key.empty() || HasLineBreakOrNul(key) || key.find('=') != std::string_view::npos) {
    refuse("the key", key);
  }
  if (HasLineBreakOrNul(value)) {
    refuse("a line break in the value of", key);
  }
}

}  // namespace

struct SimpleIniFile::Document {
  // Case-insensitive names, one value per key, "key=value" without blanks.
  CSimpleIniA ini{/*a_bIsUtf8=*/true, /*a_bMultiKey=*/false, /*a_bMultiLine=*/false};
};

SimpleIniFile::SimpleIniFile(std::string path)
    : path_(std::move(path)), document_(std::make_unique<Document>()) {
  document_->ini.SetSpaces(false);
  std::optional<std::string> contents;
  try {
    contents = ReadFileIfExists(path_);
  } catch (const std::system_error& error) {
    throw EIniFileError(
        FormatMessage("Cannot read the INI file '%s': %s", {path_, error.code().message()}));
  }
  if (contents && document_->ini.LoadData(*contents) < 0) {
    throw EIniFileError(FormatMessage("Cannot read the INI file '%s'", {path_}));
  }
}

SimpleIniFile::~SimpleIniFile() = default;

std::string SimpleIniFile::ReadString(std::string_view section, std::string_view key,
                                      std::string_view default_value) const {
  const char* value =
      document_->ini.GetValue(std::string(section).c_str(), std::string(key).c_str(), nullptr);
  return value ? std::string(value) : std::string(default_value);
}

void SimpleIniFile::WriteString(std::string_view section, std::string_view key,
                                std::string_view value) {
  const IniEntry one{std::string(key), std::string(value)};
  WriteStrings(section, std::span(&one, 1));
}

void SimpleIniFile::WriteStrings(std::string_view section, std::span<const IniEntry> entries) {
  for (const IniEntry& entry : entries) {
    RequireKeepable(section, entry.key, entry.value);
  }
  const std::string section_name(section);
  CSimpleIniA& ini = document_->ini;
  const bool section_existed = ini.GetSection(section_name.c_str()) != nullptr;

  // What each key held before, to undo the change in memory when the file
  // cannot take it, so that the object never shows what the disk does not
  // hold. Undone last to first, so that a key set twice gets its first value.
  struct Previous {
    const std::string* key;
    std::optional<std::string> value;
  };
  std::vector<Previous> undo;
  undo.reserve(entries.size());
  const auto undo_all = [&] {
    for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
      if (it->value) {
        ini.SetValue(section_name.c_str(), it->key->c_str(), it->value->c_str());
      } else {
        ini.Delete(section_name.c_str(), it->key->c_str(), /*bRemoveEmpty=*/!section_existed);
      }
    }
  };
  try {
    for (const IniEntry& entry : entries) {
      const char* old_value = ini.GetValue(section_name.c_str(), entry.key.c_str(), nullptr);
      undo.push_back(
          {&entry.key, old_value ? std::optional<std::string>(old_value) : std::nullopt});
      if (ini.SetValue(section_name.c_str(), entry.key.c_str(), entry.value.c_str()) < 0) {
        throw EIniFileError(FormatMessage("Cannot write the INI file '%s'", {path_}));
      }
    }
    std::string contents;
    if (ini.Save(contents) < 0) {
      throw EIniFileError(FormatMessage("Cannot write the INI file '%s'", {path_}));
    }
    ReplaceFileContents(path_, contents);
  } catch (const std::system_error& error) {
    undo_all();
    throw EIniFileError(FormatMessage("Cannot write the INI file '%s': %s", {path_, error.what()}));
  } catch (...) {
    undo_all();
    throw;
  }
}

}  // namespace vornalite::settings
