#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vornalite::i18n {

class TGnuGettextInstance;

// The process-wide translation layer. Started first at program start and
// stopped last; other modules call the free functions below. While the layer
// is not running they return the text unchanged.

// Starts the layer with the catalogs in the "locale" directory beside the
// program file and the language chosen from the environment, and opens the
// catalog of "default" at once (TGnuGettextInstance::OpenCatalogs): one that
// cannot be used counts as absent, so the modules' start-up that follows
// meets no failure from it. Starting again starts afresh: catalogs closed,
// resource text domains back to "default".
void StartTranslation();
// The same with catalogs beside program_directory instead.
void StartTranslation(const std::filesystem::path& program_directory);
// Texts pass unchanged from here on; catalogs are closed once the lookups
// still running have finished.
void StopTranslation() noexcept;

// Starts the layer for its lifetime.
class TranslationScope {
 public:
  TranslationScope() { StartTranslation(); }
  explicit TranslationScope(const std::filesystem::path& program_directory) {
    StartTranslation(program_directory);
  }
  TranslationScope(const TranslationScope&) = delete;
  TranslationScope& operator=(const TranslationScope&) = delete;
  ~TranslationScope() { StopTranslation(); }
};

// The problems of catalogs that exist but cannot be used, each once; the
// catalog of every domain not looked for yet is opened first. Those catalogs
// count as absent. Start-up calls it once every module has added its domain,
// and tells the user. Empty while the layer is not running.
std::vector<std::string> TakeCatalogProblems();

// The running instance, or null; for the rare caller that changes language.
std::shared_ptr<TGnuGettextInstance> RunningTranslation();

// A text handed over explicitly, looked up in the domain "default".
// Throws ETranslation when a catalog exists but cannot be used, or when the
// translation is not UTF-8.
std::string TranslateText(std::string_view text);

// A module's built-in message text, looked up in each resource text domain
// in turn. Throws as TranslateText.
std::string TranslateResourceText(std::string_view text);

// Adds a module's domain to the resource text domains of the running layer;
// does nothing while the layer is not running.
void AddResourceTextDomain(std::string_view domain);

}  // namespace vornalite::i18n
