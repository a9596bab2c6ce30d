#include "serial/com_text.h"

namespace vornalite::serial {

std::string ComText(std::string_view english) {
  // The catalog lookup of the translation layer plugs in here; until then the
  // English text is the message.
  return std::string(english);
}

}  // namespace vornalite::serial
