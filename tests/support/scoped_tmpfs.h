#pragma once

#include <cstddef>
#include <string>

#include "support/temp_dir.h"

namespace vornalite::test {

// A small file system of its own for one test, so that a full disk or a
// read-only mount hits only the test's files. Mounting needs root; when the
// system refuses, Mounted() is false and Why() says why, for GTEST_SKIP.
// Unmounts (lazily, should a file still be open) when destroyed.
class ScopedTmpfs {
 public:
  explicit ScopedTmpfs(std::size_t size_bytes);
  ScopedTmpfs(const ScopedTmpfs&) = delete;
  ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;
  ~ScopedTmpfs();

  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }
  const std::string& path() const { return dir_.path(); }
  std::string File(const std::string& name) const { return dir_.File(name); }

  // Remounts read-only or writable again; returns errno, 0 on success (the
  // kernel refuses with EBUSY while a file there is open for writing).
  int Remount(bool read_only);

 private:
  TempDir dir_;
  bool mounted_ = false;
  std::string why_;
};

// Takes every free byte of the file system that holds dir with one file, as
// another program filling the disk would; removing the file frees it again.
class DiskFiller {
 public:
  explicit DiskFiller(const std::string& dir);
  DiskFiller(const DiskFiller&) = delete;
  DiskFiller& operator=(const DiskFiller&) = delete;
  ~DiskFiller();

  void Free();

 private:
  std::string path_;
  bool present_ = false;
};

}  // namespace vornalite::test
