/*
 * Names, writes and finds upload records on disk. UploadRecordName builds the time stamp, an
 * optional serial and the escaped port. WriteUploadRecord picks the first serial free for both
 * extensions, then writes the CSV and afterwards the .bin through settings::ReplaceFileContents,
 * removing the CSV when the .bin fails. NewestUploadRecord reads file names back with
 * ParseRecordName, ranks them by stamp and then by serial, unescapes the port and reformats the
 * stamp for display.
 */
#include "upload/upload_record.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <tuple>

#include "core/error.h"
#include "settings/atomic_file.h"

namespace vornalite::upload {
namespace {

namespace fs = std::filesystem;

// Escaping "%" as well as "/" keeps the mapping reversible: the port "a%2Fb" becomes "a%252Fb" and
// reads back as "a%2Fb", not "a/b".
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
    // Near the end, compare takes only the characters that are left, so it reads nothing past the
    // name.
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

struct ParsedName {
  std::string stamp;  // "2026-12-13_031500", which sorts as time does
  // A name without "-N" counts as serial 1, the same as a record written with serial 1.
  long serial = 1;
  std::string port;  // as in the name, escaped
};

// "2026-12-13_031500[-N]_PORT.bin", or nothing for any other name.
std::optional<ParsedName> ParseRecordName(std::string_view name) {
  constexpr std::string_view kExtension = ".bin";
  // In kShape a '0' stands for any digit; every other character must match exactly.
  constexpr std::string_view kShape = "0000-00-00_000000";
  // More than 22 characters leaves room for the stamp, "_", at least one port character and
  // ".bin", so the fixed indexing below stays inside the name.
  if (name.size() <= kShape.size() + kExtension.size() + 1 ||
      name.substr(name.size() - kExtension.size()) != kExtension)
    return std::nullopt;
  name.remove_suffix(kExtension.size());
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = name[i] >= '0' && name[i] <= '9';
    if (kShape[i] == '0' ? !digit : name[i] != kShape[i])
      return std::nullopt;
  }
  ParsedName parsed{std::string(name.substr(0, kShape.size())), 1, {}};
  std::size_t at = kShape.size();
  if (name[at] == '-') {
    std::size_t digits = 0;
    long serial = 0;
    // At most 7 digits are read, and 7 is rejected below, so the serial stays under 1000000 and
    // cannot overflow long.
    while (at + 1 + digits < name.size() && digits < 7 && name[at + 1 + digits] >= '0' &&
           name[at + 1 + digits] <= '9') {
      serial = serial * 10 + (name[at + 1 + digits] - '0');
      ++digits;
    }
    if (digits == 0 || digits > 6)
      return std::nullopt;
    parsed.serial = serial;
    at += 1 + digits;
  }
  // The port part must follow a "_" and must not be empty.
  if (at >= name.size() || name[at] != '_' || at + 1 == name.size())
    return std::nullopt;
  parsed.port = std::string(name.substr(at + 1));
  return parsed;
}

// Uses the error_code overload so that a failed removal cannot replace the exception being
// rethrown.
void RemoveQuietly(const std::string& path) noexcept {
  std::error_code ignored;
  fs::remove(path, ignored);
}

}  // namespace

// struct tm counts years from 1900 and months from 0, hence the +1900 and +1. Serial 1 adds
// nothing to the name and serial 2 adds "-2".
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
  // Succeeds without an error when the folder already exists.
  fs::create_directories(folder, error);
  if (error)
    throw Error("cannot make the folder '" + folder + "': " + error.message());
  std::string base;
  // Both extensions are checked, so a leftover .csv alone also keeps its name from being reused.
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
    // Reached only when the .bin write fails; when the CSV write throws, there is no CSV of this
    // record to remove.
    RemoveQuietly(csv_path);
    throw;
  }
  return bin_path;
}

std::optional<UploadRecord> NewestUploadRecord(const std::string& folder) {
  std::error_code error;
  // A missing or unreadable folder gives nothing instead of throwing.
  fs::directory_iterator entries(folder, error);
  if (error)
    return std::nullopt;
  std::optional<UploadRecord> newest;
  std::tuple<std::string, long> newest_key;
  for (const fs::directory_entry& entry : entries) {
    const std::optional<ParsedName> parsed = ParseRecordName(entry.path().filename().string());
    // The error_code overload keeps a failed status query from throwing; such entries and
    // directories are skipped.
    if (!parsed || !entry.is_regular_file(error))
      continue;
    std::tuple<std::string, long> key{parsed->stamp, parsed->serial};
    // The stamp is fixed-width, so comparing strings orders by time; at an equal stamp the larger
    // serial wins, and on an exact tie the first entry seen is kept.
    if (newest && key <= newest_key)
      continue;
    newest_key = key;
    const std::string& t = parsed->stamp;  // "2026-12-13_031500"
    // The stamp's characters 8-9, 5-6, 0-3, 11-12, 13-14 and 15-16 become "DD.MM.YYYY hh:mm:ss".
    newest = UploadRecord{entry.path().string(), UnescapedPort(parsed->port),
                          t.substr(8, 2) + "." + t.substr(5, 2) + "." + t.substr(0, 4) + " " +
                              t.substr(11, 2) + ":" + t.substr(13, 2) + ":" + t.substr(15, 2)};
  }
  return newest;
}

}  // namespace vornalite::upload
