// How closely an upload keeps its pace: the whole channel list sent to a
// pseudo-terminal, against the ideal of one 100 ms pause per 16-byte unit,
// measured where the device sees the bytes. Twice: through the blocking
// upload procedure (as the tool sends), and through the main window's
// "Gönder", which sends from the event loop while the window keeps painting.

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/main_form.h"
#include "bench_support.h"
#include "db/edit_session.h"
#include "db/schema.h"
#include "pseudo_terminal.h"
#include "serial/com_port.h"
#include "support/temp_dir.h"
#include "upload/upload_procedure.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kSatellites = 10;
constexpr int kTranspondersPerSatellite = 9;
constexpr int kUnits = 1 + kSatellites + kSatellites * kTranspondersPerSatellite;
constexpr double kTotalTarget = 1.01;
constexpr double kMedianGapTargetMs = 100.5;

struct NoProgress : vornalite::upload::ProgressIndicator {
  void Show() override {}
  void Hide() override {}
  void SetMaximum(int) override {}
  void SetPosition(int) override {}
};

// Counts the paint events that reach a widget's window.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      ++paints;
    return QObject::eventFilter(watched, event);
  }
};

// Runs send while the device notes when each unit is complete; prints the
// figures. False when not every unit arrived.
bool Measure(const char* name, vornalite::tool::PseudoTerminal& device,
             const std::function<void()>& send) {
  std::vector<Clock::time_point> arrivals;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    std::size_t bytes = 0;
    std::uint8_t buffer[256];
    while (!done && arrivals.size() < static_cast<std::size_t>(kUnits)) {
      const std::size_t n = device.Read(buffer, sizeof buffer, 20ms);
      if (n == 0)
        continue;
      const auto now = Clock::now();
      const std::size_t before = bytes / 16;
      bytes += n;
      for (std::size_t unit = before; unit < bytes / 16; ++unit)
        arrivals.push_back(now);
    }
  });

  const auto start = Clock::now();
  send();
  const auto total = Clock::now() - start;
  done = true;
  reader.join();

  std::vector<double> gaps;
  for (std::size_t i = 1; i < arrivals.size(); ++i)
    gaps.push_back(
        std::chrono::duration<double, std::milli>(arrivals[i] - arrivals[i - 1]).count());
  std::sort(gaps.begin(), gaps.end());
  const double ideal_ms = kUnits * 100.0;
  const double total_ms = std::chrono::duration<double, std::milli>(total).count();
  const double median = gaps.empty() ? 0 : gaps[gaps.size() / 2];
  std::printf("%s: %d units (1 + %d satellites + %d transponders), %zu arrived\n", name, kUnits,
              kSatellites, kSatellites * kTranspondersPerSatellite, arrivals.size());
  std::printf("  total %.1f ms, ideal %.1f ms: ratio %.4f (target <= %.2f)%s\n", total_ms, ideal_ms,
              total_ms / ideal_ms, kTotalTarget,
              total_ms / ideal_ms <= kTotalTarget ? "" : "  MISSED");
  std::printf("  gap between units: min %.2f ms, median %.2f ms (target <= %.1f)%s, max %.2f ms\n",
              gaps.empty() ? 0 : gaps.front(), median, kMedianGapTargetMs,
              median <= kMedianGapTargetMs ? "" : "  MISSED", gaps.empty() ? 0 : gaps.back());
  return arrivals.size() == static_cast<std::size_t>(kUnits);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vornalite;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  test::TempDir dir;
  const std::string path = dir.File("Vornalite.mdb");
  db::CreateChannelDatabase(path, false);
  bench::FillChannelList(path, kSatellites, kTranspondersPerSatellite);
  test::ScopedChdir in(dir.path());
  tool::PseudoTerminal device;  // the receiver stand-in's device side
  bool complete = true;

  {
    db::EditSession session;
    session.Open();
    serial::TComPort port;
    port.SetPort(device.DevicePath());
    port.OpenPort();
    NoProgress progress;
    complete = Measure("upload procedure", device,
                       [&] {
                         upload::UploadChannelList(session.Satalites(), session.Transponders(),
                                                   port, progress);
                       }) &&
               complete;
  }

  {
    app::TForm1 window;
    window.show();
    window.ComPort1().SetPort(device.DevicePath());
    window.ComPort1().OpenPort();
    PaintCounter counter;
    window.installEventFilter(&counter);
    for (QWidget* child : window.findChildren<QWidget*>())
      child->installEventFilter(&counter);
    // A window that paints all along, as one being moved or uncovered does.
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, &window, [&] { window.update(); });
    repaint.start(16ms);
    complete = Measure("window Gönder", device,
                       [&] {
                         counter.paints = 0;
                         window.btnSendClick();
                         while (window.Sending())
                           QApplication::processEvents(QEventLoop::WaitForMoreEvents);
                       }) &&
               complete;
    std::printf("  %d paint events during the send\n", counter.paints);
  }
  return complete ? 0 : 1;
}
