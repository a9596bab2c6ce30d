#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vornalite::db {

// "8-bit text": the Turkish ANSI code page (Windows-1254), one byte per
// character. Only the upload records and the lookup column use it; the rest of
// the program works in UTF-8.

// UTF-8 to Windows-1254. A character the code page lacks, and every byte of a
// malformed UTF-8 sequence, becomes '?'. Never fails.
std::string Utf8ToCp1254(std::string_view utf8);

// Windows-1254 to UTF-8. The seven byte values the code page leaves undefined
// (0x81, 0x8D, 0x8E, 0x8F, 0x90, 0x9D, 0x9E) become '?'. Never fails.
std::string Cp1254ToUtf8(std::string_view bytes);

// Number of Unicode characters in a UTF-8 text; a malformed byte counts as one,
// so this is also the length of the text's Windows-1254 form.
std::size_t Utf8Length(std::string_view utf8);

// Length of the longest well-formed UTF-8 prefix of a text: the whole size
// when the text is valid UTF-8, else where the first malformed byte stands.
std::size_t Utf8ValidLength(std::string_view utf8);

// Appends one character as UTF-8. REQUIRES: a Unicode scalar value (at
// most 0x10FFFF, no surrogate); callers decode and check before they append.
void AppendUtf8(std::string& out, char32_t code_point);

// The first max_chars characters of a UTF-8 text, counted like Utf8Length,
// never splitting a character.
std::string_view Utf8Prefix(std::string_view utf8, std::size_t max_chars);

}  // namespace vornalite::db
