/*
 * Appends a domain to the lookup list under the exclusive lock, skipping one that is already
 * listed at the same address.
 */
#include "i18n/resource_text_domains.h"

#include <algorithm>

namespace vornalite::i18n {

void ResourceTextDomains::Add(TDomain& domain) {
  const std::unique_lock lock(lock_);
  if (std::find(domains_.begin(), domains_.end(), &domain) == domains_.end())
    domains_.push_back(&domain);
}

}  // namespace vornalite::i18n
