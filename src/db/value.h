#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace vornalite::db {

// One stored column value as the engine holds it. SQLite keeps whatever was
// written, so a column declared INTEGER may still hold text; the value keeps
// what is there and the accessors decide what that means.
struct Blob {
  std::string bytes;
  bool operator==(const Blob&) const = default;
};

class Value {
 public:
  Value() = default;
  Value(std::int64_t integer) : v_(integer) {}  // NOLINT: values convert freely
  Value(int integer) : v_(std::int64_t{integer}) {}
  Value(double real) : v_(real) {}
  Value(std::string text) : v_(std::move(text)) {}
  Value(const char* text) : v_(std::string(text)) {}
  Value(Blob blob) : v_(std::move(blob)) {}

  bool IsNull() const { return std::holds_alternative<std::monostate>(v_); }
  bool IsInteger() const { return std::holds_alternative<std::int64_t>(v_); }
  bool IsReal() const { return std::holds_alternative<double>(v_); }
  bool IsText() const { return std::holds_alternative<std::string>(v_); }
  bool IsBlob() const { return std::holds_alternative<Blob>(v_); }

  // REQUIRES: the matching Is...() holds.
  std::int64_t Integer() const { return std::get<std::int64_t>(v_); }
  double Real() const { return std::get<double>(v_); }
  const std::string& Text() const { return std::get<std::string>(v_); }
  const Blob& BlobValue() const { return std::get<Blob>(v_); }

  // The value as UTF-8 text: integers as decimal digits, NULL as "".
  std::string ToText() const;

  bool operator==(const Value&) const = default;

 private:
  std::variant<std::monostate, std::int64_t, double, std::string, Blob> v_;
};

}  // namespace vornalite::db
