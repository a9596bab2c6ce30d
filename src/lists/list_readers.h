#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lists/source_list.h"

namespace vornalite::lists {

// One reader per format. Each takes the file's name (for messages) and its
// whole text without a byte order mark, and throws vornalite::Error naming
// file and line on anything it does not understand: a transponder list is
// never half read. Every name a reader yields is UTF-8 without NUL.

// dvbv5 scan tables as dtv-scan-tables installs them: "[name]" sections of
// "KEY = VALUE" lines. One satellite, named after the file.
SourceSatellite ReadDvbv5Table(const std::string& file, const std::string& text);

// The legacy one-line format: "S 12207000 H 27500000 3/4", "S2 ...". One
// satellite, named after the file.
SourceSatellite ReadLegacyTable(const std::string& file, const std::string& text);

// satellites.xml: one satellite per <sat>. The text is decoded as its byte
// order mark or declaration says (UTF-8, UTF-16, UTF-32 or ISO-8859-1, a mark
// or declaration may be given, not needed); any other encoding is refused.
std::vector<SourceSatellite> ReadSatellitesXml(const std::string& file, const std::string& text);

// What the CSV's bytes are: export writes UTF-8; spreadsheet programs on
// Turkish systems often save the Windows code page.
enum class CsvEncoding { ceUtf8, ceWindows1254 };

// The CSV that "export --format csv" writes, and the one of earlier versions,
// also as spreadsheet programs save it: with a byte order mark, ';' between
// the fields (told by the header line), and "H"/"V" for the polarisation
// (stored as "Hor"/"Ver").
std::vector<SourceSatellite> ReadChannelCsv(const std::string& file, const std::string& text,
                                            CsvEncoding encoding = CsvEncoding::ceUtf8);

// Whether a line is the header of one of those CSVs, with either separator,
// quoted or not.
bool IsChannelCsvHeader(std::string_view line);

// No real transponder list comes near this; anything larger is refused
// before it is read.
inline constexpr std::int64_t kMaxSourceFileBytes = 256 * 1024 * 1024;

// Reads a regular file of any of the formats above, telling them apart by
// content. Anything else (a folder, a FIFO, a device) is refused by name
// without being read.
std::vector<SourceSatellite> ReadSourceFile(const std::string& path,
                                            CsvEncoding csv_encoding = CsvEncoding::ceUtf8);

}  // namespace vornalite::lists
