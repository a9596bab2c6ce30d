#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "db/engine.h"
#include "lists/channel_csv.h"

namespace vornalite::lists {

enum class ExportFormat { efCsv, efSatellitesXml };

void WriteChannelList(const std::vector<StoredSatellite>& satellites, ExportFormat format,
                      std::ostream& out);

// Writes the channel list as engine's connection sees it (its own pending
// edits included) to path, which is replaced only once the list is written
// whole; a failure leaves whatever was there. Refuses path when it is the
// database file or one of its companions (see RefuseDatabaseAsTarget).
void ExportChannelList(db::Engine& engine, ExportFormat format, const std::string& path,
                       const std::string& database);

}  // namespace vornalite::lists
