/*
 * Wraps the sqlite3 C interface in owning handles whose failures throw with the connection's
 * message, and uses them to fill a channel database with a reproducible list. FillChannelList
 * opens the file, prepares one insert for satellites and one for transponders, and reuses both
 * inside a single transaction. TakeTransponderCount takes the list size out of the command line
 * before the benchmark library parses it. MainWindowQueries sets up the main window's connection
 * and queries.
 */
#include "bench_support.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <random>
#include <stdexcept>

#include "db/tables.h"

namespace vornalite::bench {

void Fail(sqlite3* db, std::string_view what) {
  throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

DbHandle OpenDatabase(const std::string& path) {
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  // The raw connection is owned before rc is checked because sqlite3_open_v2 usually hands one
  // back even on failure; the throw below then closes it.
  DbHandle db(raw);
  if (rc != SQLITE_OK) {
    throw std::runtime_error("open " + path + ": " +
                             (raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
  }
  return db;
}

StmtHandle Prepare(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* raw = nullptr;
  // The explicit size lets sql be any string_view, not only a NUL-terminated one.
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK)
    Fail(db, "prepare");
  return StmtHandle(raw);
}

void Exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
    Fail(db, sql);
}

namespace {

// Cuts UTF-8 text to a number of characters, as the name column would.
std::string CutToChars(std::string text, int chars) {
  std::size_t at = 0;
  // Each step moves past one lead byte and its 10xxxxxx continuation bytes, so a two-byte letter
  // such as Ş counts as one character.
  for (int n = 0; n < chars && at < text.size(); ++n) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0U) == 0x80U)
      ++at;
  }
  text.resize(at);
  return text;
}

// Real lists mix short ASCII names with Turkish ones whose UTF-8 form is
// longer than its character count; the longest here (16 bytes) no longer fits
// a short-string buffer, so heap text per row is part of what is measured.
constexpr std::array<const char*, 10> kNameStems = {"Kanal Ş", "Şov TV",    "Çağrı", "Yıldız",
                                                    "İzmir Ğ", "Öğün Işık", "Mux",   "Rai",
                                                    "Astra",   "TRT Çocuk"};

}  // namespace

void FillChannelList(const std::string& path, int satellites, int transponders_per_satellite) {
  DbHandle db = OpenDatabase(path);
  // One transaction around all inserts, so they are committed together instead of once per row.
  Exec(db.get(), "BEGIN");
  StmtHandle satellite = Prepare(db.get(), "INSERT INTO Satalites (ID, Name) VALUES (?, ?)");
  StmtHandle transponder = Prepare(db.get(),
                                   "INSERT INTO Transponders (SatID, ID, Name, Frequency, "
                                   "Polarisation, Symbolrate) VALUES (?, ?, ?, ?, ?, ?)");
  // Fixed seed: the draws below happen in the same order on each run, so adding or reordering a
  // draw changes the generated list.
  std::mt19937 rng(20240607U);
  std::uniform_int_distribution<int> frequency(10000, 13000);
  std::uniform_int_distribution<int> symbol_rate(1000, 45000);
  std::uniform_int_distribution<std::size_t> stem(0, kNameStems.size() - 1);

  const auto run = [&db](sqlite3_stmt* stmt) {
    if (sqlite3_step(stmt) != SQLITE_DONE)
      Fail(db.get(), "insert");
    // Reset lets the statement run again; its bindings stay until the next bind overwrites them.
    sqlite3_reset(stmt);
  };
  for (int sat = 1; sat <= satellites; ++sat) {
    const std::string sat_name = "Türksat " + std::to_string(sat) + "°E";
    sqlite3_bind_int(satellite.get(), 1, sat);
    // SQLITE_TRANSIENT makes sqlite copy the text, because sat_name ends with the iteration; the
    // literals on the polarisation column can stay SQLITE_STATIC.
    sqlite3_bind_text(satellite.get(), 2, sat_name.c_str(), -1, SQLITE_TRANSIENT);
    run(satellite.get());
    for (int id = 1; id <= transponders_per_satellite; ++id) {
      const std::string name = CutToChars(
          std::string(kNameStems[stem(rng)]) + " " + std::to_string(id), db::kTransponderNameWidth);
      sqlite3_bind_int(transponder.get(), 1, sat);
      sqlite3_bind_int(transponder.get(), 2, id);
      sqlite3_bind_text(transponder.get(), 3, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(transponder.get(), 4, frequency(rng));
      sqlite3_bind_text(transponder.get(), 5, (rng() & 1U) != 0 ? "Ver" : "Hor", -1, SQLITE_STATIC);
      sqlite3_bind_int(transponder.get(), 6, symbol_rate(rng));
      run(transponder.get());
    }
  }
  Exec(db.get(), "COMMIT");
}

int TakeTransponderCount(int& argc, char** argv, int fallback) {
  constexpr std::string_view kFlag = "--transponders=";
  int count = fallback;
  int kept = 1;
  // Other arguments move down over removed flags, argv[0] kept, and with several flags the last
  // wins. For prog --transponders=800 -x, argv becomes prog -x, argc 2, and 800 is returned; =1000
  // throws, as 1000 % 400 is 200.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.substr(0, kFlag.size()) != kFlag) {
      argv[kept++] = argv[i];
      continue;
    }
    const std::string_view digits = arg.substr(kFlag.size());
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    if (error != std::errc() || end != digits.data() + digits.size() || count <= 0 ||
        count % kBenchSatellites != 0)
      throw std::invalid_argument(std::string(arg) + ": need a positive multiple of " +
                                  std::to_string(kBenchSatellites));
  }
  argc = kept;
  argv[argc] = nullptr;
  return count;
}

// The transponder query is built from the satellite query, the connection is opened only after
// both exist, and the satellite query is activated last.
MainWindowQueries::MainWindowQueries() {
  db::UseChannelDatabase(connection);
  satellites = db::MakeSatelliteQuery(connection);
  transponders = db::MakeTransponderQuery(connection, *satellites);
  connection.ConnectDatabase();
  satellites->ActivateQuery();
}

}  // namespace vornalite::bench
