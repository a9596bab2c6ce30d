/*
 * Routes the module's English texts through translation and registers its catalog domain.
 */
#include "serial/com_text.h"

#include "i18n/translation.h"

namespace vornalite::serial {

std::string ComText(std::string_view english) {
  return i18n::TranslateText(english);
}

void AddComTextDomain() {
  i18n::AddResourceTextDomain("cport");
}

}  // namespace vornalite::serial
