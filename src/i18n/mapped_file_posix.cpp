/*
 * Opens a catalog file read-only, checks that it is a regular file whose size fits in size_t, and
 * maps it privately. FileDescriptor closes the descriptor when Open returns, while the mapping
 * stays until MappedFile releases it. A move hands the mapping over and leaves the source empty,
 * so only the destination unmaps it.
 */
#include "i18n/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>
#include <utility>

#include "i18n/errors.h"

namespace vornalite::i18n {

namespace {

// Closes the descriptor on every path out of Open.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    // open reports failure as -1, and that value is never passed to close.
    if (fd_ >= 0)
      ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

MappedFile MappedFile::Open(const std::filesystem::path& path) {
  const std::string name = path.string();
  // O_NONBLOCK: a FIFO left where a catalog belongs must not hang the lookup;
  // it is refused below as not a regular file.
  const FileDescriptor fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat status {};
  if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
    throw ETranslation("Cannot open file " + name);
  if (status.st_size < 0 ||
      static_cast<std::uintmax_t>(status.st_size) > std::numeric_limits<std::size_t>::max())
    throw ETranslation("Cannot create memory map on file " + name);
  const auto size = static_cast<std::size_t>(status.st_size);
  // mmap rejects a zero length, so an empty file gets a null mapping, which Release skips.
  if (size == 0)
    return MappedFile(nullptr, 0);
  void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
  if (address == MAP_FAILED) {
    // errno is saved before the message is built, because the string allocations may change it.
    const int error = errno;
    throw ETranslation("Cannot map file " + name +
                       " into memory. Reason: " + std::system_category().message(error));
  }
  return MappedFile(address, size);
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : address_(std::exchange(other.address_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  // Without this check a self-move would unmap the mapping it then keeps.
  if (this != &other) {
    Release();
    address_ = std::exchange(other.address_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

MappedFile::~MappedFile() {
  Release();
}

void MappedFile::Release() noexcept {
  if (address_ != nullptr)
    ::munmap(address_, size_);
  // Clearing the fields makes a second Release do nothing.
  address_ = nullptr;
  size_ = 0;
}

std::span<const std::byte> MappedFile::bytes() const {
  return {static_cast<const std::byte*>(address_), size_};
}

}  // namespace vornalite::i18n
