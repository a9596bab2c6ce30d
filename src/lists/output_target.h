#pragma once

#include <string>

namespace vornalite::lists {

// Throws vornalite::Error when target is the database file or one of the
// files the engine keeps beside it (its log and shared memory), by device
// and inode, so also through a link or another name: an export written
// there would replace the list it was made from.
void RefuseDatabaseAsTarget(const std::string& target, const std::string& database);

}  // namespace vornalite::lists
