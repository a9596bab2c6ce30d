/*
 * Assigning a fresh request destroys whatever request the slot held before.
 */
#include "serial/transfer_request.h"

namespace vornalite::serial {

void NewTransferRequest(TransferRequestSlot& slot) {
  slot = std::make_unique<TransferRequest>();
}

void FreeTransferRequest(TransferRequestSlot& slot) noexcept {
  slot.reset();
}

}  // namespace vornalite::serial
