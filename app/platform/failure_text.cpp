#include "platform/failure_text.h"

#include "support/cancelled.h"

namespace varnholt::platform {

QString errorText(const std::exception& error) { return QString::fromUtf8(error.what()); }

std::optional<QString> failureText(const std::exception_ptr& failure, const QString& unknown) {
    try {
        std::rethrow_exception(failure);
    } catch (const Cancelled&) {
        return std::nullopt;
    } catch (const std::exception& error) {
        return errorText(error);
    } catch (...) {
        return unknown;
    }
}

}  // namespace varnholt::platform
