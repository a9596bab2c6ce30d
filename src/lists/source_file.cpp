#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "core/unique_fd.h"
#include "lists/channel_csv.h"
#include "lists/list_readers.h"
#include "lists/xml_encoding.h"

namespace vornalite::lists {
namespace {

Error CannotRead(const std::string& path, int error) {
  return Error("cannot read '" + path + "': " + std::strerror(error));
}

// What a path that is no regular file is, for the message.
const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode))
    return "a folder";
  if (S_ISFIFO(mode))
    return "a FIFO";
  if (S_ISCHR(mode))
    return "a character device";
  if (S_ISBLK(mode))
    return "a block device";
  if (S_ISSOCK(mode))
    return "a socket";
  return "no regular file";
}

void RequireListFile(const std::string& path, const struct stat& status) {
  if (!S_ISREG(status.st_mode))
    throw Error("cannot read '" + path + "': it is " + KindOf(status.st_mode) +
                ", not a transponder list file");
  if (status.st_size > kMaxSourceFileBytes)
    throw Error("cannot read '" + path + "': " + std::to_string(status.st_size) +
                " bytes is larger than a transponder list can be (at most " +
                std::to_string(kMaxSourceFileBytes / (1024 * 1024)) + " MiB)");
}

// A regular file only: a FIFO or a device would block or never end. It is
// checked before it is opened (opening a device can act on it) and again on
// what was opened, in case the path changed in between.
std::string ReadWholeFile(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0)
    throw CannotRead(path, errno);
  RequireListFile(path, status);
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0)
    throw CannotRead(path, errno);
  if (::fstat(file.get(), &status) != 0)
    throw CannotRead(path, errno);
  RequireListFile(path, status);
  std::string text;
  text.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      throw CannotRead(path, errno);
    if (n == 0)
      return text;
    text.append(buffer, static_cast<std::size_t>(n));
    // The file may grow while it is read.
    if (static_cast<std::int64_t>(text.size()) > kMaxSourceFileBytes)
      throw Error("cannot read '" + path + "': it grew larger than a transponder list can be");
  }
}

// The first line that is neither blank nor a comment, without surrounding
// white space.
std::string FirstMeaningfulLine(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#')
      continue;
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
  }
  return {};
}

}  // namespace

std::vector<SourceSatellite> ReadSourceFile(const std::string& path, CsvEncoding csv_encoding) {
  std::string text = ReadWholeFile(path);
  // Editors on other systems start a UTF-8 file with a byte order mark; no
  // reader expects it.
  if (text.starts_with("\xEF\xBB\xBF"))
    text.erase(0, 3);
  if (LooksLikeWideXml(text))
    return ReadSatellitesXml(path, text);
  const std::string first = FirstMeaningfulLine(text);
  if (first.starts_with('<'))
    return ReadSatellitesXml(path, text);
  if (first.starts_with('['))
    return {ReadDvbv5Table(path, text)};
  if (first.starts_with("S ") || first.starts_with("S\t") || first.starts_with("S2 ") ||
      first.starts_with("S2\t"))
    return {ReadLegacyTable(path, text)};
  if (IsChannelCsvHeader(first))
    return ReadChannelCsv(path, text, csv_encoding);
  if (first.empty())
    throw Error(path + ": holds no transponders");
  throw Error(path +
              ": not a transponder list this tool reads (a dvbv5 scan table, the one-line "
              "S/S2 format, satellites.xml or the CSV of export)");
}

}  // namespace vornalite::lists
