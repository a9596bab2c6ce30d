/*
 * Renders a value as text: blob bytes unchanged, reals in up to 15 significant digits, so 0.1
 * gives "0.1".
 */
#include "db/value.h"

#include <cstdio>

namespace vornalite::db {

std::string Value::ToText() const {
  if (IsNull())
    return {};
  if (IsInteger())
    return std::to_string(Integer());
  if (IsText())
    return Text();
  if (IsBlob())
    return BlobValue().bytes;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", Real());
  return buf;
}

}  // namespace vornalite::db
