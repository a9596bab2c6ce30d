// libFuzzer target: arbitrary bytes as a catalog, then lookups in whatever
// the reader accepts. The reader must refuse or search safely; a finding is
// any read outside the bytes or any crash.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "i18n/line_ends.h"
#include "i18n/mo_catalog.h"
#include "i18n/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using vornalite::i18n::MoCatalog;
  const std::optional<MoCatalog> catalog = MoCatalog::Parse(std::as_bytes(std::span(data, size)));
  if (!catalog)
    return 0;
  // Each accepted entry is looked up as the layer would: found, checked as
  // UTF-8 and given CR LF line ends. Capped so huge counts stay quick.
  constexpr std::uint32_t kMaxLookups = 256;
  for (std::uint32_t i = 0; i < catalog->size() && i < kMaxLookups; ++i) {
    const std::optional<std::string_view> original = catalog->Original(i);
    if (!original)
      __builtin_trap();  // Parse accepted an entry it cannot read back
    if (const std::optional<std::string_view> found = catalog->Find(*original)) {
      if (vornalite::i18n::IsValidUtf8(*found))
        static_cast<void>(vornalite::i18n::WithCrLf(std::string(*found)));
    }
  }
  // And a key that need not be in the catalog at all.
  const std::string_view tail(reinterpret_cast<const char*>(data) + size / 2, size - size / 2);
  static_cast<void>(catalog->Find(vornalite::i18n::WithoutCarriageReturns(tail)));
  return 0;
}
