#pragma once

#include "db/value.h"

namespace vornalite::grid {

// Orders grouping values: NULL first, then numbers by value, then texts by
// their bytes, then blobs. Any two values compare, so a column that holds a
// stray text beside its numbers still groups.
bool GroupKeyLess(const db::Value& a, const db::Value& b);

struct GroupKeyOrder {
  bool operator()(const db::Value& a, const db::Value& b) const { return GroupKeyLess(a, b); }
};

}  // namespace vornalite::grid
