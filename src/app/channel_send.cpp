#include "app/channel_send.h"

#include <QCoreApplication>
#include <ctime>
#include <filesystem>
#include <sstream>

#include "app/dialogs.h"
#include "app/error_display.h"
#include "app/paced_unit_writer.h"
#include "app/progress_bar_indicator.h"
#include "core/error.h"
#include "db/db_query.h"
#include "db/edit_session.h"
#include "lists/channel_csv.h"
#include "lists/channel_read.h"
#include "serial/com_port.h"
#include "upload/channel_stream.h"
#include "upload/upload_procedure.h"
#include "upload/upload_record.h"

namespace vornalite::app {
namespace {

using TOutcome = PacedUnitWriter::TOutcome;

QString UnitsSent(std::size_t sent, std::size_t total) {
  return QStringLiteral("%1 / %2 birim gönderildi. Alıcıdaki liste artık eksik.")
      .arg(sent)
      .arg(total);
}

}  // namespace

std::string UploadsFolder(db::EditSession& session) {
  const std::string database = db::DataSourceOf(session.Connection().ConnectionString());
  return (std::filesystem::path(database).parent_path() / "uploads").string();
}

ChannelSend::ChannelSend(TWindowParts parts) : parts_(std::move(parts)) {}

ChannelSend::~ChannelSend() = default;

bool ChannelSend::Running() const {
  return writer_ && writer_->Running();
}

void ChannelSend::Start() {
  if (Running())
    return;
  db::DbQuery& transponders = parts_.session.Transponders();
  quiet_ = false;
  csv_.clear();
  csv_failure_ = nullptr;
  std::vector<upload::Unit> units;
  try {
    parts_.set_sending(true);
    parts_.progress.Show();
    parts_.progress.SetMaximum(transponders.RowCount());
    transponders.SuspendViews();
    suspended_ = true;
    // Reading and encoding every row before the first byte goes out: a row
    // that cannot be read fails the send while the device still holds its
    // old list.
    std::vector<upload::PlannedUnit> plan =
        upload::PlanChannelList(parts_.session.Satalites(), transponders);
    rows_.clear();
    for (const upload::PlannedUnit& planned : plan) {
      units.push_back(planned.unit);
      rows_.push_back(planned.transponder_row);
    }
    bytes_ = upload::StreamBytes(units);
    // The record's CSV is of the list as it goes out, posted edits included;
    // nothing can change it while the send runs. It only matters once the
    // send is complete, so a failure here waits until then.
    try {
      std::ostringstream csv;
      lists::WriteChannelCsv(lists::ReadChannelList(parts_.session.Connection().GetEngine()), csv);
      csv_ = csv.str();
    } catch (...) {
      csv_failure_ = std::current_exception();
    }
    parts_.port.OpenPort();
  } catch (...) {
    Release();
    throw;
  }
  // An empty bar until the first transponder: the bar shows no text while it
  // has no position, and it must not show the last send's end.
  parts_.progress.SetPosition(0);
  parts_.progress.SetText(ProgressText(0));
  writer_ = std::make_unique<PacedUnitWriter>(
      parts_.port, PacedUnitWriter::THooks{
                       [this](std::size_t index) {
                         if (rows_[index] > 0)
                           parts_.progress.SetPosition(rows_[index]);
                       },
                       [this](std::size_t sent) { parts_.progress.SetText(ProgressText(sent)); },
                       [this](TOutcome outcome, std::size_t sent, std::exception_ptr failure) {
                         Ended(static_cast<int>(outcome), sent, std::move(failure));
                       }});
  writer_->Start(std::move(units));
}

void ChannelSend::Cancel(bool quietly) {
  if (!Running())
    return;
  quiet_ = quiet_ || quietly;
  writer_->Cancel();
}

QString ChannelSend::ProgressText(std::size_t sent) const {
  const std::size_t total = rows_.size();
  // Whole seconds, rounded up: "0:00" only once nothing is left.
  const auto left =
      std::chrono::ceil<std::chrono::seconds>(upload::kUnitPause * static_cast<long>(total - sent));
  return QStringLiteral("%1 / %2 birim, kalan süre %3:%4")
      .arg(sent)
      .arg(total)
      .arg(left.count() / 60)
      .arg(left.count() % 60, 2, 10, QLatin1Char('0'));
}

void ChannelSend::Release() noexcept {
  if (suspended_) {
    db::DbQuery& transponders = parts_.session.Transponders();
    try {
      if (transponders.Active())
        transponders.FirstRow();
    } catch (...) {
      // Nothing is being edited during a send, so there is nothing to settle.
    }
    transponders.ResumeViews();
    suspended_ = false;
  }
  try {
    parts_.progress.SetText(QString());
    parts_.progress.Hide();
    parts_.set_sending(false);
  } catch (...) {
  }
}

void ChannelSend::Ended(int outcome, std::size_t sent, std::exception_ptr failure) {
  Release();
  const std::size_t total = rows_.size();
  switch (static_cast<TOutcome>(outcome)) {
    case TOutcome::woComplete:
      WriteRecord();
      break;
    case TOutcome::woCancelled:
      if (!quiet_)
        CurrentDialogs().ShowWarning(
            QCoreApplication::applicationName(),
            QStringLiteral("Gönderim iptal edildi: ") + UnitsSent(sent, total));
      break;
    case TOutcome::woFailed:
      if (sent == 0) {
        // The device got nothing and still holds its old list.
        ShowException(failure);
        break;
      }
      try {
        std::rethrow_exception(failure);
      } catch (const std::exception& error) {
        ShowException(std::make_exception_ptr(
            Error(std::string(error.what()) + "\n" + UnitsSent(sent, total).toStdString())));
      } catch (...) {
        ShowException(failure);
      }
      break;
  }
  if (parts_.ended)
    parts_.ended();
}

void ChannelSend::WriteRecord() {
  // The send itself is complete whatever happens here; a record that cannot
  // be written is only told.
  try {
    if (csv_failure_)
      std::rethrow_exception(csv_failure_);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    upload::WriteUploadRecord(UploadsFolder(parts_.session), local, parts_.port.Port(), bytes_,
                              csv_);
  } catch (const std::exception& error) {
    CurrentDialogs().ShowWarning(
        QCoreApplication::applicationName(),
        QStringLiteral("Liste gönderildi, ancak alıcıdaki listenin kaydı yazılamadı: ") +
            QString::fromUtf8(error.what()));
  }
}

}  // namespace vornalite::app
