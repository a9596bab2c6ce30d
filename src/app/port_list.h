#pragma once

#include <QComboBox>
#include <string>

#include "serial/port_discovery.h"

namespace vornalite::app {

// The port list of the main window: "COM1" to "COM12", then the serial
// devices found on the machine, looked for anew each time the list opens.
// Each entry carries the name the port is opened by: the COM name, or the
// device's by-id link (else its node) for a found device.
class PortList : public QComboBox {
  Q_OBJECT

 public:
  // Said of a remembered device that is not there now.
  static constexpr const char* kAbsentMark = " (bulunamadı)";

  explicit PortList(QWidget* parent = nullptr);

  // Where devices are looked for; tests point it at a tree of their own.
  void SetDiscoveryRoots(serial::DiscoveryRoots roots);

  // The name of the chosen entry, to open the port by.
  std::string CurrentPortName() const;
  // Chooses the entry of that name. A device path the list lacks (a device
  // remembered from an earlier run) gets an entry of its own, marked when
  // nothing is there now, so the choice is kept rather than silently
  // replaced by another port.
  void SelectPortName(const std::string& name);
  // Chooses the port kept from an earlier run; a device is looked for at
  // once, so that it shows by its label when it is there.
  void SelectRemembered(const std::string& name);
  // Lists the devices found now after the COM names, keeping the choice.
  void RefreshDevices();

  void showPopup() override;

 private:
  void AddPathEntry(const std::string& path);

  serial::DiscoveryRoots roots_;
};

}  // namespace vornalite::app
