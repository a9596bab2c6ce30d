/*
 * A spin box whose buttons stop at low and high, while typed values may go beyond them, with
 * InBounds telling whether the value lies within them.
 */
#include "grid/bounded_spin_box.h"

#include <algorithm>
#include <limits>

namespace vornalite::grid {

BoundedSpinBox::BoundedSpinBox(int low, int high, QWidget* parent)
    : QSpinBox(parent), low_(low), high_(high) {
  // The widest range keeps QSpinBox from clamping typed values, so the bounds apply to stepping
  // only.
  setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  setSingleStep(1);
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setFrame(false);
}

bool BoundedSpinBox::InBounds() const {
  return value() >= low_ && value() <= high_;
}

void BoundedSpinBox::stepBy(int steps) {
  // Summed in long long, so a value near INT_MAX cannot overflow; 44990 stepped by 10 with high
  // 45000 gives 45000.
  const long long target = static_cast<long long>(value()) + static_cast<long long>(steps);
  setValue(static_cast<int>(
      std::clamp(target, static_cast<long long>(low_), static_cast<long long>(high_))));
  selectAll();
}

QAbstractSpinBox::StepEnabled BoundedSpinBox::stepEnabled() const {
  StepEnabled enabled = StepNone;
  if (value() < high_)
    enabled |= StepUpEnabled;
  if (value() > low_)
    enabled |= StepDownEnabled;
  return enabled;
}

}  // namespace vornalite::grid
