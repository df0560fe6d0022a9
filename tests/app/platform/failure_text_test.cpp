// The sentence a caught failure shows: the exception's own Russian text read as UTF-8,
// nothing for a cancellation, the caller's sentence for anything else thrown.
#include "platform/failure_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "support/cancelled.h"

namespace varnholt {

namespace {

using varnholt::platform::failureText;

struct FailureCase {
    const char* name;
    std::exception_ptr failure;
    std::optional<QString> text;
};

TEST(FailureText, CancellationMessageOrFallback) {
    const QString unknown = QStringLiteral("Неизвестная ошибка импорта.");
    const FailureCase cases[] = {
        {"cancelled", std::make_exception_ptr(Cancelled{}), std::nullopt},
        {"message", std::make_exception_ptr(std::runtime_error("Не удалось прочитать выбранную папку")),
         QStringLiteral("Не удалось прочитать выбранную папку")},
        {"not an exception", std::make_exception_ptr(42), unknown},
    };
    for (const FailureCase& c : cases) EXPECT_EQ(failureText(c.failure, unknown), c.text) << c.name;
}

}  // namespace

}  // namespace varnholt
