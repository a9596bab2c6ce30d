#include "upload/upload_record.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <tuple>

#include "core/error.h"
#include "settings/atomic_file.h"

namespace vornalite::upload {
namespace {

namespace fs = std::filesystem;

std::string EscapedPort(std::string_view port) {
  std::string name;
  for (const char c : port) {
    if (c == '/')
      name += "%2F";
    else if (c == '%')
      name += "%25";
    else
      name += c;
  }
  return name;
}

std::string UnescapedPort(std::string_view name) {
  std::string port;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name.compare(i, 3, "%2F") == 0) {
      port += '/';
      i += 2;
    } else if (name.compare(i, 3, "%25") == 0) {
      port += '%';
      i += 2;
    } else {
      port += name[i];
    }
  }
  return port;
}

void RemoveQuietly(const std::string& path) noexcept {
  std::error_code ignored;
  fs::remove(path, ignored);
}

}  // namespace

std::string UploadRecordName(const std::tm& local_time, std::string_view port, int serial) {
  char stamp[96];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d%02d%02d", local_time.tm_year + 1900,
                local_time.tm_mon + 1, local_time.tm_mday, local_time.tm_hour, local_time.tm_min,
                local_time.tm_sec);
  std::string name = stamp;
  if (serial > 1)
    name += "-" + std::to_string(serial);
  return name + "_" + EscapedPort(port);
}

std::string WriteUploadRecord(const std::string& folder, const std::tm& local_time,
                              std::string_view port, std::string_view bytes, std::string_view csv) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error)
    throw Error("cannot make the folder '" + folder + "': " + error.message());
  std::string base;
  for (int serial = 1;; ++serial) {
    base = (fs::path(folder) / UploadRecordName(local_time, port, serial)).string();
    if (!fs::exists(base + ".bin") && !fs::exists(base + ".csv"))
      break;
  }
  const std::string csv_path = base + ".csv";
  const std::string bin_path = base + ".bin";
  settings::ReplaceFileContents(csv_path, csv);
  try {
    settings::ReplaceFileContents(bin_path, bytes);
  } catch (...) {
    RemoveQuietly(csv_path);
    throw;
  }
  return bin_path;
}

std::optional<UploadRecord> NewestUploadRecord(const std::string& folder) {
  static const std::regex kName(
      R"(^(\d{4})-(\d{2})-(\d{2})_(\d{2})(\d{2})(\d{2})(?:-(\d{1,6}))?_(.+)\.bin$)");
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error)
    return std::nullopt;
  std::optional<UploadRecord> newest;
  std::tuple<std::string, long> newest_key;
  for (const fs::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    std::smatch m;
    if (!std::regex_match(name, m, kName) || !entry.is_regular_file(error))
      continue;
    const std::string stamp =
        m[1].str() + m[2].str() + m[3].str() + m[4].str() + m[5].str() + m[6].str();
    const long serial = m[7].matched ? std::stol(m[7].str()) : 1;
    std::tuple<std::string, long> key{stamp, serial};
    if (newest && key <= newest_key)
      continue;
    newest_key = key;
    newest = UploadRecord{entry.path().string(), UnescapedPort(m[8].str()),
                          m[3].str() + "." + m[2].str() + "." + m[1].str() + " " + m[4].str() +
                              ":" + m[5].str() + ":" + m[6].str()};
  }
  return newest;
}

}  // namespace vornalite::upload
