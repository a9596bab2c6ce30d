#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>

namespace vornalite::i18n {

// The domain of TranslateText and the first resource text domain.
inline constexpr std::string_view kDefaultDomain = "default";

enum class CatalogState {
  csNotTried,  // looked for at the next lookup
  csOpen,
  csNotFound,  // no file for the language: texts pass unchanged
  csRejected,  // the file cannot be used; reported once, then never read
};

// A catalog's translation of a key, as stored.
struct Translation {
  std::string text;
  // False when text is not valid UTF-8, as in a catalog written in an 8-bit
  // code page.
  bool utf8 = true;
};

// One text domain ("default", "cport") and its catalog for one language. The
// catalog is opened at the first lookup, at most once until Reset.
//
// Thread safety: every member may be called from any thread. Opening and
// closing hold the lock exclusively; lookups hold it shared, so a catalog is
// never released under a reader.
class TDomain {
 public:
  TDomain(std::string name, std::filesystem::path directory, std::string language_code);
  TDomain(const TDomain&) = delete;
  TDomain& operator=(const TDomain&) = delete;
  ~TDomain();

  const std::string& name() const { return name_; }

  // Closes the catalog; the next lookup looks for it under the new
  // directory and language code.
  void Reset(std::filesystem::path directory, std::string language_code);

  // The catalog's translation of key, or nothing when the domain has no
  // catalog or the catalog no entry. Throws ETranslation when a catalog file
  // exists but cannot be used.
  std::optional<Translation> Lookup(std::string_view key);

  // Opens the catalog now if it has not been looked for yet, as the first
  // lookup would, but raises nothing: a catalog that exists and cannot be
  // used (also one that cannot be read) counts as absent from then on, and
  // the problem is returned, to be reported once.
  std::optional<std::string> OpenNow();

 private:
  struct OpenCatalog;

  // REQUIRES: lock_ held exclusively.
  void OpenCatalogFile();

  const std::string name_;
  mutable std::shared_mutex lock_;
  std::filesystem::path directory_;
  std::string language_code_;
  CatalogState state_ = CatalogState::csNotTried;
  std::unique_ptr<OpenCatalog> catalog_;
};

}  // namespace vornalite::i18n
