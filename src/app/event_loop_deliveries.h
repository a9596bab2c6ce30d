#pragma once

#include <memory>

namespace vornalite::serial {
class DeliveryQueue;
}

namespace vornalite::app {

// The serial port's line-event deliveries on the Qt event loop: a job that
// the monitoring thread posts runs the next time the user-interface thread
// handles its events, and an exception a notification raises there goes to
// the general error display. While a port closes, the close itself runs the
// jobs still queued.
std::shared_ptr<serial::DeliveryQueue> MakeEventLoopDeliveries();

}  // namespace vornalite::app
