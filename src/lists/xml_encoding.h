#pragma once

#include <string>
#include <string_view>

namespace vornalite::lists {

// True when the bytes start like an XML document in UTF-16 or UTF-32, with
// or without a byte order mark.
bool LooksLikeWideXml(std::string_view bytes);

// An XML document's text as UTF-8, decoded as its byte order mark or its
// declaration says: UTF-8 (also without either), UTF-16, UTF-32 or
// ISO-8859-1, the encodings the XML library reads. Any other declared
// encoding is refused by name, and so are bytes that are no text in the
// encoding and the NUL character (also written as a character reference),
// each with its line. The result has no byte order mark; lines stay where
// they were.
std::string XmlTextAsUtf8(const std::string& file, const std::string& bytes);

}  // namespace vornalite::lists
