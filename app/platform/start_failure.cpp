/*
 * Runs up to three steps in a fixed order, skipping each one whose outlet is null or empty.
 */
#include "platform/start_failure.h"

#include <cstdlib>

namespace varnholt {

void reportMissingResourceBundle(const StartFailureOutlets& outlets) {
    if (outlets.errorStream) {
        std::fputs(kMissingBundleMessage, outlets.errorStream);
        std::fputc('\n', outlets.errorStream);
        // Flushed before the alert, which holds this function until it is dismissed.
        std::fflush(outlets.errorStream);
    }
    if (outlets.showAlert)
        outlets.showAlert(QStringLiteral("Не удалось запустить Ombrisk Lantrel"),
                          QStringLiteral("В установке нет папки ресурсов Varnholt_VarnholtDesktop.bundle. "
                                         "Переустановите программу."));
    // Comes last because the default, std::exit, does not return.
    if (outlets.exitProcess) outlets.exitProcess(1);
}

}  // namespace varnholt
