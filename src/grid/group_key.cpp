/*
 * Implements the grouping order by ranking each value's kind first and comparing only within a
 * rank, so values of different kinds never need a common comparison.
 */
#include "grid/group_key.h"

namespace vornalite::grid {
namespace {

int Rank(const db::Value& v) {
  if (v.IsNull())
    return 0;
  if (v.IsInteger() || v.IsReal())
    return 1;
  if (v.IsText())
    return 2;
  return 3;
}

double AsNumber(const db::Value& v) {
  return v.IsInteger() ? static_cast<double>(v.Integer()) : v.Real();
}

}  // namespace

bool GroupKeyLess(const db::Value& a, const db::Value& b) {
  const int ra = Rank(a);
  const int rb = Rank(b);
  if (ra != rb)
    return ra < rb;
  switch (ra) {
    case 1:
      if (a.IsInteger() && b.IsInteger())
        return a.Integer() < b.Integer();
      // An integer against a real compares as doubles: 3 against 2.5 gives 3.0 < 2.5, which is
      // false.
      return AsNumber(a) < AsNumber(b);
    case 2:
      return a.Text() < b.Text();
    case 3:
      return a.BlobValue().bytes < b.BlobValue().bytes;
    default:
      // Two NULLs are equal, so all NULL keys form one group.
      return false;
  }
}

}  // namespace vornalite::grid
