#pragma once
// What the user reads about a caught failure: the exception's own sentence (the code
// throws Russian, UTF-8 encoded messages), nothing for a cancellation. A failure of the
// operating system (a std::system_error, the file system's errors among them) or a failed
// allocation carries English text of the C++ library: it is told in a Russian sentence of
// its own instead, naming the usual causes by their error code.
#include <QString>
#include <exception>
#include <optional>

namespace varnholt::platform {

/// The message of `error`, decoded from UTF-8; the Russian sentence for a system error
/// or a failed allocation.
QString errorText(const std::exception& error);

/// The sentence for a failed job: nothing when it was cancelled (Cancelled), the text of
/// a std::exception as errorText gives it, and `unknown` for anything else thrown.
std::optional<QString> failureText(const std::exception_ptr& failure, const QString& unknown);

}  // namespace varnholt::platform
