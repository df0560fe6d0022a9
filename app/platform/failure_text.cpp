/*
 * Turns a caught exception into the sentence the user reads. failureText sorts out cancellations
 * and thrown values that are no std::exception, and hands the rest to errorText, which chooses
 * between a fixed sentence for system errors and failed allocations and the exception's own
 * message. Nothing is kept between calls.
 */
#include "platform/failure_text.h"

#include <cerrno>
#include <new>
#include <system_error>

#include "support/cancelled.h"

namespace varnholt::platform {

namespace {

/// A system error told in Russian: the cause for the codes a user can act on, the code
/// itself for the rest.
QString systemErrorText(const std::system_error& error) {
    const std::error_code& code = error.code();
    // The case labels are errno values, so they mean something only in these two categories. A
    // stream error, for example, has the value 1 in its own category and would be read as EPERM
    // here; it skips the switch and gets the sentence with the number.
    if (code.category() == std::system_category() || code.category() == std::generic_category()) {
        switch (code.value()) {
            case ENOSPC:
                return QStringLiteral("Не удалось записать на диск: на нём нет свободного места.");
            case EDQUOT:
                return QStringLiteral("Не удалось записать на диск: исчерпана дисковая квота.");
            case EACCES:
            case EPERM:
                return QStringLiteral("Нет прав доступа к папке или файлу.");
            case EROFS:
                return QStringLiteral("Диск доступен только для чтения.");
            case ENOENT:
            case ENOTDIR:
                return QStringLiteral("Папка или файл не найдены.");
            case EEXIST:
                return QStringLiteral("Файл или папка с таким именем уже есть.");
            case ENAMETOOLONG:
                return QStringLiteral("Слишком длинное имя файла или папки.");
            case EIO:
                return QStringLiteral("Ошибка ввода-вывода при обращении к диску.");
            case ENOMEM:
                return QStringLiteral("Не хватает памяти.");
            default:
                break;
        }
    }
    return QStringLiteral("Системная ошибка (код %1).").arg(code.value());
}

}  // namespace

QString errorText(const std::exception& error) {
    if (const auto* system = dynamic_cast<const std::system_error*>(&error)) return systemErrorText(*system);
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return QStringLiteral("Не хватает памяти.");
    return QString::fromUtf8(error.what());
}

std::optional<QString> failureText(const std::exception_ptr& failure, const QString& unknown) {
    if (isCancellation(failure)) return std::nullopt;
    // An exception_ptr gives no direct access to its exception, so it is thrown again and sorted
    // by the handlers. It must not be null, as std::rethrow_exception requires.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return errorText(error);
    } catch (...) {
        return unknown;
    }
}

}  // namespace varnholt::platform
