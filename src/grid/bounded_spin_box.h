#pragma once

#include <QSpinBox>

namespace vornalite::grid {

// An integer spin box whose buttons and keys step by 1 (PageUp/PageDown by
// 10) and stop at [low, high], while typing may go beyond them: a typed value
// out of bounds stays in the box so that the user sees what was refused.
class BoundedSpinBox : public QSpinBox {
 public:
  BoundedSpinBox(int low, int high, QWidget* parent);

  int Low() const { return low_; }
  int High() const { return high_; }
  bool InBounds() const;

  void stepBy(int steps) override;

 protected:
  StepEnabled stepEnabled() const override;

 private:
  int low_;
  int high_;
};

}  // namespace vornalite::grid
