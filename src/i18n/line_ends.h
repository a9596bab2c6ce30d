#pragma once

#include <string>
#include <string_view>

namespace vornalite::i18n {

// Catalog keys never hold CR, so a text with CR LF line ends finds the same
// entry as one with LF line ends.
std::string WithoutCarriageReturns(std::string_view text);

// Every line end comes back to the caller as CR LF: a CR is put before each
// LF that lacks one, and CR LF pairs already present are kept as they are.
std::string WithCrLf(std::string text);

}  // namespace vornalite::i18n
