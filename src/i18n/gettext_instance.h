#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/domain.h"
#include "i18n/resource_text_domains.h"

namespace vornalite::i18n {

// The translation layer: message catalogs under <program directory>/locale,
// one TDomain per text domain, created at its first use. Resource texts are
// looked up in "default" and then in each domain added for them.
//
// Every lookup returns line ends as CR LF, with or without a catalog. A
// translation is returned only when it is valid UTF-8; otherwise the lookup
// fails with ETranslation.
//
// Thread safety: every member may be called from any thread.
class TGnuGettextInstance {
 public:
  // Looks for catalogs beside program_directory (empty: nowhere) and chooses
  // the language from the environment.
  explicit TGnuGettextInstance(const std::filesystem::path& program_directory);
  TGnuGettextInstance(const TGnuGettextInstance&) = delete;
  TGnuGettextInstance& operator=(const TGnuGettextInstance&) = delete;
  ~TGnuGettextInstance();

  // Sets the language code (empty: choose it from the environment, see
  // AutomaticLanguageCode) and closes every domain's catalog, so that the
  // next lookup looks for the catalog of the new language.
  void ChooseLanguage(std::string_view language_code);
  std::string LanguageCode() const;

  // Moves the catalogs to <program_directory>/locale; a change of directory
  // closes every catalog, like ChooseLanguage.
  void SetProgramDirectory(const std::filesystem::path& program_directory);

  std::string TranslateInDomain(std::string_view domain, std::string_view text);
  std::string TranslateText(std::string_view text);
  // Consults the resource text domains in order and returns the first result
  // that differs from text; else the text as the last lookup returned it.
  std::string TranslateResourceText(std::string_view text);
  void AddResourceTextDomain(std::string_view domain);

  // Opens the catalog of every domain that has not looked for its own yet,
  // as its first lookup would. A catalog that exists but cannot be used is
  // not raised here: it counts as absent from then on, and its problem is
  // kept for TakeCatalogProblems. Start-up opens catalogs this way, so that a
  // damaged catalog cannot stop the program.
  void OpenCatalogs();
  // OpenCatalogs, then the problems kept since the last call, each once.
  std::vector<std::string> TakeCatalogProblems();

 private:
  TDomain& Domain(std::string_view name);
  std::string Translate(TDomain& domain, std::string_view text);

  // Guards the domain map, the base directory and the language code. Taken
  // before a domain's own lock, never after it.
  mutable std::shared_mutex domains_lock_;
  std::filesystem::path base_directory_;
  std::string language_code_;
  // Domains are never removed while the instance lives, so references to
  // them stay valid without the map's lock.
  std::map<std::string, std::unique_ptr<TDomain>, std::less<>> domains_;
  TDomain* default_domain_ = nullptr;
  ResourceTextDomains resource_text_domains_;
  std::mutex problems_lock_;
  std::vector<std::string> problems_;
};

}  // namespace vornalite::i18n
