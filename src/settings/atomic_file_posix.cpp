#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "core/unique_fd.h"
#include "settings/atomic_file.h"

namespace vornalite::settings {
namespace {

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// Where the bytes must go: the target of a link, so that the link survives.
std::string ResolvedPath(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
    return path;
  }
  std::array<char, PATH_MAX> resolved{};
  if (::realpath(path.c_str(), resolved.data()) == nullptr) {
    return path;
  }
  return resolved.data();
}

std::string DirectoryOf(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

void WriteAll(int fd, std::string_view bytes, const std::string& what) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      ThrowErrno(what);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Removes the temporary file unless it has taken the target's place.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target) : path_(target + ".XXXXXX") {
    std::vector<char> name(path_.begin(), path_.end());
    name.push_back('\0');
    fd_ = UniqueFd(::mkostemp(name.data(), O_CLOEXEC));
    if (!fd_.valid()) {
      // The file itself may well be writable (a read-only folder); the user
      // must learn that it is the folder that refuses.
      ThrowErrno("the folder '" + DirectoryOf(target) + "' does not take a new file");
    }
    path_.assign(name.data());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!path_.empty()) {
      ::unlink(path_.c_str());
    }
  }

  int fd() const { return fd_.get(); }
  const std::string& path() const { return path_; }
  void CloseChecked(const std::string& what) {
    if (::close(fd_.release()) != 0) {
      ThrowErrno(what);
    }
  }
  void Renamed() { path_.clear(); }

 private:
  std::string path_;
  UniqueFd fd_;
};

}  // namespace

std::optional<std::string> ReadFileIfExists(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) {
    if (errno == ENOENT) {
      return std::nullopt;
    }
    ThrowErrno("cannot open " + path);
  }
  std::string contents;
  std::array<char, 8192> chunk{};
  for (;;) {
    const ssize_t count = ::read(fd.get(), chunk.data(), chunk.size());
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      ThrowErrno("cannot read " + path);
    }
    if (count == 0) {
      return contents;
    }
    contents.append(chunk.data(), static_cast<std::size_t>(count));
  }
}

void ReplaceFileContents(const std::string& path, std::string_view contents) {
  const std::string target = ResolvedPath(path);
  const std::string what = "cannot write the new contents of '" + target + "'";
  TemporaryFile temporary(target);

  struct stat existing {};
  const mode_t mode = ::stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
  if (::fchmod(temporary.fd(), mode) != 0) {
    ThrowErrno(what);
  }
  WriteAll(temporary.fd(), contents, what);
  if (::fsync(temporary.fd()) != 0) {
    ThrowErrno(what);
  }
  temporary.CloseChecked(what);
  if (::rename(temporary.path().c_str(), target.c_str()) != 0) {
    ThrowErrno("the new contents cannot take the place of '" + target + "'");
  }
  temporary.Renamed();

  // Makes the rename itself durable; the new bytes are in place either way,
  // so a directory that cannot be synced is no failure of the write.
  UniqueFd directory(::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.valid()) {
    ::fsync(directory.get());
  }
}

}  // namespace vornalite::settings
