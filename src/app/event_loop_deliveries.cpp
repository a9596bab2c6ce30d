#include "app/event_loop_deliveries.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <vector>

#include "app/error_display.h"
#include "serial/delivery_queue.h"

namespace vornalite::app {
namespace {

// The queues whose jobs run on the event loop. Only the user-interface
// thread touches this list; a queue gone with its port drops out.
std::vector<std::weak_ptr<serial::PlainDeliveryQueue>>& EventLoopQueues() {
  static std::vector<std::weak_ptr<serial::PlainDeliveryQueue>> queues;
  return queues;
}

void RunEveryQueue() {
  auto& queues = EventLoopQueues();
  std::erase_if(queues, [](const auto& queue) { return queue.expired(); });
  // A job may open or close a port, and with it add or drop a queue.
  const auto present = queues;
  for (const auto& weak : present)
    if (auto queue = weak.lock())
      queue->RunPending();
}

}  // namespace

std::shared_ptr<serial::DeliveryQueue> MakeEventLoopDeliveries() {
  // The announcement runs on the monitoring thread and posts a call that
  // carries nothing: the jobs themselves go through the queue's own lock.
  // A call holding data made on that thread would be handed over only by
  // the event loop's lock, which the thread checker cannot see.
  auto queue = std::make_shared<serial::PlainDeliveryQueue>(
      [] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { RunEveryQueue(); }, Qt::QueuedConnection);
      },
      [](std::exception_ptr error) { ShowException(error); });
  EventLoopQueues().push_back(queue);
  return queue;
}

}  // namespace vornalite::app
