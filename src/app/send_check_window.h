#pragma once

#include <QDialog>
#include <vector>

#include "app/dialogs.h"

namespace vornalite::db {
class DbQuery;
}

namespace vornalite::app {

// Before "Gönder": checks the list as the upload will send it, and with
// findings asks through the dialogs whether to send all the same. True when
// the send may go on. The grid keeps its current row and does not follow the
// walk; a failure of the queries propagates, as the upload's would.
bool SendCheckAllowsSend(db::DbQuery& satellites, db::DbQuery& transponders);

// The window that lists the findings: satellite, row, what, what will be
// sent; "Yine de gönder" accepts, "Vazgeç" (the default, and Esc) rejects.
class SendCheckWindow : public QDialog {
 public:
  explicit SendCheckWindow(const std::vector<SendCheckLine>& lines, QWidget* owner = nullptr);
};

}  // namespace vornalite::app
