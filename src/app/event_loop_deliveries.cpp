#include "app/event_loop_deliveries.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "app/error_display.h"
#include "serial/delivery_queue.h"

namespace vornalite::app {

std::shared_ptr<serial::DeliveryQueue> MakeEventLoopDeliveries() {
  // The announcement runs on the monitoring thread and may outlive the
  // queue's owner, so it holds the queue weakly; posting to the application
  // object is safe from any thread.
  auto self = std::make_shared<std::weak_ptr<serial::PlainDeliveryQueue>>();
  auto queue = std::make_shared<serial::PlainDeliveryQueue>(
      [self] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
              if (auto alive = self->lock())
                alive->RunPending();
            },
            Qt::QueuedConnection);
      },
      [](std::exception_ptr error) { ShowException(error); });
  *self = queue;
  return queue;
}

}  // namespace vornalite::app
