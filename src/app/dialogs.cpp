/*
 * Picks the installed Dialogs, else one static set of message boxes.
 */
#include "app/dialogs.h"

#include "app/message_box_dialogs.h"

namespace vornalite::app {
namespace {

Dialogs* installed = nullptr;

}  // namespace

Dialogs& CurrentDialogs() {
  static MessageBoxDialogs message_boxes;
  return installed != nullptr ? *installed : message_boxes;
}

// Each scope saves the one before, so nested scopes must end in reverse order.
ScopedDialogs::ScopedDialogs(Dialogs& dialogs) : previous_(installed) {
  installed = &dialogs;
}

ScopedDialogs::~ScopedDialogs() {
  installed = previous_;
}

}  // namespace vornalite::app
