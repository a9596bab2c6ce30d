/*
 * Lists the catalog files to try for one language and domain, refusing any code or domain that
 * could lead outside the directory.
 */
#include "i18n/catalog_path.h"

#include <string>

namespace vornalite::i18n {

namespace {

bool IsSafePathPart(std::string_view part) {
  return !part.empty() && part.find('/') == std::string_view::npos &&
         part.find("..") == std::string_view::npos && part.find('\0') == std::string_view::npos;
}

}  // namespace

std::vector<std::filesystem::path> CatalogCandidates(const std::filesystem::path& directory,
                                                     std::string_view language_code,
                                                     std::string_view domain) {
  std::vector<std::filesystem::path> candidates;
  if (directory.empty() || !IsSafePathPart(language_code) || !IsSafePathPart(domain))
    return candidates;
  const std::string file_name = std::string(domain) + ".mo";
  const auto place = [&](std::string_view code) {
    return directory / std::string(code) / "LC_MESSAGES" / file_name;
  };
  candidates.push_back(place(language_code));
  // A regional code such as "de_AT" also gets a "de" candidate, tried second, so it falls back to
  // the bare language. A code of two characters or fewer gives only one candidate.
  constexpr std::size_t kLanguageLength = 2;
  if (language_code.size() > kLanguageLength)
    candidates.push_back(place(language_code.substr(0, kLanguageLength)));
  return candidates;
}

}  // namespace vornalite::i18n
