/*
 * Paints the check mark twice into 18 by 18 transparent pixmaps, once per icon mode, from one
 * three-point path.
 */
#include "app/check_mark_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vornalite::app {
namespace {

constexpr int kSide = 18;

QPainterPath CheckMark() {
  QPainterPath path;
  // With the 4-pixel pen's half width, the stroke spans 0.5 to 17.5, inside the square.
  path.moveTo(2.5, 9.5);
  path.lineTo(7.0, 14.0);
  path.lineTo(15.5, 4.0);
  return path;
}

QPixmap Draw(bool enabled) {
  QPixmap pixmap(kSide, kSide);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPainterPath mark = CheckMark();
  if (enabled) {
    // A darker, wider stroke under a lighter, narrower one leaves a dark rim of 0.8 pixels on each
    // side.
    painter.setPen(QPen(QColor(0x1E, 0x6B, 0x1E), 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(mark);
    painter.setPen(QPen(QColor(0x3C, 0xB3, 0x3C), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(mark);
  } else {
    // The outline alone: a wide grey stroke with its inside cleared.
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(mark);
    // Clear mode makes the narrower stroke erase to transparency instead of painting over.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setPen(QPen(Qt::transparent, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(mark);
  }
  return pixmap;
}

}  // namespace

QIcon CheckMarkIcon() {
  QIcon icon;
  icon.addPixmap(Draw(true), QIcon::Normal);
  icon.addPixmap(Draw(false), QIcon::Disabled);
  return icon;
}

}  // namespace vornalite::app
