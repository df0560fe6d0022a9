#pragma once
// How the pain-map views read the pain history: one read of a request text, answered on
// the UI thread with the body or a failure (nothing once `receiver` is gone). `task`
// cancels the read.
#include <QObject>
#include <exception>
#include <functional>
#include <string>

#include "platform/tasks/task_handle.h"

namespace varnholt {

using PainFetch = std::function<void(std::string request, QObject* receiver, const platform::TaskHandle& task,
                                     std::function<void(std::string)> onValue,
                                     std::function<void(std::exception_ptr)> onError)>;

}  // namespace varnholt
