#pragma once

#include <string>

namespace vornalite::db {

// Creates a new channel database file with the two tables, and optionally a
// small sample channel list. Refuses an existing path: a channel list is
// never overwritten. Throws vornalite::Error on failure, leaving no file.
void CreateChannelDatabase(const std::string& path, bool with_sample);

// The statements that create the tables, the ID trigger and the index.
const char* ChannelSchemaSql();

}  // namespace vornalite::db
