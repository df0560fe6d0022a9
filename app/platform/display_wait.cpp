/*
 * Works out from the arguments and environment whether Qt will use an X display and, if so, gets a
 * connection to it first. awaitDisplay runs the steps: usesXDisplay decides, xDisplayArgument
 * finds an explicit name, and connectToXDisplay retries until its deadline. An empty optional from
 * awaitDisplay means the display did not answer, while a closed connection inside it means none
 * was needed.
 */
#include "platform/display_wait.h"

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

namespace varnholt::platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kRetryInterval{50};

/// The value of Qt's option "-<option> <value>" (or "--<option> <value>") among `arguments`.
std::optional<QString> optionValue(const QStringList& arguments, const QString& option) {
    // The scan skips the program name at index 0 and stops one short of the end, so an option
    // without a value after it is ignored. The first match wins.
    for (qsizetype at = 1; at + 1 < arguments.size(); ++at)
        if (arguments[at] == u'-' + option || arguments[at] == QLatin1String("--") + option) return arguments[at + 1];
    return std::nullopt;
}

/// Whether the platform name `platform` (as Qt takes it) is xcb alone: "xcb" or "xcb:<options>".
bool namesXcb(const QString& platform) {
    // The semicolon test catches lists such as "xcb:<options>;wayland", whose part before the
    // colon is xcb as well.
    return platform.section(u':', 0, 0).trimmed() == QLatin1String("xcb") && !platform.contains(u';');
}

/// One attempt; the connection when the display answered.
DisplayConnection connectOnce(const std::optional<std::string>& display) {
    // A null name makes xcb read DISPLAY itself. xcb_connect returns an object even on failure, so
    // the error has to be asked for, and the failed object still needs xcb_disconnect to be freed.
    xcb_connection_t* connection = xcb_connect(display ? display->c_str() : nullptr, nullptr);
    if (xcb_connection_has_error(connection) == 0) return DisplayConnection(connection);
    xcb_disconnect(connection);
    return {};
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
    // An empty QT_QPA_PLATFORM counts as unset and leaves the choice to the display variables.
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

DisplayConnection::DisplayConnection(DisplayConnection&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)) {}

DisplayConnection& DisplayConnection::operator=(DisplayConnection&& other) noexcept {
    // Without this test a self-move would disconnect the connection and then keep the dangling
    // pointer.
    if (this != &other) {
        if (connection_ != nullptr) xcb_disconnect(connection_);
        connection_ = std::exchange(other.connection_, nullptr);
    }
    return *this;
}

DisplayConnection::~DisplayConnection() {
    if (connection_ != nullptr) xcb_disconnect(connection_);
}

DisplayConnection connectToXDisplay(const std::optional<std::string>& display, std::chrono::milliseconds patience) {
    // The deadline is checked after an attempt, so even zero patience gives one try. The steady
    // clock keeps the wait unaffected by changes to the system time.
    const Clock::time_point deadline = Clock::now() + patience;
    for (;;) {
        if (DisplayConnection connection = connectOnce(display); connection.isOpen()) return connection;
        if (Clock::now() >= deadline) return {};
        std::this_thread::sleep_for(kRetryInterval);
    }
}

std::optional<DisplayConnection> awaitDisplay(const QStringList& arguments) {
    if (!usesXDisplay(arguments, processEnvironment())) return DisplayConnection();
    std::optional<std::string> display = xDisplayArgument(arguments);
    if (DisplayConnection connection = connectToXDisplay(display, kDisplayPatience); connection.isOpen())
        return connection;
    // The name is looked up here for the message alone; the attempts above already fell back to
    // DISPLAY.
    if (!display) display = processEnvironment()("DISPLAY");
    std::fprintf(stderr, "varnholt: the X display \"%s\" does not answer\n", display ? display->c_str() : "");
    std::fflush(stderr);
    return std::nullopt;
}

}  // namespace varnholt::platform
