#pragma once

#include <initializer_list>

namespace vornalite::serial {

// A set of enumeration values held as bits of Bits, bit i standing for the
// value of ordinal i, so that the bit pattern is the set's stored form.
template <class Enum, class Bits>
class EnumSet {
 public:
  constexpr EnumSet() = default;
  constexpr EnumSet(std::initializer_list<Enum> values) {
    for (Enum value : values) {
      Include(value);
    }
  }

  static constexpr EnumSet FromBits(Bits bits) {
    EnumSet set;
    set.bits_ = bits;
    return set;
  }

  constexpr Bits bits() const { return bits_; }
  constexpr bool empty() const { return bits_ == 0; }
  constexpr bool Contains(Enum value) const { return (bits_ & Bit(value)) != 0; }

  constexpr EnumSet& Include(Enum value) {
    bits_ = static_cast<Bits>(bits_ | Bit(value));
    return *this;
  }
  constexpr EnumSet& Exclude(Enum value) {
    bits_ = static_cast<Bits>(bits_ & ~Bit(value));
    return *this;
  }

  friend constexpr bool operator==(EnumSet, EnumSet) = default;

 private:
  static constexpr Bits Bit(Enum value) {
    return static_cast<Bits>(Bits{1} << static_cast<unsigned>(value));
  }

  Bits bits_ = 0;
};

}  // namespace vornalite::serial
