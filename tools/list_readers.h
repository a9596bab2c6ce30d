#pragma once

#include <string>
#include <vector>

#include "source_list.h"

namespace vornalite::tool {

// One reader per format. Each takes the file's name (for messages) and its
// whole text, and throws vornalite::Error naming file and line on anything it
// does not understand: a transponder list is never half read.

// dvbv5 scan tables as dtv-scan-tables installs them: "[name]" sections of
// "KEY = VALUE" lines. One satellite, named after the file.
SourceSatellite ReadDvbv5Table(const std::string& file, const std::string& text);

// The legacy one-line format: "S 12207000 H 27500000 3/4", "S2 ...". One
// satellite, named after the file.
SourceSatellite ReadLegacyTable(const std::string& file, const std::string& text);

// satellites.xml: one satellite per <sat>.
std::vector<SourceSatellite> ReadSatellitesXml(const std::string& file, const std::string& text);

// The CSV that "export --format csv" writes.
std::vector<SourceSatellite> ReadChannelCsv(const std::string& file, const std::string& text);

// Reads a file of any of the formats above, telling them apart by content.
std::vector<SourceSatellite> ReadSourceFile(const std::string& path);

}  // namespace vornalite::tool
