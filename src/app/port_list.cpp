#include "app/port_list.h"

#include <sys/stat.h>

#include <QAbstractItemView>
#include <QStyle>
#include <algorithm>
#include <utility>

namespace vornalite::app {
namespace {

constexpr int kComCount = 12;

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

PortList::PortList(QWidget* parent) : QComboBox(parent) {
  for (int n = 1; n <= kComCount; ++n) {
    const QString name = QStringLiteral("COM%1").arg(n);
    addItem(name, name);
  }
  setCurrentIndex(0);
}

void PortList::SetDiscoveryRoots(serial::DiscoveryRoots roots) {
  roots_ = std::move(roots);
}

std::string PortList::CurrentPortName() const {
  return currentData().toString().toStdString();
}

void PortList::SelectPortName(const std::string& name) {
  int index = findData(FromUtf8(name));
  if (index < 0) {
    // Only a path can name a device outside the list; anything else is no
    // port name this list knows.
    if (name.find('/') == std::string::npos)
      return;
    AddPathEntry(name);
    index = count() - 1;
  }
  setCurrentIndex(index);
}

void PortList::SelectRemembered(const std::string& name) {
  SelectPortName(name);
  if (name.find('/') != std::string::npos)
    RefreshDevices();
}

void PortList::RefreshDevices() {
  const std::string chosen = CurrentPortName();
  while (count() > kComCount)
    removeItem(count() - 1);
  for (const serial::FoundPort& port : serial::FindSerialPorts(roots_))
    addItem(FromUtf8(port.Label()), FromUtf8(port.PortName()));
  SelectPortName(chosen);
  // The list is as narrow as a COM name; a device's label must show whole,
  // and every entry at once.
  setMaxVisibleItems(std::max(kComCount, count()));
  view()->setMinimumWidth(view()->sizeHintForColumn(0) +
                          style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                          2 * view()->frameWidth());
}

void PortList::showPopup() {
  RefreshDevices();
  QComboBox::showPopup();
}

void PortList::AddPathEntry(const std::string& path) {
  struct stat info {};
  const bool present = ::stat(path.c_str(), &info) == 0;
  addItem(FromUtf8(present ? path : path + kAbsentMark), FromUtf8(path));
}

}  // namespace vornalite::app
