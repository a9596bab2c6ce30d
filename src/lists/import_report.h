#pragma once

#include <cstddef>
#include <iosfwd>

#include "lists/channel_import.h"

namespace vornalite::lists {

// The import's account for the user: every note and skipped transponder
// with its file and line (unless brief), then how many were read, imported
// and skipped, and why.
void WriteImportReport(const ImportReport& report, std::size_t files, bool brief,
                       std::ostream& out);

// What each satellite received, one line each: "  NAME: N transponders".
void WriteImportedSatellites(const ImportReport& report, std::ostream& out);

}  // namespace vornalite::lists
