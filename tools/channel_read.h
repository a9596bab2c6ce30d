#pragma once

#include <vector>

#include "channel_csv.h"
#include "db/engine.h"

namespace vornalite::tool {

// Every satellite with its transponders, as stored, in the order of the
// upload: by satellite ID, then by transponder ID. Transponders whose SatID
// names no satellite stand at their SatID's place (NULL first) in a group of
// their own, so that nothing the device receives is left out.
std::vector<StoredSatellite> ReadChannelList(db::Engine& engine);

}  // namespace vornalite::tool
