#pragma once

#include <string>

namespace vornalite::test {

// A fresh directory under $TMPDIR, removed with everything in it.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Makes dir the working directory until destroyed, as the program is started
// in the folder that holds Vornalite.mdb.
class ScopedChdir {
 public:
  explicit ScopedChdir(const std::string& dir);
  ScopedChdir(const ScopedChdir&) = delete;
  ScopedChdir& operator=(const ScopedChdir&) = delete;
  ~ScopedChdir();

 private:
  std::string previous_;
};

}  // namespace vornalite::test
