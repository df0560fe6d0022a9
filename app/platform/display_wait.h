#pragma once
// The X display, made sure of before the Qt application exists. Qt ends the process with
// an abort when its window system cannot be reached, and an X server that was started
// together with the program (a fresh Xvfb, a session still coming up) may not accept
// connections yet when the program gets there. The program therefore connects itself
// first, trying again for a short while, and ends with a message instead of an abort
// when the display never answers. Its connection stays open until Qt has its own: an X
// server whose last client leaves resets itself, and refuses connections meanwhile.
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

struct xcb_connection_t;

namespace varnholt::platform {

/// How long a start waits for its X display.
inline constexpr std::chrono::milliseconds kDisplayPatience{5000};

/// The environment variable `name`, nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
EnvironmentLookup processEnvironment();

/// Whether the Qt application made with `arguments` (the program first) opens its windows
/// on an X display: its platform is "xcb" (with or without options), named by
/// "-platform <name>" or else by QT_QPA_PLATFORM; or neither names one, and DISPLAY is set
/// while WAYLAND_DISPLAY is not. A list of platforms to try in turn is not probed.
bool usesXDisplay(const QStringList& arguments, const EnvironmentLookup& environment);

/// The display named by Qt's option "-display <name>" among `arguments`.
std::optional<std::string> xDisplayArgument(const QStringList& arguments);

/// An open connection to an X display, or none; closed when the object goes.
class DisplayConnection {
public:
    DisplayConnection() = default;
    explicit DisplayConnection(xcb_connection_t* connection) : connection_(connection) {}
    DisplayConnection(DisplayConnection&& other) noexcept;
    DisplayConnection& operator=(DisplayConnection&& other) noexcept;
    ~DisplayConnection();

    bool isOpen() const { return connection_ != nullptr; }

private:
    xcb_connection_t* connection_ = nullptr;
};

/// Connects to the X display `display` (DISPLAY when nothing), with the authority Qt
/// would use, trying every 50 ms for up to `patience`; the open connection once the
/// display answered, else a closed one.
DisplayConnection connectToXDisplay(const std::optional<std::string>& display, std::chrono::milliseconds patience);

/// The check before the Qt application of `arguments` is made. Nothing, after saying so
/// on standard error, when its X display did not answer within kDisplayPatience; else the
/// connection to keep until the application exists (a closed one when it does not use X).
std::optional<DisplayConnection> awaitDisplay(const QStringList& arguments);

}  // namespace varnholt::platform
