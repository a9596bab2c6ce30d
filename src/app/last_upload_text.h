#pragma once

#include <QString>

namespace vornalite::db {
class EditSession;
}

namespace vornalite::app {

// What the Dosya menu tells of the last complete send: when, to which port,
// and whether the list would now send other bytes. Derived each time from the
// newest record in the uploads folder and the stream of the list as the
// session holds it; nothing else is kept.
QString LastUploadText(db::EditSession& session);

}  // namespace vornalite::app
