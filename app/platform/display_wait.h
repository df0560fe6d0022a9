#pragma once
// The X display, made sure of before the Qt application exists. Qt ends the process with
// an abort when its window system cannot be reached, and an X server that was started
// together with the program (a fresh Xvfb, a session still coming up) may not accept
// connections yet when the program gets there. The program therefore connects once
// itself, trying again for a short while, and ends with a message instead of an abort
// when the display never answers.
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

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

/// Connects to the X display `display` (DISPLAY when nothing), with the authority Qt
/// would use, until it answers, trying every 50 ms for up to `patience`. True once it
/// answered.
bool waitForXDisplay(const std::optional<std::string>& display, std::chrono::milliseconds patience);

/// The check before the Qt application of `arguments` is made: true when it does not use
/// X or its display answered within kDisplayPatience; otherwise false, after saying so
/// on standard error.
bool awaitDisplay(const QStringList& arguments);

}  // namespace varnholt::platform
