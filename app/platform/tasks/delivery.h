#pragma once
// A one-shot call back to a receiver's thread. Made on any thread while the receiver is
// alive; `send` may then be called from any thread, once. The function runs in the
// receiver's thread's event loop, and not at all when the receiver is gone by then.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace varnholt::platform {

class Delivery {
public:
    explicit Delivery(QObject* receiver);
    ~Delivery();  // a delivery never sent releases its relay
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;

    void send(std::function<void()> function);

private:
    QPointer<QObject> receiver_;
    QObject* relay_;  // lives in the receiver's thread until the call has run
};

}  // namespace varnholt::platform
