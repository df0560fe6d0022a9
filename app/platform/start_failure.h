#pragma once
// How the program says it cannot start: the reason goes to standard error, an alert
// shows it to the user when a window system is up, and the process ends with status 1.
// The steps are injectable so that the path can be exercised in a test.
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace varnholt {

/// Standard-error text when the resource bundle cannot be found.
inline constexpr char kMissingBundleMessage[] = "unable to find bundle named Varnholt_VarnholtDesktop";

struct StartFailureOutlets {
    std::FILE* errorStream = stderr;
    /// Shows a modal alert (title, informative text) and returns when it is dismissed;
    /// empty while there is no window system (the QtCore-only parts and tests).
    std::function<void(const QString& title, const QString& text)> showAlert;
    /// Ends the process; std::exit unless a test replaces it.
    std::function<void(int status)> exitProcess = [](int status) { std::exit(status); };
};

/// Reports that the resource bundle is missing: the message on the error stream, the
/// alert, then exitProcess(1).
void reportMissingResourceBundle(const StartFailureOutlets& outlets);

}  // namespace varnholt
