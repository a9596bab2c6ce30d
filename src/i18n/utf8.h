#pragma once

#include <string_view>

namespace vornalite::i18n {

// True for well-formed UTF-8 only: no overlong forms, no surrogates, nothing
// above U+10FFFF, no sequence cut short. Catalog bytes are untrusted, so a
// translation is shown only when this holds.
bool IsValidUtf8(std::string_view text);

}  // namespace vornalite::i18n
