#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "serial/com_port.h"
#include "settings/file_registry_key.h"
#include "settings/simple_ini_file.h"
#include "storage_test_support.h"
#include "support/files.h"
#include "support/scoped_tmpfs.h"
#include "support/temp_dir.h"

namespace vornalite::serial {
namespace {

// Counts the times a file of a directory is replaced by renaming a temporary
// file "<name>.XXXXXX" over it, as the kernel reports them. (The arrivals
// under the file's own name cannot be counted: the kernel merges them.)
class ReplacementCounter {
 public:
  ReplacementCounter(const std::string& dir, std::string name)
      : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(std::move(name)) {
    if (fd_ < 0 || ::inotify_add_watch(fd_, dir.c_str(), IN_MOVED_FROM) < 0) {
      throw std::runtime_error(std::string("inotify: ") + std::strerror(errno));
    }
  }
  ReplacementCounter(const ReplacementCounter&) = delete;
  ReplacementCounter& operator=(const ReplacementCounter&) = delete;
  ~ReplacementCounter() { ::close(fd_); }

  // The replacements reported since the previous call.
  int Take() {
    int count = 0;
    alignas(inotify_event) std::array<char, 64 * 1024> buffer{};
    for (;;) {
      const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
      if (got <= 0) {
        return count;
      }
      for (ssize_t at = 0; at < got;) {
        inotify_event event{};
        std::memcpy(&event, buffer.data() + at, sizeof event);
        const char* name = buffer.data() + at + sizeof event;
        if (event.len > 0 && std::string_view(name).starts_with(name_ + ".")) {
          ++count;
        }
        at += static_cast<ssize_t>(sizeof event + event.len);
      }
    }
  }

 private:
  int fd_;
  std::string name_;
};

// The two stores a port writes to, each kept in a file.
struct Target {
  const char* name;
  // Stores the port's settings to the file at path, through a fresh object
  // that is kept, so that what it shows afterwards can be read.
  std::function<void(TCustomComPort&, const std::string& path)> store;
  // What the object last used by store holds for "Port".
  std::function<std::string()> stored_port;
  const char* error_start;  // the message up to the file's path
};

std::vector<Target> Targets() {
  auto ini = std::make_shared<std::unique_ptr<settings::SimpleIniFile>>();
  auto key = std::make_shared<std::unique_ptr<settings::FileRegistryKey>>();
  return {
      {"INI file",
       [ini](TCustomComPort& port, const std::string& path) {
         *ini = std::make_unique<settings::SimpleIniFile>(path);
         port.StoreToIni(**ini);
       },
       [ini] { return (*ini)->ReadString("ComPort1", "Port", "-"); },
       "Cannot write the INI file '"},
      {"registry file",
       [key](TCustomComPort& port, const std::string& path) {
         *key = std::make_unique<settings::FileRegistryKey>(path);
         port.StoreToRegistry(**key);
       },
       [key] { return (*key)->ReadString("Port"); }, "Cannot write the registry file '"},
  };
}

std::string ErrorOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "no error";
}

TEST(StorageWritesTest, AStoreOfEveryGroupReplacesTheFileOnce) {
  for (const Target& target : Targets()) {
    SCOPED_TRACE(target.name);
    test::TempDir dir;
    TComPort port{"ComPort1"};
    port.SetStoredSettingGroups(kAllStoredSettings);
    ReplacementCounter replacements(dir.path(), "settings");
    target.store(port, dir.File("settings"));
    EXPECT_EQ(replacements.Take(), 1);

    port.SetPort("COM7");
    target.store(port, dir.File("settings"));  // over an existing file as well
    EXPECT_EQ(replacements.Take(), 1);
    EXPECT_EQ(target.stored_port(), "COM7");
  }
}

TEST(StorageWritesTest, AFolderThatTakesNoNewFileFailsTheStoreAndKeepsTheFile) {
  for (const Target& target : Targets()) {
    SCOPED_TRACE(target.name);
    // Root writes into any folder whatever its permissions; only a read-only
    // mount refuses it.
    test::ScopedTmpfs folder(1 << 20);
    if (!folder.Mounted()) {
      GTEST_SKIP() << folder.Why();
    }
    const std::string path = folder.File("settings");
    TComPort port{"ComPort1"};
    port.SetStoredSettingGroups(kAllStoredSettings);
    port.SetPort("COM3");
    target.store(port, path);
    const std::string before = test::ReadFileBytes(path);

    ASSERT_EQ(folder.Remount(/*read_only=*/true), 0);
    port.SetPort("COM7");
    EXPECT_EQ(ErrorOf([&] { target.store(port, path); }),
              target.error_start + path + "': the folder '" + folder.path() +
                  "' does not take a new file: Read-only file system");
    EXPECT_EQ(test::ReadFileBytes(path), before);
    EXPECT_EQ(target.stored_port(), "COM3");  // the object shows what the file holds
    ASSERT_EQ(folder.Remount(/*read_only=*/false), 0);
  }
}

}  // namespace
}  // namespace vornalite::serial
