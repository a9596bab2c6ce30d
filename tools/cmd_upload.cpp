#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <ostream>

#include "cli_parse.h"
#include "commands.h"
#include "db/edit_session.h"
#include "send_findings.h"
#include "serial/com_port.h"
#include "upload/send_check.h"
#include "upload/upload_procedure.h"

namespace vornalite::tool {
namespace {

// A progress bar on the terminal, with the time the remaining units need at
// one pause each. Redrawn in place when standard error is a terminal; else
// only the outcome is written.
class TerminalProgress : public upload::ProgressIndicator {
 public:
  TerminalProgress(int satellites, std::ostream& out)
      : satellites_(satellites), interactive_(::isatty(STDERR_FILENO) == 1), out_(out) {}

  void Show() override {}
  void Hide() override {
    if (interactive_ && drawn_)
      std::fputs("\n", stderr);
  }
  void SetMaximum(int maximum) override { maximum_ = maximum; }
  void SetPosition(int position) override { position_ = position; }

  // After each unit has gone out.
  void UnitSent() {
    ++sent_;
    if (!interactive_)
      return;
    const int total = 1 + satellites_ + maximum_;
    const int left_ms = (total - sent_) * static_cast<int>(upload::kUnitPause.count());
    constexpr int kWidth = 30;
    const int filled = total > 0 ? sent_ * kWidth / total : kWidth;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(kWidth, '-');
    std::fprintf(stderr, "\r[%s] %d/%d transponders, %d:%02d left ", bar.c_str(), position_,
                 maximum_, left_ms / 60000, left_ms / 1000 % 60);
    std::fflush(stderr);
    drawn_ = true;
  }

  void Report() const {
    out_ << "Sent " << sent_ << " units: the preamble, " << satellites_ << " satellites and "
         << maximum_ << " transponders\n";
  }
  // After a failed upload: the device holds only part of the list, or none.
  void ReportFailure() const {
    out_ << "Sent " << sent_ << " of " << 1 + satellites_ + maximum_
         << " units; the receiver does not have the whole list\n"
         << std::flush;
  }

 private:
  int satellites_;
  bool interactive_;
  std::ostream& out_;
  int maximum_ = 0;
  int position_ = 0;
  int sent_ = 0;
  bool drawn_ = false;
};

}  // namespace

int RunUpload(const std::vector<std::string>& args, std::ostream& out) {
  CLI::App app{"Send the channel list of Vornalite.mdb to the receiver", "upload"};
  std::string port_name;
  app.add_option("--port", port_name,
                 "COM1 to COM12 (looked up in $VORNALITE_PORTS) or a device path; 100 ms "
                 "after every 16-byte unit, with a progress bar")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  bool strict = false;
  app.add_flag("--strict", strict,
               "send nothing (exit 3) when check finds anything; without it the findings are "
               "printed as warnings on standard error and the list is sent");
  if (!ParseCommandLine(app, args, out, MissingValue::mvUnknownArgument))
    return 0;
  // Checked here rather than by CLI11, so that an empty name is refused in
  // the same words as a missing one.
  if (port_name.empty())
    throw UsageError{"upload: --port COMn (or a device path) is required"};

  db::EditSession session;
  session.Open();
  // The port's initial settings are the main window's: 9600 baud, 8 data
  // bits, no parity, one stop bit, no flow control.
  serial::TComPort port;
  port.SetPort(port_name);
  TerminalProgress progress(session.Satalites().RowCount(), out);
  try {
    // A row that cannot be read fails here as it would fail the upload,
    // before anything goes out; the failure report counts the whole list.
    progress.SetMaximum(session.Transponders().RowCount());
    const std::vector<upload::SendFinding> findings =
        upload::FindSendProblems(session.Satalites(), session.Transponders());
    PrintSendFindings(findings, std::cerr, "vornalite-tool: warning: ");
    if (strict && !findings.empty()) {
      out << "Sent nothing: the list has " << findings.size()
          << " findings that the receiver would take wrongly (--strict)\n";
      return 3;
    }
    upload::UploadChannelList(session.Satalites(), session.Transponders(), port, progress,
                              [&progress](std::chrono::milliseconds pause) {
                                upload::SleepFor(pause);
                                progress.UnitSent();
                              });
  } catch (...) {
    progress.ReportFailure();
    throw;
  }
  progress.Report();
  return 0;
}

}  // namespace vornalite::tool
