#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <span>
#include <string>

#include "serial/com_groups.h"
#include "serial/com_line_status.h"
#include "serial/com_types.h"
#include "serial/delivery_queue.h"
#include "serial/serial_line.h"
#include "serial/transfer_request.h"

namespace vornalite::settings {
class IniFile;
class RegistryKey;
}  // namespace vornalite::settings

namespace vornalite::serial {

class TCustomComPort;
class TComThread;
struct PortNotifier;

// Notification slots. An empty slot does nothing.
using TNotifyEvent = std::function<void(TCustomComPort& sender)>;
using TRxCharEvent = std::function<void(TCustomComPort& sender, std::int32_t count)>;
using TRxBufEvent = std::function<void(TCustomComPort& sender, std::span<const std::byte> buffer)>;
using TComSignalEvent = std::function<void(TCustomComPort& sender, bool on_off)>;
using TComErrorEvent = std::function<void(TCustomComPort& sender, TComErrors errors)>;

// Receives an exception that no caller can take, such as a failed open at the
// end of loading; the program shows it.
using ExceptionHandler = std::function<void(std::exception_ptr)>;

// The serial port component: its settings, the device it opens and the
// notifications it gives. Settings changed while the port is open reach the
// device at once; while it is closed (or while its stored settings are being
// loaded) they are only stored and the next open sends them all.
//
// The component belongs to one thread, which makes every call except the
// transfers and status reads (any thread) and those the monitoring thread
// makes through the notification calls.
class TCustomComPort {
 public:
  explicit TCustomComPort(std::string name = {});
  TCustomComPort(const TCustomComPort&) = delete;
  TCustomComPort& operator=(const TCustomComPort&) = delete;
  // Closes the port first; a failure to close (a notification handler that
  // throws, say) is swallowed and the device is released all the same.
  virtual ~TCustomComPort();

  const std::string& Name() const noexcept { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Loading: between these two calls the stored settings are being read, so
  // changes are only stored. Loaded opens the port if the loaded Connected is
  // true; a failure there goes to handle_exception and the port stays closed.
  bool Loading() const noexcept { return loading_; }
  void BeginLoading() noexcept;
  void Loaded(const ExceptionHandler& handle_exception);

  // ---- Settings, in their stored order.

  // True while the device is open. Setting it opens or closes the port; while
  // loading the value is only stored.
  bool Connected() const noexcept { return loading_ ? connect_when_loaded_ : open_.load(); }
  void SetConnected(bool value);

  TBaudRate BaudRate() const noexcept { return baud_rate_; }
  void SetBaudRate(TBaudRate value);

  // Compared case-sensitively. A new name while open closes the port and
  // opens it again under that name.
  const std::string& Port() const noexcept { return port_; }
  void SetPort(const std::string& value);

  TComParity& Parity() noexcept { return parity_; }
  const TComParity& Parity() const noexcept { return parity_; }
  // Copies the values into the port's own group, then applies them.
  void SetParity(const TComParity& value);

  TStopBits StopBits() const noexcept { return stop_bits_; }
  void SetStopBits(TStopBits value);

  TDataBits DataBits() const noexcept { return data_bits_; }
  void SetDataBits(TDataBits value);

  bool DiscardNull() const noexcept { return discard_null_; }
  void SetDiscardNull(bool value);

  char EventChar() const noexcept { return event_char_; }
  void SetEventChar(char value);

  // Watched from the next open on.
  TComEvents Events() const noexcept { return events_; }
  void SetEvents(TComEvents value) noexcept { events_ = value; }

  TComBuffer& Buffer() noexcept { return buffer_; }
  const TComBuffer& Buffer() const noexcept { return buffer_; }
  void SetBuffer(const TComBuffer& value);

  TComFlowControl& FlowControl() noexcept { return flow_control_; }
  const TComFlowControl& FlowControl() const noexcept { return flow_control_; }
  void SetFlowControl(const TComFlowControl& value);

  TComTimeouts& Timeouts() noexcept { return timeouts_; }
  const TComTimeouts& Timeouts() const noexcept { return timeouts_; }
  void SetTimeouts(const TComTimeouts& value);

  // Refused while open (EComPort code 14): the delivery route of a running
  // monitor cannot change under it.
  TSyncMethod SyncMethod() const noexcept { return sync_method_; }
  void SetSyncMethod(TSyncMethod value);

  // Where line events are delivered for smThreadSync and smWindowSync: the
  // owning thread's queue. A port starts with a plain queue of its own, which
  // its owner may run (PlainDeliveryQueue::RunPending); one never run holds
  // each delivery until the close runs it. Taken at open; null stands for a
  // new plain queue.
  const std::shared_ptr<DeliveryQueue>& Deliveries() const noexcept { return deliveries_; }
  void SetDeliveries(std::shared_ptr<DeliveryQueue> queue);

  // Bits per second when BaudRate is brCustom; not stored with the window.
  std::int32_t CustomBaudRate() const noexcept { return custom_baud_rate_; }
  void SetCustomBaudRate(std::int32_t value);

  // The groups that the settings storage writes and reads; sgBasic at first.
  TStoredSettings StoredSettingGroups() const noexcept { return stored_setting_groups_; }
  void SetStoredSettingGroups(TStoredSettings value) noexcept { stored_setting_groups_ = value; }

  // ---- Notification slots.
  TNotifyEvent OnAfterOpen;
  TNotifyEvent OnAfterClose;
  TNotifyEvent OnBeforeOpen;
  TNotifyEvent OnBeforeClose;
  TRxCharEvent OnRxChar;
  TRxBufEvent OnRxBuf;
  TNotifyEvent OnTxEmpty;
  TNotifyEvent OnBreak;
  TNotifyEvent OnRing;
  TNotifyEvent OnRxFlag;
  TComSignalEvent OnCTSChange;
  TComSignalEvent OnDSRChange;
  TComSignalEvent OnRLSDChange;
  TComErrorEvent OnError;
  TNotifyEvent OnRx80Full;

  // ---- Connection.

  // Opens the device, sends it all settings, starts watching line events and
  // reports the line states: OnBeforeOpen, OnAfterOpen, then OnCTSChange,
  // OnDSRChange and OnRLSDChange with what the device shows. Does nothing when
  // open. EComPort 1 when the device cannot be opened; a device that fails its
  // set-up (EComPort 9, 7 or 8) is closed again and the port stays closed.
  void OpenPort();
  // Reports the line states off and OnBeforeClose, aborts all transfers, stops
  // watching line events, closes the device and reports OnAfterClose. Does
  // nothing when closed. EComPort 5 when the abort fails: the port stays open.
  // Transfers running on other threads end (aborted) before the device goes.
  void ClosePort();

  // ---- Transfers and line status.
  //
  // Each may be called from any thread, beside one another and beside the
  // owning thread's own calls; the device is not opened or closed under them.
  // None tests whether the port is open: on a closed port the device is
  // missing and the call fails with its own code and EBADF as the system
  // error. Codes: 2 write, 3 read, 4 no request, 5 abort, 10 input count and
  // line errors, 11 line signals.

  // Takes a write of count bytes from buffer into the request; the bytes go
  // out when the request is waited for (see TransferRequest), so the count
  // reported here is 0. While the port is closing, new transfers are refused
  // as on a closed port.
  std::int32_t StartWrite(const void* buffer, std::int32_t count,
                          const TransferRequestSlot& request);
  std::int32_t StartRead(void* buffer, std::int32_t count, const TransferRequestSlot& request);
  // Runs the started transfer and returns the bytes moved, which the
  // time-outs may make fewer than asked (no error). A request never started
  // gives 0; waiting again gives the same outcome again.
  std::int32_t WaitForRequest(const TransferRequestSlot& request);
  // A whole write or read with a request of its own, released whatever
  // happens. Blocks the calling thread until done or ended by the time-outs.
  std::int32_t WriteData(const void* buffer, std::int32_t count);
  std::int32_t ReadData(void* buffer, std::int32_t count);
  // Ends every running or started transfer of the port: they fail with
  // ECANCELED. Queued bytes stay.
  void AbortTransfers();
  // Received bytes waiting to be read. Unlike ReadLineErrors it clears
  // nothing, so an error report is not lost to a count.
  std::int32_t PendingInputCount() const;
  LineSignals ReadLineSignals() const;
  // The line errors since the previous call (or the open), cleared by reading.
  TComErrors ReadLineErrors();

  // ---- Overridable operations, in the component's established order.

  // Settings storage, for the groups of StoredSettingGroups, in the text
  // forms of the settings. The caller opens and closes the INI file or the
  // registry key; an INI file keeps the settings in the section named by the
  // port's Name. Storing writes every key of the selected groups and removes
  // nothing, as one change: the file or key takes all the keys or none, and a
  // file is written once. Loading hands each value to its setter, so that on
  // an open port each one reaches the device as it comes and a new Port
  // reopens the port.
  // From an INI file a missing key (or an integer key whose text is no
  // integer) keeps the setting as it is, except CustomBaudRate, which is
  // read only after a loaded brCustom and is 9600 when missing. From the
  // registry a missing text reads as empty text (the type's fallback; Port
  // becomes empty) and a missing integer fails with settings::ERegistryError; values
  // loaded before a failure keep their new values. Failures of the file or
  // key pass through unchanged.
  virtual void StoreToRegistry(settings::RegistryKey& key);
  virtual void StoreToIni(settings::IniFile& ini);
  virtual void LoadFromRegistry(const settings::RegistryKey& key);
  virtual void LoadFromIni(const settings::IniFile& ini);

 protected:
  // The device alone: no state but the device handle changes. OpenDevice
  // raises EComPort 1 with the system's error code. Both wait until no call
  // of another thread uses the device.
  virtual void OpenDevice();
  virtual void CloseDevice();

 public:
  // Sends queue sizes, line settings and time-outs, in this order.
  virtual void ApplySettings();

 protected:
  // One call per notification slot: each calls the slot's handler when set.
  virtual void DoAfterClose();
  virtual void DoAfterOpen();
  virtual void DoBeforeClose();
  virtual void DoBeforeOpen();
  virtual void DoRxChar(std::int32_t count);
  virtual void DoRxBuf(std::span<const std::byte> buffer);
  virtual void DoTxEmpty();
  virtual void DoBreak();
  virtual void DoRing();
  virtual void DoRxFlag();
  virtual void DoCTSChange(bool on_off);
  virtual void DoDSRChange(bool on_off);
  virtual void DoError(TComErrors errors);
  virtual void DoRLSDChange(bool on_off);
  virtual void DoRx80Full();

 public:
  // Send the complete set of line settings, time-outs or queue sizes to the
  // device: EComPort 7, 8 or 9 with the system's error code on failure. Each
  // does nothing unless the port is open and not loading.
  virtual void ApplyLineSettings();
  virtual void ApplyTimeoutSettings();
  virtual void ApplyQueueSizes();

 protected:
  // True when a change must reach the device now.
  bool CanApply() const noexcept { return open_ && !loading_; }
  bool IsOpen() const noexcept { return open_; }
  // Whether line events are being watched now: false when the port is
  // closed, was opened with empty Events, or a failed delivery ended the watch.
  bool WatchingLineEvents() const noexcept;
  SerialLine& Line() noexcept { return line_; }
  const SerialLine& Line() const noexcept { return line_; }

 private:
  // The monitoring thread delivers line events through the notification calls.
  friend class TComThread;

  // Where line event monitoring starts for a non-empty Events (inside the
  // open's set-up: a failure leaves nothing running) and ends again, before
  // the device closes (see OpenPort and ClosePort).
  void StartMonitoring();
  void StopMonitoring() noexcept;
  // Waits for a watch that ended itself (see ended_thread_), unless called on
  // that very thread.
  void ReapEndedMonitoring() noexcept;

  // Holds the device for a call that uses it; opening and closing wait for
  // every holder to let go.
  std::shared_lock<std::shared_mutex> UseDevice() const;
  // Refuses new transfers while the port is closing, so that none can start
  // after the abort and keep the close waiting.
  void RefuseWhileClosing() const;
  // Checks the device and the arguments as a system transfer's start would,
  // and readies the request for WaitForRequest.
  void StartTransfer(TransferRequest& request, TransferRequest::Kind kind, const void* buffer,
                     std::int32_t count);

  std::string name_;
  bool loading_ = false;
  bool connect_when_loaded_ = false;
  // Atomic because a handler run by the monitoring thread (smNone) may close
  // the port, and its owner then learns so from Connected.
  std::atomic<bool> open_ = false;
  // Whether this open started line event monitoring; decides what closing stops.
  bool monitoring_ = false;
  // From the abort of ClosePort until the device is closed.
  std::atomic<bool> closing_ = false;
  // Shared by the calls that use the device, held alone to open or close it.
  mutable std::shared_mutex device_mutex_;

  TBaudRate baud_rate_ = TBaudRate::br9600;
  std::string port_ = "COM1";
  TStopBits stop_bits_ = TStopBits::sbOneStopBit;
  TDataBits data_bits_ = TDataBits::dbEight;
  bool discard_null_ = false;
  char event_char_ = 0;
  TComEvents events_ = kAllComEvents;
  TSyncMethod sync_method_ = TSyncMethod::smThreadSync;
  std::int32_t custom_baud_rate_ = 9600;
  TStoredSettings stored_setting_groups_ = {TStoredSetting::sgBasic};

  SerialLine line_;
  TComParity parity_{this};
  TComFlowControl flow_control_{this};
  TComTimeouts timeouts_{this};
  TComBuffer buffer_{this};

  std::shared_ptr<DeliveryQueue> deliveries_;
  // Exist while monitoring_; after the line, so that they go first.
  std::shared_ptr<PortNotifier> notifier_;
  std::unique_ptr<TComThread> thread_;
  // A watch that a handler on its own thread ended by closing the port: that
  // thread cannot wait for its own end, so the owning thread does, before the
  // next open and when the port goes. Handed over before open_ turns false.
  std::unique_ptr<TComThread> ended_thread_;
};

// The component as the windows hold it, with every setting of
// TCustomComPort in use.
class TComPort : public TCustomComPort {
 public:
  using TCustomComPort::TCustomComPort;
};

}  // namespace vornalite::serial
