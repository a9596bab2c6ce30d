#pragma once

#include <vector>

#include "db/engine.h"
#include "lists/channel_csv.h"

namespace vornalite::lists {

// Every satellite with its transponders, as stored, in the order of the
// upload: by satellite ID, then by transponder ID. Transponders whose SatID
// names no satellite stand at their SatID's place (NULL first) in a group of
// their own, so that nothing the device receives is left out.
std::vector<StoredSatellite> ReadChannelList(db::Engine& engine);

}  // namespace vornalite::lists
