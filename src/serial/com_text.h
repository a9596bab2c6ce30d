#pragma once

#include <string>
#include <string_view>

namespace vornalite::serial {

// The one door through which the serial module's built-in English texts reach
// the user: the error table and the system-code suffix pass through here, so
// that a translation catalog only has to be plugged in at this point.
std::string ComText(std::string_view english);

// Makes the module's own catalog domain, "cport", one of the domains that
// resource texts are looked up in.
void AddComTextDomain();

}  // namespace vornalite::serial
