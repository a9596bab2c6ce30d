#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace vornalite::upload {

// A complete send leaves a record of what the receiver now holds in a folder
// of its own: the exact bytes (.bin) and the list as CSV (.csv), under a name
// made of the local date, the time and the port, such as
// "2026-12-13_031500_COM1". A port path's "/" becomes "%2F" (and "%" itself
// "%25"), so that the name is one file name and the port can be read back.
// A second record within the same second gets "-2", "-3"... after the time.

// The name of a record, without its extension.
std::string UploadRecordName(const std::tm& local_time, std::string_view port, int serial = 1);

// Writes both files of a new record under folder (made if missing), each
// replaced atomically: the CSV first, then the bytes, so that a .bin always
// has its CSV. Returns the path of the .bin. Throws (std::system_error or
// vornalite::Error, saying which file) when either cannot be written; then
// neither file of this record is left behind.
std::string WriteUploadRecord(const std::string& folder, const std::tm& local_time,
                              std::string_view port, std::string_view bytes, std::string_view csv);

// The newest record in folder, by the date and time in its name.
struct UploadRecord {
  std::string bin_path;
  std::string port;
  // "13.12.2026 03:15:00"
  std::string when;
};
// Nothing when the folder holds no record (or does not exist). Files whose
// names do not read as a record are ignored.
std::optional<UploadRecord> NewestUploadRecord(const std::string& folder);

}  // namespace vornalite::upload
