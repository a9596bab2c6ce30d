#include "db/messages.h"

#include "core/format.h"
#include "i18n/translation.h"

namespace vornalite::db {

std::string DbText(std::string_view pattern, std::initializer_list<std::string_view> args) {
  // The template is translated, not the filled-in text, so that one catalog
  // entry serves every query and field name.
  return FormatMessage(i18n::TranslateResourceText(pattern), args);
}

std::string QueryText(std::string_view query_name, std::string_view pattern,
                      std::initializer_list<std::string_view> args) {
  const std::string text = DbText(pattern, args);
  return FormatMessage("%s: %s", {query_name, text});
}

}  // namespace vornalite::db
