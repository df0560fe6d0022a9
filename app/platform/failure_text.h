#pragma once
// What the user reads about a caught failure: the exception's own sentence (the code
// throws Russian, UTF-8 encoded messages), nothing for a cancellation.
#include <QString>
#include <exception>
#include <optional>

namespace varnholt::platform {

/// The message of `error`, decoded from UTF-8.
QString errorText(const std::exception& error);

/// The sentence for a failed job: nothing when it was cancelled (Cancelled), the message
/// of a std::exception, and `unknown` for anything else thrown.
std::optional<QString> failureText(const std::exception_ptr& failure, const QString& unknown);

}  // namespace varnholt::platform
