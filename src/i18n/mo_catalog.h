#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vornalite::i18n {

// A GNU gettext message catalog (.mo) read in place from its bytes, in either
// byte order. Only the string tables are used; the hash table is ignored.
//
// The bytes come from a file anyone could have written. Parse accepts a
// catalog only when both tables lie inside the bytes and every string is
// followed by its NUL; every later read of a string checks its bounds again,
// so no input makes the catalog read outside its bytes.
class MoCatalog {
 public:
  // Nothing when the bytes are not a complete, self-consistent catalog.
  // REQUIRES: bytes outlive the catalog.
  static std::optional<MoCatalog> Parse(std::span<const std::byte> bytes);

  // The translation of key, found by binary search over the untranslated
  // strings compared byte by byte; nothing when the catalog has no entry.
  std::optional<std::string_view> Find(std::string_view key) const;

  // Number of entries, the header entry (empty key) included.
  std::uint32_t size() const { return count_; }
  std::optional<std::string_view> Original(std::uint32_t index) const;
  std::optional<std::string_view> Translation(std::uint32_t index) const;
  bool big_endian() const { return big_endian_; }

 private:
  MoCatalog(std::string_view bytes, bool big_endian, bool swap)
      : bytes_(bytes), big_endian_(big_endian), swap_(swap) {}

  std::optional<std::uint32_t> ReadU32(std::uint64_t offset) const;
  // Find in a catalog whose byte order kSwap says.
  template <bool kSwap>
  std::optional<std::string_view> Search(std::string_view key) const;
  // The string of a table entry when it lies inside the bytes. Its NUL is
  // checked once, by Parse; lookups need only the bounds to stay inside.
  // REQUIRES: table is originals_ or translations_, which Parse has checked.
  std::optional<std::string_view> StringAt(std::uint32_t table, std::uint32_t index) const;
  bool Terminated(std::optional<std::string_view> string) const;

  std::string_view bytes_;
  bool big_endian_ = false;
  bool swap_ = false;  // the file's byte order is not the machine's
  std::uint32_t count_ = 0;
  std::uint32_t originals_ = 0;
  std::uint32_t translations_ = 0;
};

}  // namespace vornalite::i18n
