/*
 * Acts as the receiving device for an upload. It opens a pseudo-terminal and links it under the
 * given name, then reads its master side in polls of at most 50 ms and feeds the bytes to a
 * StreamDecoder. Each decoded unit is printed with the time since the unit before it, and
 * per-upload counts are kept in UploadStats. A preamble starts an upload, and one second of
 * silence ends it with a summary. SIGINT and SIGTERM only set g_stop, which the loop checks after
 * each poll. The exit code is 3 when any upload had problems.
 */
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <vector>

#include "cli_parse.h"
#include "commands.h"
#include "core/error.h"
#include "pseudo_terminal.h"
#include "upload/stream_decoder.h"

namespace vornalite::tool {
namespace {

using Clock = std::chrono::steady_clock;

// Written only by the signal handler and read by the main loop; volatile sig_atomic_t makes that
// single write visible across the interruption.
volatile sig_atomic_t g_stop = 0;
void OnStopSignal(int) {
  g_stop = 1;
}

// The sender pauses 100 ms after each unit. The stand-in sees the end of a
// unit only when it wakes up to read it, a little late or early, so it
// allows for 5 ms of its own wake-up latency before it calls a gap too short.
constexpr double kMinimumGapMs = 95.0;
// No unit for this long ends an upload: the stream carries no end marker.
constexpr auto kEndOfUpload = std::chrono::milliseconds(1000);

// Counts for the current upload only: each preamble replaces it with a fresh one. gaps_ms holds
// one entry per unit after the preamble, in arrival order.
struct UploadStats {
  int satellites = 0;
  int transponders = 0;
  int problems = 0;
  std::vector<double> gaps_ms;
};

// Two lowercase hex digits per byte, separated by spaces, with the trailing space dropped: {0x0a,
// 0xff} gives "0a ff", and no bytes give "".
std::string Hex(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  char buf[4];
  for (std::uint8_t b : bytes) {
    std::snprintf(buf, sizeof buf, "%02x ", b);
    out += buf;
  }
  if (!out.empty())
    out.pop_back();
  return out;
}

// One decimal place: 100.04 gives "100.0 ms".
std::string Ms(double ms) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f ms", ms);
  return buf;
}

// Sorts a copy, so the stored gaps keep their order. The median is the upper middle entry for an
// even count. The byte total assumes 16 bytes per unit: 2 satellites and 10 transponders give 16 *
// 13 = 208 bytes.
void PrintSummary(std::ostream& out, UploadStats& stats) {
  std::vector<double> gaps = stats.gaps_ms;
  std::sort(gaps.begin(), gaps.end());
  out << "end of upload: " << stats.satellites << " satellites, " << stats.transponders
      << " transponders, " << 16 * (1 + stats.satellites + stats.transponders) << " bytes";
  if (!gaps.empty())
    out << ", gaps min " << Ms(gaps.front()) << " median " << Ms(gaps[gaps.size() / 2]) << " max "
        << Ms(gaps.back());
  out << ", " << stats.problems << (stats.problems == 1 ? " problem" : " problems") << std::endl;
}

}  // namespace

int RunReceive(const std::vector<std::string>& args, std::ostream& out) {
  CLI::App app{"Play the receiver on a pseudo-terminal linked as a COM name", "receive"};
  std::string link;
  std::string raw_file;
  std::string idle_exit;
  app.add_option("--link", link,
                 "DIR/COMn: the link to the device (run the program with VORNALITE_PORTS=DIR)")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_option("--out", raw_file, "keep the raw bytes in this file")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_option("--idle-exit", idle_exit,
                 "SECONDS: end after an upload once the line is quiet that long (else Ctrl-C "
                 "ends it)")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.footer("Exits 3 when a stream had framing or pacing problems.");
  if (!ParseCommandLine(app, args, out, MissingValue::mvNeedsValue))
    return 0;
  // -1 disables the idle exit. Any number that parses enables it, 0 included, but a negative
  // number leaves it disabled.
  double idle_exit_s = -1;
  if (app.count("--idle-exit") > 0) {
    try {
      idle_exit_s = std::stod(idle_exit);
    } catch (const std::exception&) {
      throw UsageError{"receive: --idle-exit takes a number of seconds"};
    }
  }
  if (link.empty())
    throw UsageError{"receive: --link DIR/COMn is required"};

  // The device exists before the link points to it. The link is removed when linked goes out of
  // scope, so also when a later step throws.
  PseudoTerminal device;
  ScopedLink linked(link, device.DevicePath());
  std::ofstream raw;
  if (!raw_file.empty()) {
    raw.open(raw_file, std::ios::binary | std::ios::trunc);
    if (!raw)
      throw Error("Cannot write '" + raw_file + "'");
  }

  // Only the flag is set; a signal during poll makes Read return 0, and the loop then sees g_stop.
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  out << "receiver on " << device.DevicePath() << ", linked as " << link << std::endl;

  upload::StreamDecoder decoder;
  UploadStats stats;
  int total_problems = 0;
  bool upload_open = false;
  bool any_upload = false;
  Clock::time_point last_unit{};
  // Starting at now means the quiet time is measured from the start even before any byte arrives.
  Clock::time_point last_byte = Clock::now();
  std::vector<std::uint8_t> buffer(4096);

  // A gap is measured only inside an open upload and never for a preamble. So the first unit after
  // a preamble is timed from the preamble, and any unit before the first preamble has no gap.
  const auto report = [&](const upload::DecodedUnit& unit, Clock::time_point when) {
    std::string gap;
    std::string problems = unit.problem;
    if (upload_open && unit.kind != upload::UnitKind::ukPreamble) {
      const double ms = std::chrono::duration<double, std::milli>(when - last_unit).count();
      stats.gaps_ms.push_back(ms);
      gap = "+" + Ms(ms);
      // A gap of 94.8 ms counts as a problem, and so does 95.0 ms plus any latency under the 5 ms
      // allowance in reverse.
      if (ms < kMinimumGapMs)
        problems += std::string(problems.empty() ? "" : "; ") + "too soon after the unit before";
    }
    if (!problems.empty())
      ++stats.problems;
    // Every unit, garbage included, becomes the reference for the next gap.
    last_unit = when;
    char line[160];
    switch (unit.kind) {
      case upload::UnitKind::ukPreamble:
        // A new preamble inside an open upload closes the previous one and prints its summary
        // first.
        if (upload_open) {
          total_problems += stats.problems;
          PrintSummary(out, stats);
        }
        stats = UploadStats{};
        upload_open = any_upload = true;
        out << "preamble" << std::endl;
        return;
      case upload::UnitKind::ukSatellite:
        ++stats.satellites;
        std::snprintf(line, sizeof line, "%10s  satellite   %3d  \"%s\"", gap.c_str(),
                      stats.satellites, unit.name.c_str());
        break;
      case upload::UnitKind::ukTransponder:
        ++stats.transponders;
        std::snprintf(line, sizeof line, "%10s  transponder %3d  \"%s\"  %5u MHz  %s  %5u kS/s",
                      gap.c_str(), stats.transponders, unit.name.c_str(), unit.frequency,
                      unit.horizontal ? "Hor" : "Ver", unit.symbolrate);
        break;
      case upload::UnitKind::ukGarbage:
        std::snprintf(line, sizeof line, "%10s  garbage     %zu bytes: %s", gap.c_str(),
                      unit.bytes.size(), Hex(unit.bytes).c_str());
        break;
    }
    out << line;
    if (!problems.empty())
      out << "  !! " << problems;
    out << std::endl;
  };

  // Each pass waits at most 50 ms, so g_stop and both timers are checked at least that often.
  while (g_stop == 0) {
    const std::size_t n = device.Read(buffer.data(), buffer.size(), std::chrono::milliseconds(50));
    // All units decoded from one read share this time. Two units arriving in the same read give
    // the second a gap of 0 ms, which is flagged as too soon.
    const Clock::time_point now = Clock::now();
    if (n > 0) {
      last_byte = now;
      if (raw)
        raw.write(reinterpret_cast<const char*>(buffer.data()), static_cast<std::streamsize>(n));
      for (const auto& unit : decoder.Feed(std::span(buffer.data(), n)))
        report(unit, now);
      continue;
    }
    // After 1000 ms with no byte, the decoder's pending bytes are flushed as units before the
    // summary.
    if (upload_open && now - last_byte >= kEndOfUpload) {
      for (const auto& unit : decoder.Flush())
        report(unit, now);
      total_problems += stats.problems;
      PrintSummary(out, stats);
      upload_open = false;
    }
    // Ends only after at least one upload has closed. With --idle-exit 2, that is 2 s after the
    // last byte. With a value below 1, it ends on the same pass that closes the upload.
    if (idle_exit_s >= 0 && any_upload && !upload_open &&
        now - last_byte >= std::chrono::duration<double>(idle_exit_s))
      break;
  }
  // A stop signal during an upload prints its summary without flushing the decoder, so its pending
  // bytes are not reported.
  if (upload_open) {
    total_problems += stats.problems;
    PrintSummary(out, stats);
  }
  // A failed write leaves the stream in a failed state; this check after the flush turns that into
  // an error.
  raw.flush();
  if (raw_file.size() > 0 && !raw)
    throw Error("Cannot write '" + raw_file + "'");
  return total_problems == 0 ? 0 : 3;
}

}  // namespace vornalite::tool
