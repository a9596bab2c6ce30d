/*
 * Carries out port transfers in two steps. StartWrite or StartRead fills a TransferRequest with
 * its kind, buffer and size, and records the line's abort count for that direction. WaitForRequest
 * then runs the line's Write or Read once and keeps the byte count or the error code in the
 * request. WriteData and ReadData chain the two steps into one blocking call. Each device access
 * holds the shared device lock and is refused while the port is closing.
 */
#include <algorithm>
#include <cerrno>
#include <limits>
#include <system_error>

#include "serial/com_error.h"
#include "serial/com_port.h"
#include "serial/com_system_error.h"

namespace vornalite::serial {
namespace {

using Kind = TransferRequest::Kind;

// The arguments a system write or read would refuse.
void CheckBuffer(const void* buffer, std::int32_t count) {
  // Only a negative count is refused outright, as EINVAL.
  if (count < 0) {
    throw std::system_error(EINVAL, std::generic_category(), "negative transfer count");
  }
  // A null buffer is accepted with a count of 0, since there is nothing to move.
  if (buffer == nullptr && count > 0) {
    throw std::system_error(EFAULT, std::generic_category(), "no transfer buffer");
  }
}

std::int32_t FailureCode(Kind kind) {
  return kind == Kind::tkRead ? port_error::kReadFailed : port_error::kWriteFailed;
}

// An empty slot raises kInvalidRequest instead of being dereferenced.
TransferRequest& RequestIn(const TransferRequestSlot& slot) {
  if (!slot) {
    throw EComPort(port_error::kInvalidRequest);
  }
  return *slot;
}

}  // namespace

// The lock is shared, so several transfers and status reads may hold it at once. It lasts as long
// as the returned object.
std::shared_lock<std::shared_mutex> TCustomComPort::UseDevice() const {
  return std::shared_lock(device_mutex_);
}

void TCustomComPort::RefuseWhileClosing() const {
  if (closing_) {
    throw std::system_error(EBADF, std::generic_category(), "port is closing");
  }
}

void TCustomComPort::StartTransfer(TransferRequest& request, Kind kind, const void* buffer,
                                   std::int32_t count) {
  // Resetting every field keeps a reused request from carrying over an earlier result. If the
  // checks below throw, the stage stays tsIdle with 0 transferred, and a later WaitForRequest
  // returns 0.
  request.kind_ = kind;
  request.stage_ = TransferRequest::Stage::tsIdle;
  request.transferred_ = 0;
  request.error_ = 0;
  const TransferDirection direction =
      kind == Kind::tkWrite ? TransferDirection::tdWrite : TransferDirection::tdRead;
  request.abort_count_ = WithPortError(FailureCode(kind), [&] {
    const auto held = UseDevice();
    RefuseWhileClosing();
    // This count is kept in the request and handed to the line's Write or Read when WaitForRequest
    // runs the transfer.
    const std::uint64_t aborts = line_.AbortCount(direction);
    CheckBuffer(buffer, count);
    return aborts;
  });
  // The cast is sound because CheckBuffer has already refused negative counts.
  request.size_ = static_cast<std::size_t>(count);
  request.stage_ = TransferRequest::Stage::tsStarted;
}

std::int32_t TCustomComPort::StartWrite(const void* buffer, std::int32_t count,
                                        const TransferRequestSlot& request) {
  TransferRequest& started = RequestIn(request);
  StartTransfer(started, Kind::tkWrite, buffer, count);
  started.write_data_ = static_cast<const std::byte*>(buffer);
  return 0;
}

std::int32_t TCustomComPort::StartRead(void* buffer, std::int32_t count,
                                       const TransferRequestSlot& request) {
  TransferRequest& started = RequestIn(request);
  StartTransfer(started, Kind::tkRead, buffer, count);
  started.read_buffer_ = static_cast<std::byte*>(buffer);
  return 0;
}

std::int32_t TCustomComPort::WaitForRequest(const TransferRequestSlot& slot) {
  TransferRequest& request = RequestIn(slot);
  // The stage is marked tsDone before moving data, so waiting on the same request again moves
  // nothing. It returns the stored count or raises the stored error again.
  if (request.stage_ == TransferRequest::Stage::tsStarted) {
    request.stage_ = TransferRequest::Stage::tsDone;
    try {
      const auto held = UseDevice();
      RefuseWhileClosing();
      const std::size_t moved =
          request.kind_ == Kind::tkWrite
              ? line_.Write({request.write_data_, request.size_}, request.abort_count_)
              : line_.Read({request.read_buffer_, request.size_}, request.abort_count_);
      request.transferred_ = static_cast<std::int32_t>(moved);
    } catch (const std::system_error& error) {
      request.error_ = error.code().value();
    }
  }
  if (request.error_ != 0) {
    throw EComPort(FailureCode(request.kind_), request.error_);
  }
  return request.transferred_;
}

std::int32_t TCustomComPort::WriteData(const void* buffer, std::int32_t count) {
  TransferRequestSlot request;
  NewTransferRequest(request);
  StartWrite(buffer, count, request);
  return WaitForRequest(request);
}

std::int32_t TCustomComPort::ReadData(void* buffer, std::int32_t count) {
  TransferRequestSlot request;
  NewTransferRequest(request);
  StartRead(buffer, count, request);
  return WaitForRequest(request);
}

// Both directions are purged with the abort flags, under the shared lock.
void TCustomComPort::AbortTransfers() {
  WithPortError(port_error::kPurgeFailed, [this] {
    const auto held = UseDevice();
    line_.Purge(kPurgeTxAbort | kPurgeRxAbort);
  });
}

std::int32_t TCustomComPort::PendingInputCount() const {
  const std::size_t count = WithPortError(port_error::kLineStatusFailed, [this] {
    const auto held = UseDevice();
    return line_.PendingInput();
  });
  // The count is clamped to the return type, so 3,000,000,000 waiting bytes are reported as
  // 2147483647.
  return static_cast<std::int32_t>(
      std::min<std::size_t>(count, std::numeric_limits<std::int32_t>::max()));
}

LineSignals TCustomComPort::ReadLineSignals() const {
  return WithPortError(port_error::kModemStatusFailed, [this] {
    const auto held = UseDevice();
    return LineSignalsFrom(line_.ReadModemLines());
  });
}

TComErrors TCustomComPort::ReadLineErrors() {
  const std::uint32_t flags = WithPortError(port_error::kLineStatusFailed, [this] {
    const auto held = UseDevice();
    return line_.TakeErrors();
  });
  // The flags read from the line and the result of parity_.Check() are combined into one error
  // set.
  return ComErrorsFromLineFlags(flags, parity_.Check());
}

}  // namespace vornalite::serial
