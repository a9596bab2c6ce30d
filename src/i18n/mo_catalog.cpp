#include "i18n/mo_catalog.h"

#include <bit>
#include <cstring>

namespace vornalite::i18n {

namespace {

// The magic number as the first four bytes give it when read little-endian.
constexpr std::uint32_t kMagicLittleEndian = 0x950412DEU;
constexpr std::uint32_t kMagicBigEndian = 0xDE120495U;

// Header: magic, revision, N, O (untranslated table), T (translated table),
// hash size, hash offset.
constexpr std::uint64_t kHeaderSize = 28;
constexpr std::uint64_t kCountOffset = 8;
constexpr std::uint64_t kOriginalsOffset = 12;
constexpr std::uint64_t kTranslationsOffset = 16;
// A table entry is a length followed by an offset.
constexpr std::uint64_t kEntrySize = 8;

std::uint32_t ByteSwapped(std::uint32_t value) {
  return ((value & 0xFFU) << 24U) | ((value & 0xFF00U) << 8U) | ((value >> 8U) & 0xFF00U) |
         (value >> 24U);
}

// All arithmetic on file values is done in 64 bits, where the sum or product
// of two 32-bit values cannot wrap.
bool TableFits(std::uint64_t file_size, std::uint32_t table, std::uint32_t count) {
  return table + count * kEntrySize <= file_size;
}

// The string that the table entry at entry names, when it lies inside the
// bytes. The byte order is a template argument so that the search loop does
// not test it at every step.
// REQUIRES: the entry itself lies inside bytes.
template <bool kSwap>
std::optional<std::string_view> EntryString(std::string_view bytes, std::uint64_t entry) {
  std::uint32_t length = 0;
  std::uint32_t offset = 0;
  std::memcpy(&length, bytes.data() + entry, sizeof length);
  std::memcpy(&offset, bytes.data() + entry + sizeof length, sizeof offset);
  if constexpr (kSwap) {
    length = ByteSwapped(length);
    offset = ByteSwapped(offset);
  }
  // Checked on every read, not only by Parse: the search never follows an
  // offset that it has not bounded itself.
  if (std::uint64_t{offset} + length > bytes.size())
    return std::nullopt;
  return std::string_view(bytes.data() + offset, length);
}

}  // namespace

std::optional<MoCatalog> MoCatalog::Parse(std::span<const std::byte> bytes) {
  if (bytes.size() < kHeaderSize)
    return std::nullopt;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::uint32_t magic = 0;
  std::memcpy(&magic, text.data(), sizeof magic);
  if (std::endian::native == std::endian::big)
    magic = ByteSwapped(magic);
  if (magic != kMagicLittleEndian && magic != kMagicBigEndian)
    return std::nullopt;
  const bool big_endian = magic == kMagicBigEndian;
  MoCatalog catalog(text, big_endian, big_endian != (std::endian::native == std::endian::big));
  // The header fits, so these reads succeed.
  catalog.count_ = *catalog.ReadU32(kCountOffset);
  catalog.originals_ = *catalog.ReadU32(kOriginalsOffset);
  catalog.translations_ = *catalog.ReadU32(kTranslationsOffset);
  if (!TableFits(text.size(), catalog.originals_, catalog.count_) ||
      !TableFits(text.size(), catalog.translations_, catalog.count_))
    return std::nullopt;
  for (std::uint32_t i = 0; i < catalog.count_; ++i) {
    if (!catalog.Terminated(catalog.Original(i)) || !catalog.Terminated(catalog.Translation(i)))
      return std::nullopt;
  }
  return catalog;
}

std::optional<std::uint32_t> MoCatalog::ReadU32(std::uint64_t offset) const {
  std::uint32_t value = 0;
  if (offset > bytes_.size() || bytes_.size() - offset < sizeof value)
    return std::nullopt;
  std::memcpy(&value, bytes_.data() + offset, sizeof value);
  return swap_ ? ByteSwapped(value) : value;
}

std::optional<std::string_view> MoCatalog::StringAt(std::uint32_t table,
                                                    std::uint32_t index) const {
  if (index >= count_)
    return std::nullopt;
  // Parse made sure that both tables lie inside the bytes, so the entry needs
  // no check of its own.
  const std::uint64_t entry = table + index * kEntrySize;
  return swap_ ? EntryString<true>(bytes_, entry) : EntryString<false>(bytes_, entry);
}

bool MoCatalog::Terminated(std::optional<std::string_view> string) const {
  if (!string)
    return false;
  // The byte after the string, which must exist and be its NUL.
  const auto end = static_cast<std::size_t>(string->data() - bytes_.data()) + string->size();
  return end < bytes_.size() && bytes_[end] == '\0';
}

std::optional<std::string_view> MoCatalog::Original(std::uint32_t index) const {
  return StringAt(originals_, index);
}

std::optional<std::string_view> MoCatalog::Translation(std::uint32_t index) const {
  return StringAt(translations_, index);
}

template <bool kSwap>
std::optional<std::string_view> MoCatalog::Search(std::string_view key) const {
  // Half-open range [low, high) of entries that may still hold the key. Every
  // index tried is below count_, so its entry lies inside a checked table.
  std::uint32_t low = 0;
  std::uint32_t high = count_;
  while (low < high) {
    const std::uint32_t middle = low + (high - low) / 2;
    const std::optional<std::string_view> original =
        EntryString<kSwap>(bytes_, originals_ + middle * kEntrySize);
    if (!original)
      return std::nullopt;
    // char_traits<char> compares as unsigned bytes, as the catalog is
    // sorted, and a prefix sorts before the longer string.
    const int order = key.compare(*original);
    if (order == 0)
      return EntryString<kSwap>(bytes_, translations_ + middle * kEntrySize);
    if (order < 0)
      high = middle;
    else
      low = middle + 1;
  }
  return std::nullopt;
}

std::optional<std::string_view> MoCatalog::Find(std::string_view key) const {
  return swap_ ? Search<true>(key) : Search<false>(key);
}

}  // namespace vornalite::i18n
