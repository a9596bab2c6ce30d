#pragma once

#include <string>
#include <string_view>

namespace vornalite::fuzz {

// The readers under test open files by name, so each target process writes
// its inputs into one directory of its own, under $TMPDIR, and reuses the
// same file names for every input. The directory goes when the process ends
// normally; a crashing process leaves it for the finding's inspection.
class ScratchDir {
 public:
  ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir();

  const std::string& Path() const { return path_; }
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

// The process's scratch directory, made on first use.
const ScratchDir& Scratch();

// Makes the file hold exactly bytes; aborts when it cannot, since the
// target could then test nothing.
void WriteFileBytes(const std::string& path, std::string_view bytes);

// The file's bytes, or aborts.
std::string ReadFileBytes(const std::string& path);

// Removes the file if it exists.
void RemoveFile(const std::string& path);

// Ends the process as a finding, with a line that says which contract broke.
[[noreturn]] void Finding(std::string_view what);

}  // namespace vornalite::fuzz
