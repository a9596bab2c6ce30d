#include "i18n/domain.h"

#include <cstdint>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "i18n/catalog_path.h"
#include "i18n/errors.h"
#include "i18n/mapped_file.h"
#include "i18n/mo_catalog.h"
#include "i18n/utf8.h"

namespace vornalite::i18n {

// The catalog reads straight from the mapping, so the two live and die
// together.
struct TDomain::OpenCatalog {
  MappedFile file;
  MoCatalog catalog;
  // Whether every translation is valid UTF-8, found once at opening so that
  // lookups in the usual, wholly UTF-8 catalog need not check their text.
  bool all_utf8 = false;
};

namespace {

bool AllTranslationsUtf8(const MoCatalog& catalog) {
  for (std::uint32_t i = 0; i < catalog.size(); ++i) {
    const std::optional<std::string_view> translation = catalog.Translation(i);
    if (!translation || !IsValidUtf8(*translation))
      return false;
  }
  return true;
}

}  // namespace

TDomain::TDomain(std::string name, std::filesystem::path directory, std::string language_code)
    : name_(std::move(name)),
      directory_(std::move(directory)),
      language_code_(std::move(language_code)) {}

TDomain::~TDomain() = default;

void TDomain::Reset(std::filesystem::path directory, std::string language_code) {
  const std::unique_lock lock(lock_);
  catalog_.reset();
  directory_ = std::move(directory);
  language_code_ = std::move(language_code);
  state_ = CatalogState::kNotTried;
}

std::optional<Translation> TDomain::Lookup(std::string_view key) {
  for (;;) {
    {
      const std::shared_lock lock(lock_);
      if (state_ == CatalogState::kOpen) {
        const std::optional<std::string_view> found = catalog_->catalog.Find(key);
        if (!found)
          return std::nullopt;
        return Translation{std::string(*found), catalog_->all_utf8 || IsValidUtf8(*found)};
      }
      if (state_ != CatalogState::kNotTried)
        return std::nullopt;
    }
    const std::unique_lock lock(lock_);
    // Another thread may have opened the catalog or given up meanwhile.
    if (state_ == CatalogState::kNotTried)
      OpenCatalogFile();
  }
}

void TDomain::OpenCatalogFile() {
  std::filesystem::path found;
  for (const std::filesystem::path& candidate :
       CatalogCandidates(directory_, language_code_, name_)) {
    std::error_code error;
    if (std::filesystem::exists(candidate, error)) {
      found = candidate;
      break;
    }
  }
  if (found.empty()) {
    state_ = CatalogState::kNotFound;
    return;
  }
  // Failing to open or map leaves the state untouched: the next lookup tries
  // again, as the cause may be passing.
  MappedFile file = MappedFile::Open(found);
  std::optional<MoCatalog> catalog = MoCatalog::Parse(file.bytes());
  if (!catalog) {
    state_ = CatalogState::kRejected;
    throw ETranslation("This file is not a valid GNU gettext mo file: " + found.string());
  }
  const bool all_utf8 = AllTranslationsUtf8(*catalog);
  catalog_ = std::make_unique<OpenCatalog>(OpenCatalog{std::move(file), *catalog, all_utf8});
  state_ = CatalogState::kOpen;
}

}  // namespace vornalite::i18n
