#include "db/messages.h"

#include "core/format.h"

namespace vornalite::db {

std::string DbText(std::string_view pattern, std::initializer_list<std::string_view> args) {
  // No catalog is consulted yet: the translation layer plugs in here.
  return FormatMessage(pattern, args);
}

std::string QueryText(std::string_view query_name, std::string_view pattern,
                      std::initializer_list<std::string_view> args) {
  const std::string text = DbText(pattern, args);
  return FormatMessage("%s: %s", {query_name, text});
}

}  // namespace vornalite::db
