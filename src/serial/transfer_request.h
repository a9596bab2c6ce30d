#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vornalite::serial {

class TCustomComPort;

// One transfer of a port, from StartWrite or StartRead to WaitForRequest.
//
// Starting only checks the port and takes the buffer; the bytes move when the
// request is waited for, as a blocking write or read on the waiting thread
// under the port's time-outs. So nothing runs unseen between the two calls,
// and AbortTransfers still ends a started request: waited for afterwards, it
// fails as aborted without touching the device. The buffer must stay valid
// and unchanged until WaitForRequest has returned.
//
// A request holds one transfer at a time and is used by one thread at a time;
// starting it again replaces a transfer that was never waited for.
class TransferRequest {
 public:
  enum class Kind : std::uint8_t { tkNone, tkWrite, tkRead };

  TransferRequest() = default;
  TransferRequest(const TransferRequest&) = delete;
  TransferRequest& operator=(const TransferRequest&) = delete;

  // Set by StartWrite or StartRead; decides the error code of a failure.
  Kind kind() const noexcept { return kind_; }

 private:
  friend class TCustomComPort;

  enum class Stage : std::uint8_t { tsIdle, tsStarted, tsDone };

  Kind kind_ = Kind::tkNone;
  Stage stage_ = Stage::tsIdle;
  // The caller's buffer; one of the two, by kind.
  const std::byte* write_data_ = nullptr;
  std::byte* read_buffer_ = nullptr;
  std::size_t size_ = 0;
  // The line's count of aborts when the request started.
  std::uint64_t abort_count_ = 0;
  // Once done: the bytes moved, or the system error that ended the transfer.
  std::int32_t transferred_ = 0;
  int error_ = 0;
};

// A request's owner; empty means no request, which the transfer operations
// refuse. Whatever ends the slot's life releases the request.
using TransferRequestSlot = std::unique_ptr<TransferRequest>;

// Puts a new, idle request into the slot, releasing one it held.
void NewTransferRequest(TransferRequestSlot& slot);
// Releases the slot's request, if any, and leaves the slot empty.
void FreeTransferRequest(TransferRequestSlot& slot) noexcept;

}  // namespace vornalite::serial
