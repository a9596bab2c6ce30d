#pragma once

#include <cstddef>
#include <filesystem>
#include <span>

namespace vornalite::i18n {

// A whole file mapped read-only into memory, owned until destruction. The
// file itself is closed once mapped; the mapping keeps its contents.
class MappedFile {
 public:
  // Throws ETranslation, naming the path, when the file cannot be opened as
  // a regular file or cannot be mapped. An empty file maps to no bytes.
  static MappedFile Open(const std::filesystem::path& path);

  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  std::span<const std::byte> bytes() const;

 private:
  MappedFile(void* address, std::size_t size) : address_(address), size_(size) {}
  void Release() noexcept;

  void* address_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace vornalite::i18n
