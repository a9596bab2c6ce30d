#pragma once

#include <mutex>
#include <shared_mutex>
#include <vector>

namespace vornalite::i18n {

class TDomain;

// The domains that resource texts are looked up in, in order. Modules append
// their own domain when they start.
class ResourceTextDomains {
 public:
  // Appends domain unless it is listed already, so a module that starts
  // twice does not make every lookup consult its domain twice.
  // REQUIRES: domain outlives this list.
  void Add(TDomain& domain);

  // Calls visit(domain) for each domain in order, under the read lock, until
  // visit returns true.
  template <typename Visit>
  void ForEach(Visit&& visit) const {
    const std::shared_lock lock(lock_);
    for (TDomain* domain : domains_) {
      if (visit(*domain))
        return;
    }
  }

 private:
  mutable std::shared_mutex lock_;
  std::vector<TDomain*> domains_;
};

}  // namespace vornalite::i18n
