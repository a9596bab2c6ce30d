/*
 * Helpers for building and tampering with gettext catalogs in tests. Messages are written as a .po
 * file and compiled by msgfmt in a chosen byte order, and 32-bit words of the compiled bytes are
 * read and rewritten in that same order. ProgramDir lays the catalogs out under a temporary
 * directory, making the folders as needed.
 */
#include "catalog_fixture.h"

#include <fstream>
#include <stdexcept>

#include "support/msgfmt.h"

namespace vornalite::i18n::testing {

namespace {

// Escapes backslash, double quote, LF, CR and tab as .po escapes. Every other byte, non-ASCII
// included, is copied unchanged, so a, ", b, newline becomes the quoted text a\"b\n.
std::string PoQuoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

}  // namespace

// Gives parameterised tests readable names: BigEndian or LittleEndian.
std::string ByteOrderName(const ::testing::TestParamInfo<ByteOrder>& info) {
  return info.param == ByteOrder::boBig ? "BigEndian" : "LittleEndian";
}

void PrintTo(ByteOrder order, std::ostream* out) {
  *out << (order == ByteOrder::boBig ? "big-endian" : "little-endian");
}

void CompileCatalog(const std::vector<Message>& messages, const std::filesystem::path& mo,
                    ByteOrder order, std::string_view charset) {
  const std::filesystem::path po = mo.string() + ".po";
  {
    // The stream lives in its own block so it is closed and flushed before msgfmt reads the file.
    std::ofstream out(po, std::ios::binary);
    // The first entry has an empty msgid and carries the Content-Type header with the charset.
    out << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=" << charset << "\\n\"\n";
    for (const Message& message : messages)
      out << "\nmsgid " << PoQuoted(message.id) << "\nmsgstr " << PoQuoted(message.text) << "\n";
    // Checked once after all writes, because a failed stream stays failed.
    if (!out)
      throw std::runtime_error("cannot write " + po.string());
  }
  test::RunMsgfmt({order == ByteOrder::boBig ? "--endianness=big" : "--endianness=little", "-o",
                   mo.string(), po.string()});
  std::filesystem::remove(po);
}

// Reads 4 bytes starting at at. With bytes 01 02 03 04 there, big-endian gives 0x01020304 and
// little-endian gives 0x04030201. at() throws instead of reading past the end.
std::uint32_t MoBytes::U32(std::size_t at) const {
  std::uint32_t value = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    const std::size_t byte = order_ == ByteOrder::boBig ? at + k : at + 3 - k;
    value = (value << 8U) | static_cast<unsigned char>(bytes_.at(byte));
  }
  return value;
}

// The reverse of U32: the low byte is stored first, at at+3 in big-endian order or at at in
// little-endian order.
void MoBytes::SetU32(std::size_t at, std::uint32_t value) {
  for (std::size_t k = 0; k < 4; ++k) {
    const std::size_t byte = order_ == ByteOrder::boBig ? at + 3 - k : at + k;
    bytes_.at(byte) = static_cast<char>(value & 0xFFU);
    value >>= 8U;
  }
}

std::filesystem::path ProgramDir::CatalogPath(std::string_view language,
                                              std::string_view domain) const {
  const std::filesystem::path dir = path() / "locale" / std::string(language) / "LC_MESSAGES";
  // The directories are made here so that msgfmt can write into them.
  std::filesystem::create_directories(dir);
  return dir / (std::string(domain) + ".mo");
}

std::filesystem::path ProgramDir::Put(std::string_view language, std::string_view domain,
                                      const std::vector<Message>& messages, ByteOrder order) const {
  std::filesystem::path mo = CatalogPath(language, domain);
  CompileCatalog(messages, mo, order);
  return mo;
}

}  // namespace vornalite::i18n::testing
