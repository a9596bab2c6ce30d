/*
 * Saves a port's selected setting groups to a registry key or to an INI section named after the
 * port, and loads them back. Store and Load walk the groups through SettingsStore, so both targets
 * share one list of keys and text forms. IniSection and RegistryValues adapt that interface to
 * IniFile and RegistryKey. Storing queues every value and writes the queue with one Commit at the
 * end. Loading reads each value and hands it straight to the port's setter, with the present value
 * as the default where the store supports one.
 */
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "serial/com_port.h"
#include "serial/com_text_forms.h"
#include "settings/ini_file.h"
#include "settings/registry_key.h"

namespace vornalite::serial {
namespace {

using settings::IniEntry;
using settings::IniFile;
using settings::RegistryKey;
using settings::RegistryValue;

// What storing and loading need of an INI section or a registry key, so that
// the keys, their order and their forms are written down once.
class SettingsStore {
 public:
  SettingsStore() = default;
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;
  virtual ~SettingsStore() = default;

  // Writes are collected and reach the file or key together, by Commit: one
  // store is one change, written (and synced) once, all or nothing.
  virtual void WriteText(std::string_view key, std::string_view value) = 0;
  virtual void WriteInteger(std::string_view key, std::int32_t value) = 0;
  virtual void Commit() = 0;
  // current is the setting's present value in its stored form, for a store
  // in which a missing key leaves the setting as it is.
  virtual std::string ReadText(std::string_view key, std::string_view current) const = 0;
  virtual std::int32_t ReadInteger(std::string_view key, std::int32_t current) const = 0;
};

// A whole text of an optional sign and decimal digits that fits 32 bits.
bool ParseInteger(std::string_view text, std::int32_t& value) {
  // from_chars accepts no leading '+', so one is dropped here. It is kept when a '-' follows, so
  // that "+-5" still fails instead of reading as -5. A lone "+" is kept and fails below.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') {
    text.remove_prefix(1);
  }
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Empty text fails, and so do trailing characters and values outside int32: "12", "+12" and
  // "-12" parse, while "12 " and "2147483648" do not.
  return !text.empty() && error == std::errc{} && stop == end;
}

// Adapts a section of an INI file to SettingsStore. The const-reference constructor is for loading
// only: it leaves writable_ null, so Commit needs an object made from a non-const IniFile.
// Overload resolution picks that writable constructor whenever the file argument is not const.
class IniSection final : public SettingsStore {
 public:
  IniSection(const IniFile& ini, std::string section) : ini_(ini), section_(std::move(section)) {}
  explicit IniSection(IniFile& ini, std::string section)
      : ini_(ini), writable_(&ini), section_(std::move(section)) {}

  void WriteText(std::string_view key, std::string_view value) override {
    // pending_ keeps the calls in order, and nothing reaches the file before Commit.
    pending_.push_back({std::string(key), std::string(value)});
  }
  void WriteInteger(std::string_view key, std::int32_t value) override {
    // An INI section holds only text, so integers are queued as decimal text, which ReadInteger
    // parses back.
    WriteText(key, std::to_string(value));
  }
  // Passes every entry queued so far to WriteStrings in a single call. pending_ is not emptied
  // afterwards.
  void Commit() override { writable_->WriteStrings(section_, pending_); }
  std::string ReadText(std::string_view key, std::string_view current) const override {
    // A missing key returns current, which the caller passes in stored form, so the setting stays
    // as it was.
    return ini_.ReadString(section_, key, current);
  }
  // Text that is not an integer keeps the setting, as a missing key does.
  std::int32_t ReadInteger(std::string_view key, std::int32_t current) const override {
    std::int32_t value = 0;
    // The empty default makes a missing key fail the parse in the same way as bad text. For
    // example, "+4096" gives 4096, while "4k" or a missing key gives current.
    return ParseInteger(ini_.ReadString(section_, key, {}), value) ? value : current;
  }

 private:
  const IniFile& ini_;
  // Set only by the IniFile& constructor; null for a section used for loading.
  IniFile* writable_ = nullptr;
  std::string section_;
  std::vector<IniEntry> pending_;
};

// Adapts a registry key to SettingsStore. It uses the same const/non-const constructor split as
// IniSection, so only an object made from a non-const key may Commit.
class RegistryValues final : public SettingsStore {
 public:
  explicit RegistryValues(const RegistryKey& key) : key_(key) {}
  explicit RegistryValues(RegistryKey& key) : key_(key), writable_(&key) {}

  void WriteText(std::string_view key, std::string_view value) override {
    pending_.push_back({std::string(key), std::string(value)});
  }
  void WriteInteger(std::string_view key, std::int32_t value) override {
    // Unlike in the INI form, integers are queued as integer values, not as text.
    pending_.push_back({std::string(key), value});
  }
  void Commit() override { writable_->WriteValues(pending_); }
  // A registry value has no default: missing text is empty text, and a
  // missing integer is the key's error.
  std::string ReadText(std::string_view key, std::string_view /*current*/) const override {
    // Load therefore sees empty text for a missing value, and the Parse functions turn that into
    // the type's fallback: a missing "Parity" reads as prNone.
    return key_.ReadString(key);
  }
  std::int32_t ReadInteger(std::string_view key, std::int32_t /*current*/) const override {
    return key_.ReadInteger(key);
  }

 private:
  const RegistryKey& key_;
  RegistryKey* writable_ = nullptr;
  std::vector<RegistryValue> pending_;
};

// Load gives this rate to a port whose loaded baud rate is Custom when no CustomBaudRate is found
// in an INI section. Unlike the other reads, this one does not fall back to the port's present
// custom rate.
constexpr std::int32_t kDefaultCustomBaudRate = 9600;

// True when the port's StoredSettingGroups include group; a group's keys are stored and loaded
// only then.
bool Selected(const TCustomComPort& port, TStoredSetting group) {
  return port.StoredSettingGroups().Contains(group);
}

// ---- Storing: groups in the order basic, others, parity, buffer, time-outs,
// flow control; keys in a fixed order within each.

void Store(const TCustomComPort& port, SettingsStore& store) {
  if (Selected(port, TStoredSetting::sgBasic)) {
    store.WriteText("Port", port.Port());
    store.WriteText("BaudRate", ToText(port.BaudRate()));
    // CustomBaudRate is written only with a Custom baud rate; for a listed rate the key is not
    // written.
    if (port.BaudRate() == TBaudRate::brCustom) {
      store.WriteInteger("CustomBaudRate", port.CustomBaudRate());
    }
    store.WriteText("StopBits", ToText(port.StopBits()));
    store.WriteText("DataBits", ToText(port.DataBits()));
    // The basic group stores only the parity bits; the parity's check and replace settings belong
    // to sgParity.
    store.WriteText("Parity", ToText(port.Parity().Bits()));
    // This stores the flow-control preset only; the single flags are written under sgFlowControl.
    store.WriteText("FlowControl", ToText(port.FlowControl().FlowControl()));
  }
  if (Selected(port, TStoredSetting::sgOthers)) {
    // Characters pass through CharToText, so a control character with code 13 is stored as "#13".
    store.WriteText("EventChar", CharToText(port.EventChar()));
    store.WriteText("DiscardNull", BoolToText(port.DiscardNull()));
  }
  if (Selected(port, TStoredSetting::sgParity)) {
    const TComParity& parity = port.Parity();
    store.WriteText("Parity.Check", BoolToText(parity.Check()));
    store.WriteText("Parity.Replace", BoolToText(parity.Replace()));
    store.WriteText("Parity.ReplaceChar", CharToText(parity.ReplaceChar()));
  }
  if (Selected(port, TStoredSetting::sgBuffer)) {
    store.WriteInteger("Buffer.OutputSize", port.Buffer().OutputSize());
    store.WriteInteger("Buffer.InputSize", port.Buffer().InputSize());
  }
  if (Selected(port, TStoredSetting::sgTimeouts)) {
    const TComTimeouts& timeouts = port.Timeouts();
    store.WriteInteger("Timeouts.ReadInterval", timeouts.ReadInterval());
    store.WriteInteger("Timeouts.ReadTotalConstant", timeouts.ReadTotalConstant());
    store.WriteInteger("Timeouts.ReadTotalMultiplier", timeouts.ReadTotalMultiplier());
    store.WriteInteger("Timeouts.WriteTotalConstant", timeouts.WriteTotalConstant());
    store.WriteInteger("Timeouts.WriteTotalMultiplier", timeouts.WriteTotalMultiplier());
  }
  if (Selected(port, TStoredSetting::sgFlowControl)) {
    const TComFlowControl& flow = port.FlowControl();
    store.WriteText("FlowControl.ControlRTS", ToText(flow.ControlRTS()));
    store.WriteText("FlowControl.ControlDTR", ToText(flow.ControlDTR()));
    store.WriteText("FlowControl.DSRSensitivity", BoolToText(flow.DSRSensitivity()));
    store.WriteText("FlowControl.OutCTSFlow", BoolToText(flow.OutCTSFlow()));
    store.WriteText("FlowControl.OutDSRFlow", BoolToText(flow.OutDSRFlow()));
    store.WriteText("FlowControl.TxContinueOnXoff", BoolToText(flow.TxContinueOnXoff()));
    store.WriteText("FlowControl.XonXoffIn", BoolToText(flow.XonXoffIn()));
    store.WriteText("FlowControl.XonXoffOut", BoolToText(flow.XonXoffOut()));
    store.WriteText("FlowControl.XoffChar", CharToText(flow.XoffChar()));
    store.WriteText("FlowControl.XonChar", CharToText(flow.XonChar()));
  }
}

// ---- Loading: the same order; each value goes to its setter at once, so
// the port's change rules decide what reaches the device. The preset comes
// with the basic group, before the flow control group's single values, which
// therefore win when both groups are selected.

bool LoadBool(const SettingsStore& store, std::string_view key, bool current) {
  // The present value is passed as text so that an INI default round-trips: a missing key yields
  // "Yes" or "No" for current, and ParseBool turns that back into current. A missing registry
  // value reads as empty text, which gives false.
  return ParseBool(store.ReadText(key, BoolToText(current)));
}

char LoadChar(const SettingsStore& store, std::string_view key, char current) {
  // Characters round-trip the same way: 13 becomes "#13" and parses back to 13. A missing registry
  // value is empty text, which ParseChar reads as '\0'.
  return ParseChar(store.ReadText(key, CharToText(current)));
}

void Load(TCustomComPort& port, const SettingsStore& store) {
  if (Selected(port, TStoredSetting::sgBasic)) {
    port.SetPort(store.ReadText("Port", port.Port()));
    port.SetBaudRate(ParseBaudRate(store.ReadText("BaudRate", ToText(port.BaudRate()))));
    // This tests the baud rate the port holds after the SetBaudRate above, not the rate it had
    // before loading. A stored Custom rate thus loads CustomBaudRate, or 9600 when that INI key is
    // missing.
    if (port.BaudRate() == TBaudRate::brCustom) {
      port.SetCustomBaudRate(store.ReadInteger("CustomBaudRate", kDefaultCustomBaudRate));
    }
    port.SetStopBits(ParseStopBits(store.ReadText("StopBits", ToText(port.StopBits()))));
    port.SetDataBits(ParseDataBits(store.ReadText("DataBits", ToText(port.DataBits()))));
    // The parity object is changed in place through its reference; the sgParity group below
    // changes the same object.
    port.Parity().SetBits(ParseParityBits(store.ReadText("Parity", ToText(port.Parity().Bits()))));
    TComFlowControl& flow = port.FlowControl();
    flow.SetFlowControl(
        ParseFlowControl(store.ReadText("FlowControl", ToText(flow.FlowControl()))));
  }
  if (Selected(port, TStoredSetting::sgOthers)) {
    port.SetEventChar(LoadChar(store, "EventChar", port.EventChar()));
    port.SetDiscardNull(LoadBool(store, "DiscardNull", port.DiscardNull()));
  }
  if (Selected(port, TStoredSetting::sgParity)) {
    TComParity& parity = port.Parity();
    parity.SetCheck(LoadBool(store, "Parity.Check", parity.Check()));
    parity.SetReplace(LoadBool(store, "Parity.Replace", parity.Replace()));
    parity.SetReplaceChar(LoadChar(store, "Parity.ReplaceChar", parity.ReplaceChar()));
  }
  if (Selected(port, TStoredSetting::sgBuffer)) {
    TComBuffer& buffer = port.Buffer();
    // From an INI section, a size whose key is missing or not an integer keeps the present size; a
    // registry key returns its ReadInteger result directly.
    buffer.SetOutputSize(store.ReadInteger("Buffer.OutputSize", buffer.OutputSize()));
    buffer.SetInputSize(store.ReadInteger("Buffer.InputSize", buffer.InputSize()));
  }
  if (Selected(port, TStoredSetting::sgTimeouts)) {
    TComTimeouts& t = port.Timeouts();
    t.SetReadInterval(store.ReadInteger("Timeouts.ReadInterval", t.ReadInterval()));
    t.SetReadTotalConstant(store.ReadInteger("Timeouts.ReadTotalConstant", t.ReadTotalConstant()));
    t.SetReadTotalMultiplier(
        store.ReadInteger("Timeouts.ReadTotalMultiplier", t.ReadTotalMultiplier()));
    t.SetWriteTotalConstant(
        store.ReadInteger("Timeouts.WriteTotalConstant", t.WriteTotalConstant()));
    t.SetWriteTotalMultiplier(
        store.ReadInteger("Timeouts.WriteTotalMultiplier", t.WriteTotalMultiplier()));
  }
  if (Selected(port, TStoredSetting::sgFlowControl)) {
    TComFlowControl& flow = port.FlowControl();
    // The RTS and DTR modes fall back to Disable, so a word they do not know turns the control off
    // instead of keeping it.
    flow.SetControlRTS(
        ParseRTSFlowControl(store.ReadText("FlowControl.ControlRTS", ToText(flow.ControlRTS()))));
    flow.SetControlDTR(
        ParseDTRFlowControl(store.ReadText("FlowControl.ControlDTR", ToText(flow.ControlDTR()))));
    flow.SetDSRSensitivity(LoadBool(store, "FlowControl.DSRSensitivity", flow.DSRSensitivity()));
    flow.SetOutCTSFlow(LoadBool(store, "FlowControl.OutCTSFlow", flow.OutCTSFlow()));
    flow.SetOutDSRFlow(LoadBool(store, "FlowControl.OutDSRFlow", flow.OutDSRFlow()));
    flow.SetTxContinueOnXoff(
        LoadBool(store, "FlowControl.TxContinueOnXoff", flow.TxContinueOnXoff()));
    flow.SetXonXoffIn(LoadBool(store, "FlowControl.XonXoffIn", flow.XonXoffIn()));
    flow.SetXonXoffOut(LoadBool(store, "FlowControl.XonXoffOut", flow.XonXoffOut()));
    flow.SetXoffChar(LoadChar(store, "FlowControl.XoffChar", flow.XoffChar()));
    flow.SetXonChar(LoadChar(store, "FlowControl.XonChar", flow.XonChar()));
  }
}

}  // namespace

void TCustomComPort::StoreToRegistry(RegistryKey& key) {
  // The non-const key selects the writable RegistryValues constructor, which Commit below relies
  // on.
  RegistryValues store(key);
  Store(*this, store);
  store.Commit();
}

void TCustomComPort::StoreToIni(IniFile& ini) {
  // The section is the port's Name(), so ports with different names keep separate sections in one
  // file. A renamed port does not read its old section.
  IniSection store(ini, Name());
  Store(*this, store);
  store.Commit();
}

void TCustomComPort::LoadFromRegistry(const RegistryKey& key) {
  // The temporary store lives until Load returns. The const key selects the read-only constructor,
  // so nothing can be committed.
  Load(*this, RegistryValues(key));
}

void TCustomComPort::LoadFromIni(const IniFile& ini) {
  // Keys missing from the port's section keep the present values, except CustomBaudRate, which
  // falls back to 9600.
  Load(*this, IniSection(ini, Name()));
}

}  // namespace vornalite::serial
