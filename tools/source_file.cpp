/*
 * Reads a transponder list file whole and picks its reader from the first meaningful line. A
 * leading '<' goes to the satellites.xml reader, '[' to the dvbv5 table reader, an S or S2 field
 * to the one-line reader, and a line equal to the CSV header to the CSV reader. A file with no
 * such line, or any other first line, throws Error naming the path.
 */
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "channel_csv.h"
#include "list_readers.h"

namespace vornalite::tool {
namespace {

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw Error("cannot read '" + path + "': " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  // After copying the whole stream, bad() marks a failed read; reaching end of file alone is
  // normal.
  if (in.bad())
    throw Error("cannot read '" + path + "'");
  return text.str();
}

// The first line that is neither blank nor a comment, without a byte order
// mark and surrounding white space.
std::string FirstMeaningfulLine(const std::string& text) {
  // Dropping the UTF-8 byte order mark lets a file that begins with one still match '<', '[' or
  // the CSV header.
  std::istringstream lines(text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#')
      continue;
    // Trimming trailing spaces, tabs and CR lets a CRLF CSV header still compare equal to
    // kCsvHeader.
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
  }
  return {};
}

}  // namespace

std::vector<SourceSatellite> ReadSourceFile(const std::string& path) {
  const std::string text = ReadWholeFile(path);
  const std::string first = FirstMeaningfulLine(text);
  if (first.starts_with('<'))
    return ReadSatellitesXml(path, text);
  if (first.starts_with('['))
    return {ReadDvbv5Table(path, text)};
  // S or S2 must be followed by a space or tab, so a line such as "S2X" does not match.
  if (first.starts_with("S ") || first.starts_with("S\t") || first.starts_with("S2 ") ||
      first.starts_with("S2\t"))
    return {ReadLegacyTable(path, text)};
  if (first == kCsvHeader)
    return ReadChannelCsv(path, text);
  if (first.empty())
    throw Error(path + ": holds no transponders");
  throw Error(path +
              ": not a transponder list this tool reads (a dvbv5 scan table, the one-line "
              "S/S2 format, satellites.xml or the CSV of export)");
}

}  // namespace vornalite::tool
