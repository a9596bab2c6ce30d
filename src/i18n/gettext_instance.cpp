/*
 * Routes each translation request to a TDomain, which is created on first use and kept in a map
 * guarded by domains_lock_. Keys and results are normalised around the lookup: CRs are stripped
 * before the catalog is searched, and LF becomes CR LF on the way out. ChooseLanguage and
 * SetProgramDirectory update the shared directory and language code and reset every existing
 * domain, so old and new domains agree on both. OpenCatalogs queues catalog problems under their
 * own lock until TakeCatalogProblems drains them.
 */
#include "i18n/gettext_instance.h"

#include <mutex>
#include <optional>
#include <utility>

#include "core/format.h"
#include "i18n/errors.h"
#include "i18n/language.h"
#include "i18n/line_ends.h"

namespace vornalite::i18n {

namespace {

std::filesystem::path LocaleDirectory(const std::filesystem::path& program_directory) {
  // An empty program directory stays empty rather than becoming the relative path "locale", which
  // would search the working directory.
  return program_directory.empty() ? std::filesystem::path() : program_directory / "locale";
}

}  // namespace

TGnuGettextInstance::TGnuGettextInstance(const std::filesystem::path& program_directory)
    : base_directory_(LocaleDirectory(program_directory)) {
  // This must run before the default domain is created, so that domain starts with the chosen
  // language code; the map is still empty here, so no domain is reset.
  ChooseLanguage({});
  default_domain_ = &Domain(kDefaultDomain);
  resource_text_domains_.Add(*default_domain_);
}

TGnuGettextInstance::~TGnuGettextInstance() = default;

void TGnuGettextInstance::ChooseLanguage(std::string_view language_code) {
  // The environment is read before the lock is taken, which keeps the exclusive section short.
  std::string code = language_code.empty() ? AutomaticLanguageCode(ProcessEnvironment)
                                           : std::string(language_code);
  const std::unique_lock lock(domains_lock_);
  language_code_ = std::move(code);
  for (auto& [name, domain] : domains_)
    domain->Reset(base_directory_, language_code_);
}

std::string TGnuGettextInstance::LanguageCode() const {
  const std::shared_lock lock(domains_lock_);
  return language_code_;
}

void TGnuGettextInstance::SetProgramDirectory(const std::filesystem::path& program_directory) {
  const std::unique_lock lock(domains_lock_);
  base_directory_ = LocaleDirectory(program_directory);
  for (auto& [name, domain] : domains_)
    domain->Reset(base_directory_, language_code_);
}

TDomain& TGnuGettextInstance::Domain(std::string_view name) {
  {
    const std::shared_lock lock(domains_lock_);
    if (const auto it = domains_.find(name); it != domains_.end())
      return *it->second;
  }
  // Two threads may meet a new domain at once; the second finds the first's.
  const std::unique_lock lock(domains_lock_);
  // try_emplace leaves an existing entry untouched, so a domain that another thread created
  // between the two locks is returned as it is.
  auto [it, inserted] = domains_.try_emplace(std::string(name));
  if (inserted)
    it->second = std::make_unique<TDomain>(std::string(name), base_directory_, language_code_);
  return *it->second;
}

std::string TGnuGettextInstance::TranslateInDomain(std::string_view domain, std::string_view text) {
  return Translate(Domain(domain), text);
}

std::string TGnuGettextInstance::Translate(TDomain& domain, std::string_view text) {
  // Built-in texts rarely hold a CR; only those need a key of their own.
  std::string stripped;
  std::string_view key = text;
  if (text.find('\r') != std::string_view::npos) {
    stripped = WithoutCarriageReturns(text);
    key = stripped;
  }
  // The empty key names the catalog's header entry, which is no translation.
  std::optional<Translation> translation;
  if (!key.empty())
    translation = domain.Lookup(key);
  // An empty translation marks an untranslated entry in this format.
  if (!translation || translation->text.empty())
    return WithCrLf(std::string(key));
  if (!translation->utf8) {
    throw ETranslation(FormatMessage(
        "Error: Could not translate %s. Probably because the mo file doesn't contain utf-8 "
        "encoded translations.",
        {text}));
  }
  return WithCrLf(std::move(translation->text));
}

std::string TGnuGettextInstance::TranslateText(std::string_view text) {
  return Translate(*default_domain_, text);
}

std::string TGnuGettextInstance::TranslateResourceText(std::string_view text) {
  std::string result(text);
  resource_text_domains_.ForEach([&](TDomain& domain) {
    result = Translate(domain, text);
    // Returning true stops ForEach at the first domain whose result differs from the input.
    return result != text;
  });
  return result;
}

void TGnuGettextInstance::AddResourceTextDomain(std::string_view domain) {
  resource_text_domains_.Add(Domain(domain));
}

void TGnuGettextInstance::OpenCatalogs() {
  std::vector<TDomain*> domains;
  {
    const std::shared_lock lock(domains_lock_);
    for (const auto& [name, domain] : domains_)
      domains.push_back(domain.get());
  }
  // Domains are opened after the map's lock is released; the pointers stay valid because domains
  // are never removed.
  for (TDomain* domain : domains) {
    if (std::optional<std::string> problem = domain->OpenNow()) {
      const std::lock_guard lock(problems_lock_);
      problems_.push_back(std::move(*problem));
    }
  }
}

std::vector<std::string> TGnuGettextInstance::TakeCatalogProblems() {
  OpenCatalogs();
  const std::lock_guard lock(problems_lock_);
  // exchange leaves the list empty, so each problem is handed out once.
  return std::exchange(problems_, {});
}

}  // namespace vornalite::i18n
