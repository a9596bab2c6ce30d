/*
 * Keeps the serial port's message table and builds EComPort messages from it. Table() starts out
 * holding the English texts in the order of the port_error codes, and StartComPortModule replaces
 * each text with its ComText translation. PortErrorMessage and both EComPort constructors read
 * that table, while EnglishPortErrorMessage reads the fixed English array.
 */
#include "serial/com_error.h"

#include "core/format.h"
#include "serial/com_text.h"

namespace vornalite::serial {
namespace {

// Element i is the text of code i + 1, so kOpenFailed (1) is the first entry and kRegistryError
// (23) the last.
constexpr std::array<std::string_view, port_error::kCount> kEnglishMessages = {
    "Unable to open com port",
    "WriteFile function failed",
    "ReadFile function failed",
    "Invalid Async parameter",
    "PurgeComm function failed",
    "Unable to get async status",
    "SetCommState function failed",
    "SetCommTimeouts failed",
    "SetupComm function failed",
    "ClearCommError function failed",
    "GetCommModemStatus function failed",
    "EscapeCommFunction function failed",
    "TransmitCommChar function failed",
    "Cannot set property while connected",
    "EnumPorts function failed",
    "Failed to store settings",
    "Failed to load settings",
    "Link (un)registration failed",
    "Cannot change led state if ComPort is selected",
    "Cannot wait for event if event thread is created",
    "WaitForEvent method failed",
    "A component is linked to OnRxBuf event",
    "Registry error",
};

std::string MessageWithSystemCode(std::int32_t port_error_code, std::int32_t system_error_code) {
  // The suffix is looked up at the moment of the failure, not at start-up, so
  // that it follows the catalog that is in force then.
  std::string message(PortErrorMessage(port_error_code));
  // For example, code 8 with system code 5 gives the table text of row 8 followed by the
  // translated suffix formatted with "5". A code outside the table contributes empty text.
  message += FormatMessage(ComText(kSystemCodeSuffix), {std::to_string(system_error_code)});
  return message;
}

// English until the module starts; then as the translation layer gave them.
std::array<std::string, port_error::kCount>& Table() {
  // A function-local static built from the English array on first use, so it exists before
  // StartComPortModule runs or any message is looked up.
  static std::array<std::string, port_error::kCount> table = [] {
    std::array<std::string, port_error::kCount> english;
    for (std::size_t i = 0; i < english.size(); ++i)
      english[i] = kEnglishMessages[i];
    return english;
  }();
  return table;
}

}  // namespace

void StartComPortModule() {
  AddComTextDomain();
  // The English texts, not the table's current contents, are passed to ComText, so a repeated call
  // translates from English again.
  auto& table = Table();
  for (std::size_t i = 0; i < table.size(); ++i)
    table[i] = ComText(kEnglishMessages[i]);
}

const std::array<std::string, port_error::kCount>& PortErrorMessages() {
  return Table();
}

std::string_view EnglishPortErrorMessage(std::int32_t port_error_code) {
  if (port_error_code < 1 || port_error_code > port_error::kCount)
    return {};
  return kEnglishMessages[static_cast<std::size_t>(port_error_code - 1)];
}

std::string_view PortErrorMessage(std::int32_t port_error_code) {
  if (port_error_code < 1 || port_error_code > port_error::kCount) {
    return {};
  }
  return PortErrorMessages()[static_cast<std::size_t>(port_error_code - 1)];
}

EComPort::EComPort(std::int32_t port_error_code, std::int32_t system_error_code)
    : Error(MessageWithSystemCode(port_error_code, system_error_code)),
      port_error_code_(port_error_code),
      system_error_code_(system_error_code) {}

EComPort::EComPort(std::int32_t port_error_code)
    : Error(std::string(PortErrorMessage(port_error_code))),
      port_error_code_(port_error_code),
      system_error_code_(-1) {}

}  // namespace vornalite::serial
