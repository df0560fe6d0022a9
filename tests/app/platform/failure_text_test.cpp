// The sentence a caught failure shows: the exception's own Russian text read as UTF-8,
// a Russian sentence for the system's and the allocator's English failures, nothing for a
// cancellation, the caller's sentence for anything else thrown.
#include "platform/failure_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "support/cancelled.h"

namespace varnholt {

namespace {

using varnholt::platform::failureText;

struct FailureCase {
    const char* name;
    std::exception_ptr failure;
    // No value means that nothing is to be shown, which differs from an empty sentence.
    std::optional<QString> text;
};

TEST(FailureText, CancellationMessageOrFallback) {
    const QString unknown = QStringLiteral("Неизвестная ошибка импорта.");
    // Both filesystem_error and system_error derive from std::exception, as bad_alloc does, so
    // they have to be recognised before the general case that shows what(); otherwise their
    // English text would appear. Codes come in the system and in the generic category, and both
    // must find their sentence. EXDEV has none of its own and shows its number. The 42 is no
    // std::exception and has no text at all, so the caller's sentence stands in.
    const FailureCase cases[] = {
        {"cancelled", std::make_exception_ptr(Cancelled{}), std::nullopt},
        {"message", std::make_exception_ptr(std::runtime_error("Не удалось прочитать выбранную папку")),
         QStringLiteral("Не удалось прочитать выбранную папку")},
        {"not an exception", std::make_exception_ptr(42), unknown},
        {"disk full while a folder is made",
         std::make_exception_ptr(std::filesystem::filesystem_error("mkdir", "/run/user/0/job",
                                                                   std::error_code(ENOSPC, std::system_category()))),
         QStringLiteral("Не удалось записать на диск: на нём нет свободного места.")},
        {"no access", std::make_exception_ptr(std::system_error(EACCES, std::generic_category(), "open")),
         QStringLiteral("Нет прав доступа к папке или файлу.")},
        {"a move that finds its name taken",
         std::make_exception_ptr(
             std::filesystem::filesystem_error("renameat2", "a", "b", std::error_code(EEXIST, std::system_category()))),
         QStringLiteral("Файл или папка с таким именем уже есть.")},
        {"a code without its own sentence",
         std::make_exception_ptr(std::system_error(EXDEV, std::system_category(), "rename")),
         QStringLiteral("Системная ошибка (код %1).").arg(EXDEV)},
        {"memory", std::make_exception_ptr(std::bad_alloc()), QStringLiteral("Не хватает памяти.")},
    };
    // The fallback is passed in every row, so the cancelled one also shows that it is not used for
    // a cancellation.
    for (const FailureCase& c : cases) EXPECT_EQ(failureText(c.failure, unknown), c.text) << c.name;
}

}  // namespace

}  // namespace varnholt
