#pragma once

#include <fstream>
#include <string>

namespace vornalite::lists {

// A file written beside its destination and renamed over it once complete,
// so that a failure never leaves a half-written list under the name. Without
// Commit() the temporary file goes and the destination stays as it was.
class ReplacingFile {
 public:
  explicit ReplacingFile(std::string path);
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile();

  std::ostream& Stream() { return stream_; }
  void Commit();

 private:
  std::string path_;
  std::string temp_;
  std::ofstream stream_;
  bool done_ = false;
};

}  // namespace vornalite::lists
