#pragma once
// Letting a screen settle between a test's steps: the event loop runs briefly, then the
// widgets the screen gave up with deleteLater() go, which no event loop does for a test
// that runs none.
#include <QCoreApplication>
#include <QEvent>

#include "spin_until.h"

namespace varnholt::test {

/// Long enough for the loop to run at least once, short enough to call after every step.
constexpr int kWidgetSettleMs = 5;

inline void settleWidgets() {
    settle(kWidgetSettleMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace varnholt::test
