#include "i18n/catalog_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>

#include "i18n/errors.h"

namespace vornalite::i18n {

namespace {

// Closes the descriptor on every path out of ReadCatalogFile.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::vector<std::byte> ReadCatalogFile(const std::filesystem::path& path) {
  const std::string name = path.string();
  // O_NONBLOCK: a FIFO left where a catalog belongs must not hang the lookup;
  // it is refused below as not a regular file.
  const FileDescriptor fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat status {};
  if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
    throw ETranslation("Cannot open file " + name);
  if (status.st_size < 0 || static_cast<std::uintmax_t>(status.st_size) > kMaxCatalogSize)
    throw ETranslation("Cannot create memory map on file " + name);
  // The size is a hint only: the file may change while it is read, so the
  // loop reads to its end, and never past the limit.
  std::vector<std::byte> bytes(static_cast<std::size_t>(status.st_size) + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      if (bytes.size() > kMaxCatalogSize)
        throw ETranslation("Cannot create memory map on file " + name);
      bytes.resize(bytes.size() * 2);
    }
    const ssize_t count = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
    if (count == 0)
      break;
    if (count < 0) {
      if (errno == EINTR)
        continue;
      const int error = errno;
      throw ETranslation("Cannot map file " + name +
                         " into memory. Reason: " + std::system_category().message(error));
    }
    filled += static_cast<std::size_t>(count);
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace vornalite::i18n
