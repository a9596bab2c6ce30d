#pragma once

#include <gtest/gtest.h>
#include <cstdint>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/files.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace vornalite::i18n::testing {

using vornalite::test::ReadFileBytes;
using vornalite::test::ScopedEnv;
using vornalite::test::TempDir;
using vornalite::test::WriteFileBytes;

struct Message {
  std::string id;
  std::string text;
};

enum class ByteOrder { boLittle, boBig };

// Names the cases of a test parameterised on the byte order.
std::string ByteOrderName(const ::testing::TestParamInfo<ByteOrder>& info);
// Prints the byte order by name where a failure or a test listing shows it.
void PrintTo(ByteOrder order, std::ostream* out);

// Writes the messages as a .po file and compiles it with msgfmt into mo. charset names the encoding
// the message bytes are in; msgfmt keeps the bytes as they are. Throws when msgfmt is missing or
// fails.
void CompileCatalog(const std::vector<Message>& messages, const std::filesystem::path& mo,
                    ByteOrder order = ByteOrder::boLittle, std::string_view charset = "UTF-8");

// The bytes of a compiled catalog, with helpers to tamper with its header
// and string tables in the catalog's own byte order.
class MoBytes {
 public:
  MoBytes(std::string bytes, ByteOrder order) : bytes_(std::move(bytes)), order_(order) {}

  std::uint32_t U32(std::size_t at) const;
  void SetU32(std::size_t at, std::uint32_t value);

  std::uint32_t Count() const { return U32(8); }
  // Where entry index of the untranslated or the translated table starts:
  // its length, then at +4 its offset.
  std::size_t OriginalEntry(std::uint32_t index) const { return U32(12) + 8U * index; }
  std::size_t TranslationEntry(std::uint32_t index) const { return U32(16) + 8U * index; }
  // Where the NUL after the string of an entry lies.
  std::size_t NulAfter(std::size_t entry) const { return U32(entry + 4) + U32(entry); }

  std::string& bytes() { return bytes_; }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
  ByteOrder order_;
};

// A program directory with catalogs laid out as the translation layer
// expects them: locale/<language>/LC_MESSAGES/<domain>.mo.
class ProgramDir {
 public:
  std::filesystem::path path() const { return dir_.path(); }
  // The catalog's place, its directories made.
  std::filesystem::path CatalogPath(std::string_view language, std::string_view domain) const;
  std::filesystem::path Put(std::string_view language, std::string_view domain,
                            const std::vector<Message>& messages,
                            ByteOrder order = ByteOrder::boLittle) const;

 private:
  TempDir dir_;
};

}  // namespace vornalite::i18n::testing
