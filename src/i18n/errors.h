#pragma once

#include "core/error.h"

namespace vornalite::i18n {

// A catalog that exists but cannot be used, or a translation that is not
// UTF-8. Raised to whoever asked for the text, which may itself be building
// an error message.
class ETranslation : public Error {
 public:
  using Error::Error;
};

}  // namespace vornalite::i18n
