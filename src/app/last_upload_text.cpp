#include "app/last_upload_text.h"

#include <optional>

#include "app/channel_send.h"
#include "db/edit_session.h"
#include "settings/atomic_file.h"
#include "upload/channel_stream.h"
#include "upload/upload_record.h"

namespace vornalite::app {

QString LastUploadText(db::EditSession& session) {
  const std::optional<upload::UploadRecord> record =
      upload::NewestUploadRecord(UploadsFolder(session));
  if (!record)
    return QStringLiteral("Liste henüz gönderilmedi");
  const QString sent =
      QStringLiteral("Son gönderim: %1, %2")
          .arg(QString::fromStdString(record->when), QString::fromStdString(record->port));
  std::optional<bool> changed;
  try {
    const std::optional<std::string> held = settings::ReadFileIfExists(record->bin_path);
    if (held)
      changed = *held != upload::StreamBytes(upload::EncodeConnectionList(session.Connection()));
  } catch (const std::exception&) {
    // A list that cannot be read now (no database, a row the engine refuses)
    // still has its last send to show.
  }
  if (!changed)
    return sent;
  return sent + (*changed ? QStringLiteral(" (liste o zamandan beri değişti)")
                          : QStringLiteral(" (liste o zamandan beri değişmedi)"));
}

}  // namespace vornalite::app
