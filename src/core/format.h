#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace vornalite {

// Fills a message template: each "%s" or "%d" takes the next argument in
// order, "%%" is a literal percent sign. The arguments are already text, so a
// translated template may use either marker. Missing arguments leave the
// marker out; surplus arguments are ignored, so a faulty catalog entry can
// garble a message but never crash the program.
std::string FormatMessage(std::string_view pattern, std::initializer_list<std::string_view> args);

}  // namespace vornalite
