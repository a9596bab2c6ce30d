#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/error.h"

namespace vornalite::serial {

// Rows of the port's message table. Only some of them are raised by anything;
// the rest keep the table complete for catalogs that translate it.
namespace port_error {
inline constexpr std::int32_t kOpenFailed = 1;
inline constexpr std::int32_t kWriteFailed = 2;
inline constexpr std::int32_t kReadFailed = 3;
inline constexpr std::int32_t kInvalidRequest = 4;
inline constexpr std::int32_t kPurgeFailed = 5;
inline constexpr std::int32_t kAsyncStatusFailed = 6;
inline constexpr std::int32_t kLineSettingsFailed = 7;
inline constexpr std::int32_t kTimeoutsFailed = 8;
inline constexpr std::int32_t kQueueSizesFailed = 9;
inline constexpr std::int32_t kLineStatusFailed = 10;
inline constexpr std::int32_t kModemStatusFailed = 11;
inline constexpr std::int32_t kEscapeFailed = 12;
inline constexpr std::int32_t kTransmitCharFailed = 13;
inline constexpr std::int32_t kChangeWhileConnected = 14;
inline constexpr std::int32_t kEnumPortsFailed = 15;
inline constexpr std::int32_t kStoreFailed = 16;
inline constexpr std::int32_t kLoadFailed = 17;
inline constexpr std::int32_t kLinkFailed = 18;
inline constexpr std::int32_t kLedStateFailed = 19;
inline constexpr std::int32_t kThreadRunning = 20;
inline constexpr std::int32_t kWaitFailed = 21;
inline constexpr std::int32_t kRxBufLinked = 22;
inline constexpr std::int32_t kRegistryError = 23;
inline constexpr std::int32_t kCount = 23;
}  // namespace port_error

// Element i holds the message of code i + 1, already passed through the
// translation seam. Filled once, on the first call; the program calls it at
// start-up, after the translation layer, so the table is in the user's
// language from then on and never changes.
const std::array<std::string, port_error::kCount>& PortErrorMessages();

// The serial module's start-up: adds its catalog domain "cport" to the
// translation layer and fills the message table, codes 1 to 23 in order,
// with the texts in the user's language. The program calls it once, after the
// translation layer has started and before any port is used; until then the
// table holds the English texts.
void StartComPortModule();

// The table text of a code, or empty text for a code outside 1 to 23 (a
// programming error that must not read past the table).
std::string_view PortErrorMessage(std::int32_t port_error_code);

// The built-in English text of a code, whatever the catalog says; empty
// outside 1 to 23. Catalogs are written against these.
std::string_view EnglishPortErrorMessage(std::int32_t port_error_code);

// What follows a message whose failure has a system error code.
inline constexpr std::string_view kSystemCodeSuffix = " (win error code: %d)";

// The one failure class of the serial port component.
class EComPort : public Error {
 public:
  // A failed system call: the table text followed by the system's error code.
  EComPort(std::int32_t port_error_code, std::int32_t system_error_code);
  // A failure of the component's own rules: the table text alone, and -1 as
  // the system's error code.
  explicit EComPort(std::int32_t port_error_code);

  std::int32_t PortErrorCode() const noexcept { return port_error_code_; }
  std::int32_t SystemErrorCode() const noexcept { return system_error_code_; }

 private:
  std::int32_t port_error_code_;
  std::int32_t system_error_code_;
};

}  // namespace vornalite::serial
