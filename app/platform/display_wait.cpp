#include "platform/display_wait.h"

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace varnholt::platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kRetryInterval{50};

/// The value of Qt's option "-<option> <value>" (or "--<option> <value>") among `arguments`.
std::optional<QString> optionValue(const QStringList& arguments, const QString& option) {
    for (qsizetype at = 1; at + 1 < arguments.size(); ++at)
        if (arguments[at] == u'-' + option || arguments[at] == QLatin1String("--") + option) return arguments[at + 1];
    return std::nullopt;
}

/// Whether the platform specification `platform` is xcb alone: "xcb" or "xcb:<options>".
bool namesXcb(const QString& platform) {
    return platform.section(u':', 0, 0).trimmed() == QLatin1String("xcb") && !platform.contains(u';');
}

bool displayAnswers(const std::optional<std::string>& display) {
    xcb_connection_t* connection = xcb_connect(display ? display->c_str() : nullptr, nullptr);
    const bool answered = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answered;
}

}  // namespace

EnvironmentLookup processEnvironment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    };
}

bool usesXDisplay(const QStringList& arguments, const EnvironmentLookup& environment) {
    if (const std::optional<QString> named = optionValue(arguments, QStringLiteral("platform")))
        return namesXcb(*named);
    if (const std::optional<std::string> named = environment("QT_QPA_PLATFORM"); named && !named->empty())
        return namesXcb(QString::fromStdString(*named));
    const std::optional<std::string> display = environment("DISPLAY");
    const std::optional<std::string> wayland = environment("WAYLAND_DISPLAY");
    return display && !display->empty() && (!wayland || wayland->empty());
}

std::optional<std::string> xDisplayArgument(const QStringList& arguments) {
    const std::optional<QString> named = optionValue(arguments, QStringLiteral("display"));
    if (!named) return std::nullopt;
    return named->toStdString();
}

bool waitForXDisplay(const std::optional<std::string>& display, std::chrono::milliseconds patience) {
    const Clock::time_point deadline = Clock::now() + patience;
    for (;;) {
        if (displayAnswers(display)) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kRetryInterval);
    }
}

bool awaitDisplay(const QStringList& arguments) {
    if (!usesXDisplay(arguments, processEnvironment())) return true;
    std::optional<std::string> display = xDisplayArgument(arguments);
    if (waitForXDisplay(display, kDisplayPatience)) return true;
    if (!display) display = processEnvironment()("DISPLAY");
    std::fprintf(stderr, "varnholt: the X display \"%s\" does not answer\n", display ? display->c_str() : "");
    std::fflush(stderr);
    return false;
}

}  // namespace varnholt::platform
