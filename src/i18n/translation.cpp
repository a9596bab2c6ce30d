#include "i18n/translation.h"

#include <mutex>
#include <shared_mutex>
#include <utility>

#include "i18n/gettext_instance.h"
#include "i18n/program_directory.h"

namespace vornalite::i18n {

namespace {

struct ProcessTranslation {
  std::shared_mutex lock;
  std::shared_ptr<TGnuGettextInstance> instance;
};

ProcessTranslation& Process() {
  static ProcessTranslation process;
  return process;
}

void Install(std::shared_ptr<TGnuGettextInstance> instance) noexcept {
  std::shared_ptr<TGnuGettextInstance> previous;
  {
    const std::unique_lock lock(Process().lock);
    previous = std::exchange(Process().instance, std::move(instance));
  }
  // Lookups run under the lock, so none is inside previous any more. It
  // closes its catalogs here, outside the lock, or later when the last
  // caller of RunningTranslation lets go of it.
}

}  // namespace

void StartTranslation() {
  StartTranslation(ProgramDirectory());
}

void StartTranslation(const std::filesystem::path& program_directory) {
  auto instance = std::make_shared<TGnuGettextInstance>(program_directory);
  instance->OpenCatalogs();
  Install(std::move(instance));
}

void StopTranslation() noexcept {
  Install(nullptr);
}

std::vector<std::string> TakeCatalogProblems() {
  const std::shared_ptr<TGnuGettextInstance> instance = RunningTranslation();
  return instance != nullptr ? instance->TakeCatalogProblems() : std::vector<std::string>();
}

std::shared_ptr<TGnuGettextInstance> RunningTranslation() {
  const std::shared_lock lock(Process().lock);
  return Process().instance;
}

// Lookups hold the read lock for their whole length instead of taking a
// counted reference: Install cannot swap the instance out while they run, and
// that costs one atomic pair per lookup fewer than copying the shared_ptr.
std::string TranslateText(std::string_view text) {
  const std::shared_lock lock(Process().lock);
  TGnuGettextInstance* const instance = Process().instance.get();
  return instance != nullptr ? instance->TranslateText(text) : std::string(text);
}

std::string TranslateResourceText(std::string_view text) {
  const std::shared_lock lock(Process().lock);
  TGnuGettextInstance* const instance = Process().instance.get();
  return instance != nullptr ? instance->TranslateResourceText(text) : std::string(text);
}

void AddResourceTextDomain(std::string_view domain) {
  if (const std::shared_ptr<TGnuGettextInstance> instance = RunningTranslation())
    instance->AddResourceTextDomain(domain);
}

}  // namespace vornalite::i18n
