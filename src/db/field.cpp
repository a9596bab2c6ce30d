/*
 * Converts declared SQLite column types into the layer's field types and affinities, and checks
 * cell values against the rules of integer columns. FieldTypeFromDeclared first tries exact type
 * words and then falls back to AffinityOf, which applies substring tests in a fixed order.
 * ParseInteger and IntegerOf turn text, integers and fraction-free reals into 64-bit integers, and
 * RangeOf gives the bounds a caller checks them against. KeepsValuesAsBound combines a field's
 * type with its column's affinity to tell whether the engine stores a bound value unchanged.
 */
#include "db/field.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace vornalite::db {
namespace {

// The cast to unsigned char comes first because std::toupper is undefined for negative char
// values, which bytes above 127 give where char is signed.
char Upper(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

}  // namespace

std::string_view FieldTypeName(FieldType type) {
  switch (type) {
    case FieldType::ftString:
      return "String";
    case FieldType::ftSmallint:
      return "SmallInt";
    case FieldType::ftInteger:
      return "Integer";
    case FieldType::ftWord:
      return "Word";
    case FieldType::ftBoolean:
      return "Boolean";
    case FieldType::ftFloat:
      return "Float";
    case FieldType::ftAutoInc:
      return "AutoInc";
    case FieldType::ftLargeint:
      return "LargeInt";
    case FieldType::ftWideString:
      return "WideString";
    case FieldType::ftUnknown:
      break;
  }
  // Reached by ftUnknown and by any value outside the listed enumerators.
  return "Unknown";
}

FieldType FieldTypeFromDeclared(std::string_view declared, bool is_rowid_alias) {
  // The alias flag wins over the declared text, so an aliased "INTEGER" column reads as ftAutoInc,
  // not ftInteger.
  if (is_rowid_alias)
    return FieldType::ftAutoInc;
  // Drop a length or precision such as "(16)" and fold case and blanks, so
  // "nvarchar (12)" and "NVARCHAR(12)" both read as NVARCHAR.
  std::string base;
  // Everything from the first '(' on is dropped, so "DECIMAL(10,2) UNSIGNED" folds to "DECIMAL"
  // and the words after the parenthesis are lost.
  for (char c : declared) {
    if (c == '(')
      break;
    base += Upper(c);
  }
  while (!base.empty() && base.back() == ' ')
    base.pop_back();
  while (!base.empty() && base.front() == ' ')
    base.erase(base.begin());
  std::string folded;
  // Only runs of spaces collapse, so "UNSIGNED   SMALLINT" matches the two-word entry below, while
  // a tab between the words does not.
  for (char c : base) {
    if (c == ' ' && !folded.empty() && folded.back() == ' ')
      continue;
    folded += c;
  }

  if (folded == "SMALLINT")
    return FieldType::ftSmallint;
  if (folded == "INT" || folded == "INTEGER" || folded == "MEDIUMINT")
    return FieldType::ftInteger;
  if (folded == "WORD" || folded == "UNSIGNED SMALLINT")
    return FieldType::ftWord;
  if (folded == "BIGINT" || folded == "INT8")
    return FieldType::ftLargeint;
  if (folded == "CHAR" || folded == "VARCHAR")
    return FieldType::ftString;
  if (folded == "NCHAR" || folded == "NVARCHAR" || folded == "TEXT" || folded == "MEMO" ||
      folded == "CLOB")
    return FieldType::ftWideString;
  if (folded == "REAL" || folded == "FLOAT" || folded == "DOUBLE")
    return FieldType::ftFloat;
  if (folded == "BOOLEAN")
    return FieldType::ftBoolean;
  // The affinity is taken from the raw declared text, including anything after '(': "TINYINT"
  // contains INT and becomes ftInteger, "CHARACTER(12)" contains CHAR and becomes ftWideString,
  // and "DECIMAL" or an empty declaration ends as ftUnknown.
  switch (AffinityOf(declared)) {
    case Affinity::afInteger:
      return FieldType::ftInteger;
    case Affinity::afText:
      return FieldType::ftWideString;
    case Affinity::afReal:
      return FieldType::ftFloat;
    case Affinity::afBlob:
    case Affinity::afNumeric:
      break;
  }
  return FieldType::ftUnknown;
}

Affinity AffinityOf(std::string_view declared) {
  std::string upper;
  for (char c : declared)
    upper += Upper(c);
  const auto has = [&upper](std::string_view part) {
    return upper.find(part) != std::string::npos;
  };
  // The order decides overlaps: "POINT" contains INT and so counts as integer, and "CHARINT" is
  // integer, not text.
  if (has("INT"))
    return Affinity::afInteger;
  if (has("CHAR") || has("CLOB") || has("TEXT"))
    return Affinity::afText;
  // An empty declaration counts as BLOB, but only after the INT and text tests have failed.
  if (has("BLOB") || upper.empty())
    return Affinity::afBlob;
  if (has("REAL") || has("FLOA") || has("DOUB"))
    return Affinity::afReal;
  // Anything else, such as "DECIMAL(10,2)", "BOOLEAN" or "DATE", lands here.
  return Affinity::afNumeric;
}

bool IsIntegerType(FieldType type) {
  // ftLargeint is not in this set, so SameTypeFamily lets a BIGINT result column back only an
  // ftLargeint definition.
  return type == FieldType::ftSmallint || type == FieldType::ftInteger ||
         type == FieldType::ftWord || type == FieldType::ftAutoInc;
}

bool IsTextType(FieldType type) {
  return type == FieldType::ftString || type == FieldType::ftWideString;
}

bool SameTypeFamily(FieldType expected, FieldType actual) {
  if (IsIntegerType(expected))
    return IsIntegerType(actual);
  if (IsTextType(expected))
    return IsTextType(actual);
  return expected == actual;
}

bool SameFieldName(std::string_view a, std::string_view b) {
  // Lengths are compared first, so std::equal never reads past the end of b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Upper(x) == Upper(y); });
}

std::optional<std::int64_t> ParseInteger(std::string_view text) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  // std::from_chars accepts a leading '-' but not '+', so one '+' is removed here: " +42 " gives
  // 42.
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Text that is empty after trimming, has trailing characters ("12a"), or overflows int64
  // ("99999999999999999999", result_out_of_range) yields no value.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

std::optional<std::int64_t> IntegerOf(const Value& value) {
  if (value.IsInteger())
    return value.Integer();
  if (value.IsText())
    return ParseInteger(value.Text());
  // The 1e18 bound keeps the cast inside the int64 range: 11054.0 gives 11054, while 3.5, NaN and
  // infinities give no value.
  if (value.IsReal() && std::isfinite(value.Real()) && value.Real() == std::trunc(value.Real()) &&
      std::fabs(value.Real()) < 1e18)
    return static_cast<std::int64_t>(value.Real());
  return std::nullopt;
}

IntRange RangeOf(FieldType type) {
  switch (type) {
    case FieldType::ftSmallint:
      return {-32768, 32767};
    case FieldType::ftWord:
      return {0, 65535};
    default:
      // Every other type falls here, including ftInteger, ftAutoInc and ftLargeint, so all of them
      // are held to the signed 32-bit range.
      return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
  }
}

bool KeepsValuesAsBound(const FieldDef& field, std::string_view declared) {
  const Affinity affinity = AffinityOf(declared);
  if (IsTextType(field.type))
    return affinity == Affinity::afText || affinity == Affinity::afBlob;
  if (IsIntegerType(field.type))
    return affinity != Affinity::afText && affinity != Affinity::afReal;
  // Float, boolean, large-integer and unknown fields always report false here.
  return false;
}

}  // namespace vornalite::db
