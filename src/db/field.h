#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/value.h"

namespace vornalite::db {

// Column types as the data-access layer names them in its messages.
enum class FieldType {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftBoolean,
  ftFloat,
  ftAutoInc,
  ftLargeint,
  ftWideString,
};

// "SmallInt", "Integer", "WideString", ... as the type-mismatch message shows them.
std::string_view FieldTypeName(FieldType type);

// How the engine stores a value bound to a column, decided from the column's
// declared type by the engine's own rules: the first of these that fits.
enum class Affinity { afInteger, afText, afBlob, afReal, afNumeric };
Affinity AffinityOf(std::string_view declared);

// Maps an SQLite declared column type (as written in CREATE TABLE, possibly
// with a length such as "NVARCHAR(16)") to a field type. is_rowid_alias marks
// an INTEGER PRIMARY KEY or AUTOINCREMENT column, which the engine numbers.
// A type the layer has no name of its own for is placed by its affinity, so
// the files other programs make ("TINYINT", "CHARACTER(12)") open.
FieldType FieldTypeFromDeclared(std::string_view declared, bool is_rowid_alias);

// Whether a result column of type actual may back a column defined as
// expected: any 16/32-bit, unsigned 16-bit or auto-numbered integer for an
// integer definition, narrow or wide text for a text definition.
bool SameTypeFamily(FieldType expected, FieldType actual);

bool IsIntegerType(FieldType type);
bool IsTextType(FieldType type);

enum class FieldKind { fkData, fkLookup };

// One column of a query's stored definition.
struct FieldDef {
  std::string name;
  FieldType type = FieldType::ftUnknown;
  // Width in characters for text columns; text set into the column is cut to
  // it. 0 means no limit.
  int size = 0;
  FieldKind kind = FieldKind::fkData;
  // Lookup columns only: the own column holding the key, and the column of the
  // lookup query that is matched (key) and returned (result).
  std::string key_fields;
  std::string lookup_key_fields;
  std::string lookup_result_field;
};

// Column names compare without regard to (ASCII) case.
bool SameFieldName(std::string_view a, std::string_view b);

// An integer as typed into a cell or stored as text: decimal digits with an
// optional sign, blanks around them allowed. Nothing else is a number.
std::optional<std::int64_t> ParseInteger(std::string_view text);

// A stored value read as an integer: an integer, text that ParseInteger
// takes, or a real without a fraction (another program may store 11054.0).
std::optional<std::int64_t> IntegerOf(const Value& value);

// The values an integer column of the type holds.
struct IntRange {
  std::int64_t low;
  std::int64_t high;
};
IntRange RangeOf(FieldType type);

// Whether the engine stores a value set into the column exactly as bound,
// by the column's affinity from its declared type: text in a NUMERIC column
// that looks like a number becomes a number, an integer in a TEXT column
// becomes text.
bool KeepsValuesAsBound(const FieldDef& field, std::string_view declared);

}  // namespace vornalite::db
