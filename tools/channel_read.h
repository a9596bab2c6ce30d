#pragma once

#include <vector>

#include "channel_csv.h"
#include "db/engine.h"

namespace vornalite::tool {

// Every satellite with its transponders, as stored. Transponders whose
// SatID names no satellite are not part of the list the device receives
// under a satellite, and are left out.
std::vector<StoredSatellite> ReadChannelList(db::Engine& engine);

}  // namespace vornalite::tool
