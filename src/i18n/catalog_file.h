#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

namespace vornalite::i18n {

// Catalogs larger than this are refused: a real one holds a few kilobytes.
inline constexpr std::size_t kMaxCatalogSize = std::size_t{64} << 20U;

// The whole catalog file read into memory once. The program keeps this copy
// for as long as it uses the catalog, so a catalog replaced or cut short on
// disk meanwhile (a copy over it in place) changes nothing that a lookup
// reads.
//
// Throws ETranslation naming the path when the file cannot be opened as a
// regular file ("Cannot open file "), is too large, or cannot be read.
std::vector<std::byte> ReadCatalogFile(const std::filesystem::path& path);

}  // namespace vornalite::i18n
