#include "i18n/domain.h"

#include <cstdint>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "i18n/catalog_file.h"
#include "i18n/catalog_path.h"
#include "i18n/errors.h"
#include "i18n/mo_catalog.h"
#include "i18n/utf8.h"

namespace vornalite::i18n {

// The catalog reads straight from the bytes, so the two live and die
// together; the bytes never move once the catalog has parsed them.
struct TDomain::OpenCatalog {
  std::vector<std::byte> bytes;
  std::optional<MoCatalog> catalog;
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
  state_ = CatalogState::csNotTried;
}

std::optional<Translation> TDomain::Lookup(std::string_view key) {
  for (;;) {
    {
      const std::shared_lock lock(lock_);
      if (state_ == CatalogState::csOpen) {
        const std::optional<std::string_view> found = catalog_->catalog->Find(key);
        if (!found)
          return std::nullopt;
        return Translation{std::string(*found), catalog_->all_utf8 || IsValidUtf8(*found)};
      }
      if (state_ != CatalogState::csNotTried)
        return std::nullopt;
    }
    const std::unique_lock lock(lock_);
    // Another thread may have opened the catalog or given up meanwhile.
    if (state_ == CatalogState::csNotTried)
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
    state_ = CatalogState::csNotFound;
    return;
  }
  // Failing to open or read leaves the state untouched: the next lookup tries
  // again, as the cause may be passing.
  auto open = std::make_unique<OpenCatalog>();
  open->bytes = ReadCatalogFile(found);
  open->catalog = MoCatalog::Parse(open->bytes);
  if (!open->catalog) {
    state_ = CatalogState::csRejected;
    throw ETranslation("This file is not a valid GNU gettext mo file: " + found.string());
  }
  open->all_utf8 = AllTranslationsUtf8(*open->catalog);
  catalog_ = std::move(open);
  state_ = CatalogState::csOpen;
}

std::optional<std::string> TDomain::OpenNow() {
  const std::unique_lock lock(lock_);
  if (state_ != CatalogState::csNotTried)
    return std::nullopt;
  try {
    OpenCatalogFile();
  } catch (const ETranslation& error) {
    state_ = CatalogState::csRejected;
    return std::string(error.what());
  }
  return std::nullopt;
}

}  // namespace vornalite::i18n
