#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace vornalite::i18n {

// Where the catalog of domain for language_code may lie under directory, in
// the order to try: directory/<code>/LC_MESSAGES/<domain>.mo, then the same
// with only the code's first two characters.
//
// The code comes from the environment, so a code or domain that could name a
// path outside directory ("/" or ".." in it, a NUL, or nothing at all) gives
// no places: such a language simply has no catalog. An empty directory also
// gives none.
std::vector<std::filesystem::path> CatalogCandidates(const std::filesystem::path& directory,
                                                     std::string_view language_code,
                                                     std::string_view domain);

}  // namespace vornalite::i18n
