#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace vornalite::db {

// Every built-in message text of the data-access layer passes through here on
// its way to the user, so that a message catalog can translate it in one
// place. pattern is the English text; "%s" markers take args in order.
std::string DbText(std::string_view pattern, std::initializer_list<std::string_view> args = {});

// "%s: %s" with the query's name in front, as the layer's own errors read.
std::string QueryText(std::string_view query_name, std::string_view pattern,
                      std::initializer_list<std::string_view> args = {});

}  // namespace vornalite::db
