#include "platform/tasks/delivery.h"

#include <QMetaObject>
#include <QThread>
#include <utility>

namespace varnholt::platform {

// The relay is a plain QObject that nobody but this delivery deletes, so posting to it from
// a worker thread is safe even while the receiver is being destroyed; whether the receiver
// still exists is asked only on the receiver's own thread, when the call runs.
Delivery::Delivery(QObject* receiver) : receiver_(receiver), relay_(nullptr) {
    if (!receiver) return;
    relay_ = new QObject;
    if (relay_->thread() != receiver->thread()) relay_->moveToThread(receiver->thread());
}

Delivery::~Delivery() {
    if (relay_) relay_->deleteLater();
}

void Delivery::send(std::function<void()> function) {
    QObject* relay = std::exchange(relay_, nullptr);
    if (!relay) return;
    QMetaObject::invokeMethod(
        relay,
        [relay, receiver = receiver_, function = std::move(function)] {
            relay->deleteLater();
            if (receiver && function) function();
        },
        Qt::QueuedConnection);
}

}  // namespace varnholt::platform
