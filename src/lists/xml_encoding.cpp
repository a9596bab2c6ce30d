/*
 * Turns the bytes of an XML file into UTF-8 text for the XML parser. Detect picks UTF-16 or UTF-32
 * and their byte order from a byte order mark or from how the first '<' is laid out. DecodeWide
 * converts those, while all other bytes are taken as UTF-8, or widened byte by byte when the
 * declaration names Latin-1. The declared encoding is then checked against what the bytes allow,
 * and a last pass refuses NUL characters, whether raw or written as references.
 */
#include "lists/xml_encoding.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>

#include "db/codepage.h"
#include "lists/line_index.h"
#include "lists/source_list.h"

namespace vornalite::lists {
namespace {

enum class Wide { wdNone, wdUtf16Le, wdUtf16Be, wdUtf32Le, wdUtf32Be };

struct Detected {
  Wide wide = Wide::wdNone;
  std::size_t mark = 0;  // bytes of the byte order mark
};

bool StartsWith(std::string_view bytes, std::string_view prefix) {
  return bytes.substr(0, prefix.size()) == prefix;
}

Detected Detect(std::string_view bytes) {
  using namespace std::string_view_literals;
  // The four-byte forms first: UTF-32LE's mark begins like UTF-16LE's.
  if (StartsWith(bytes, "\xFF\xFE\0\0"sv))
    return {Wide::wdUtf32Le, 4};
  if (StartsWith(bytes, "\0\0\xFE\xFF"sv))
    return {Wide::wdUtf32Be, 4};
  if (StartsWith(bytes, "\xFF\xFE"sv))
    return {Wide::wdUtf16Le, 2};
  if (StartsWith(bytes, "\xFE\xFF"sv))
    return {Wide::wdUtf16Be, 2};
  // A UTF-8 mark is skipped but leaves the text narrow, so LooksLikeWideXml is false for such a
  // file.
  if (StartsWith(bytes, "\xEF\xBB\xBF"sv))
    return {Wide::wdNone, 3};
  // Without a mark, the first '<' tells.
  if (StartsWith(bytes, "<\0\0\0"sv))
    return {Wide::wdUtf32Le, 0};
  if (StartsWith(bytes, "\0\0\0<"sv))
    return {Wide::wdUtf32Be, 0};
  // This comes after the four-byte pattern, which also begins with '<' and a zero byte.
  if (StartsWith(bytes, "<\0"sv))
    return {Wide::wdUtf16Le, 0};
  if (StartsWith(bytes, "\0<"sv))
    return {Wide::wdUtf16Be, 0};
  return {};
}

// Builds one code unit with the most significant byte first; for little endian it reads from the
// unit's last byte back. For example, the bytes 3C 00 with size 2 and little endian read 00 then
// 3C, giving 0x003C.
std::uint32_t Unit(std::string_view bytes, std::size_t at, std::size_t size, bool little) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[at + (little ? size - 1 - i : i)]);
    value = (value << 8) | byte;
  }
  return value;
}

std::string DecodeWide(const std::string& file, std::string_view bytes, Wide wide) {
  const bool little = wide == Wide::wdUtf16Le || wide == Wide::wdUtf32Le;
  const std::size_t size = wide == Wide::wdUtf16Le || wide == Wide::wdUtf16Be ? 2 : 4;
  std::string out;
  out.reserve(bytes.size() / size);
  const auto fail = [&] {
    // The reported line is 1 plus the newlines decoded so far, so it points to where decoding
    // stopped.
    throw SourceError(file, 1 + static_cast<int>(std::count(out.begin(), out.end(), '\n')),
                      std::string("the text is not ") + (size == 2 ? "UTF-16" : "UTF-32") +
                          ", as its start says");
  };
  if (bytes.size() % size != 0)
    fail();
  for (std::size_t at = 0; at < bytes.size(); at += size) {
    std::uint32_t c = Unit(bytes, at, size, little);
    // A high surrogate takes the next unit as its low half; at the end of the bytes the 0 read
    // instead fails. For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (size == 2 && c >= 0xD800 && c <= 0xDBFF) {
      at += size;
      const std::uint32_t low = at < bytes.size() ? Unit(bytes, at, size, little) : 0;
      if (low < 0xDC00 || low > 0xDFFF)
        fail();
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
    } else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
      fail();
    }
    db::AppendUtf8(out, c);
  }
  return out;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// The encoding the XML declaration names, lower case; nullopt without one.
std::optional<std::string> DeclaredEncoding(std::string_view text) {
  if (!text.starts_with("<?xml"))
    return std::nullopt;
  // Without '?>' the search runs over the whole text. For example, <?xml version="1.0"
  // encoding='UTF-8'?> yields utf-8.
  const std::string_view declaration = text.substr(0, text.find("?>"));
  std::size_t at = declaration.find("encoding");
  if (at == std::string_view::npos)
    return std::nullopt;
  // 8 is the length of "encoding"; white space may stand on both sides of '=', and the value ends
  // at the same kind of quote that opened it.
  at = declaration.find_first_not_of(" \t\r\n", at + 8);
  if (at == std::string_view::npos || declaration[at] != '=')
    return std::nullopt;
  at = declaration.find_first_not_of(" \t\r\n", at + 1);
  if (at == std::string_view::npos || (declaration[at] != '"' && declaration[at] != '\''))
    return std::nullopt;
  const std::size_t end = declaration.find(declaration[at], at + 1);
  if (end == std::string_view::npos)
    return std::nullopt;
  return Lower(declaration.substr(at + 1, end - at - 1));
}

bool IsOneOf(const std::string& name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// A character reference to NUL ("&#0;", "&#x00;") would cut the text at it.
std::optional<std::size_t> FindNulReference(std::string_view text) {
  for (std::size_t at = text.find("&#"); at != std::string_view::npos;
       at = text.find("&#", at + 2)) {
    std::size_t digit = at + 2;
    if (digit < text.size() && (text[digit] == 'x' || text[digit] == 'X'))
      ++digit;
    // A match needs at least one zero and then ';': &#0; and &#x000; match, while &#; and &#10; do
    // not.
    const std::size_t end = text.find_first_not_of('0', digit);
    if (end != digit && end != std::string_view::npos && text[end] == ';')
      return at;
  }
  return std::nullopt;
}

}  // namespace

bool LooksLikeWideXml(std::string_view bytes) {
  return Detect(bytes).wide != Wide::wdNone;
}

std::string XmlTextAsUtf8(const std::string& file, const std::string& bytes) {
  const Detected detected = Detect(bytes);
  const std::string_view body = std::string_view(bytes).substr(detected.mark);
  std::string text;
  if (detected.wide != Wide::wdNone)
    text = DecodeWide(file, body, detected.wide);
  const std::optional<std::string> declared =
      DeclaredEncoding(detected.wide == Wide::wdNone ? body : std::string_view(text));
  // Names compare exactly after lower-casing. A Unicode name is accepted whatever the bytes were
  // detected as, so narrow bytes that name UTF-16 are still checked as UTF-8.
  const bool unicode_name =
      declared &&
      IsOneOf(*declared, {"utf-8", "utf8", "utf-16", "utf-16le", "utf-16be", "utf-32", "utf-32le",
                          "utf-32be", "ucs-2", "ucs-4", "us-ascii", "ascii"});
  const bool latin1_name =
      declared && IsOneOf(*declared, {"iso-8859-1", "iso8859-1", "latin1", "latin-1", "l1"});
  // Latin-1 counts only for narrow bytes, so a wide file that declares it is refused.
  if (declared && !unicode_name && !(latin1_name && detected.wide == Wide::wdNone))
    throw SourceError(file, 1,
                      "the encoding '" + *declared +
                          "' is not one this tool reads (UTF-8, UTF-16, UTF-32, ISO-8859-1); save "
                          "the file as UTF-8");
  if (detected.wide == Wide::wdNone) {
    if (latin1_name) {
      // Each byte is its own code point, and bytes above 0x7F take two UTF-8 bytes, so extra room
      // is reserved.
      text.reserve(body.size() + body.size() / 8);
      for (const char c : body)
        db::AppendUtf8(text, static_cast<unsigned char>(c));
    } else {
      const std::size_t valid = db::Utf8ValidLength(body);
      if (valid != body.size())
        throw SourceError(file, LineIndex(body).LineAt(valid),
                          "the text is not UTF-8, and its declaration names no other encoding");
      text = body;
    }
  }
  const std::size_t nul = text.find('\0');
  const std::optional<std::size_t> reference = FindNulReference(text);
  // When both a raw NUL and a reference are found, the earlier offset is reported; value_or(nul)
  // falls back to the raw NUL when there is no reference.
  if (nul != std::string::npos || reference)
    throw SourceError(file, LineIndex(text).LineAt(std::min(nul, reference.value_or(nul))),
                      "a NUL character, which no XML text may hold");
  return text;
}

}  // namespace vornalite::lists
