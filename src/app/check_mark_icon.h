#pragma once

#include <QIcon>

namespace vornalite::app {

// The image of "Kaydet": a green check mark of 18 x 18 pixels, and its grey
// outline for the disabled button.
QIcon CheckMarkIcon();

}  // namespace vornalite::app
