/*
 * Writes a file under a temporary sibling name and renames it over the destination in Commit();
 * the destructor removes the temporary file unless that rename succeeded.
 */
#include "lists/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/error.h"

namespace vornalite::lists {

ReplacingFile::ReplacingFile(std::string path) : path_(std::move(path)), temp_(path_ + ".XXXXXX") {
  const int fd = ::mkstemp(temp_.data());
  if (fd < 0)
    throw Error("cannot write '" + path_ + "': " + std::strerror(errno));
  ::close(fd);
  stream_.open(temp_, std::ios::binary | std::ios::trunc);
}

ReplacingFile::~ReplacingFile() {
  if (!done_)
    ::unlink(temp_.c_str());
}

void ReplacingFile::Commit() {
  stream_.close();
  if (!stream_)
    throw Error("cannot write '" + path_ + "'");
  ::chmod(temp_.c_str(), 0644);
  // mkstemp makes the file for its owner alone, so its mode is widened before the rename gives the
  // file the destination's name.
  if (::rename(temp_.c_str(), path_.c_str()) != 0)
    throw Error("cannot write '" + path_ + "': " + std::strerror(errno));
  done_ = true;
}

}  // namespace vornalite::lists
