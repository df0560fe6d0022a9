// Which starts wait for an X display before the Qt application is made: exactly those
// whose Qt platform is xcb alone, so that offscreen, Wayland and fallback lists start as
// they always did.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/display_wait.h"

namespace varnholt::platform {

namespace {

struct PlatformCase {
    const char* name;
    QStringList arguments;
    std::map<std::string, std::string> environment;
    bool usesX;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PlatformCase. A failure then prints the row's name and not the bytes of the struct.
void PrintTo(const PlatformCase& row, std::ostream* out) { *out << row.name; }

class UsesXDisplay : public ::testing::TestWithParam<PlatformCase> {};

TEST_P(UsesXDisplay, OnlyWhenQtWillOpenItsWindowsThere) {
    const PlatformCase& row = GetParam();
    // The variables come from the row and not from the process, so the result does not depend on
    // the desktop running the test. A missing variable gives nullopt and one set to nothing an
    // empty string, and the table tries both for DISPLAY.
    const EnvironmentLookup environment = [&row](const char* name) -> std::optional<std::string> {
        const auto found = row.environment.find(name);
        if (found == row.environment.end()) return std::nullopt;
        return found->second;
    };
    // The program's name goes first, as in a real argument list, so rows hold only what follows
    // it.
    EXPECT_EQ(usesXDisplay(QStringList{QStringLiteral("varnholt")} + row.arguments, environment), row.usesX);
}

// The rows fix an order: the platform argument, then a non-empty QT_QPA_PLATFORM, then DISPLAY
// without WAYLAND_DISPLAY. Options after a colon do not matter, so "xcb:nograb" counts as xcb,
// while the list "xcb;offscreen" does not. An argument without its value is passed over, and
// DISPLAY decides.
const PlatformCase kPlatforms[] = {
    {"DisplayOnly", {}, {{"DISPLAY", ":1"}}, true},
    {"NoDisplay", {}, {}, false},
    {"EmptyDisplay", {}, {{"DISPLAY", ""}}, false},
    {"WaylandBesideX", {}, {{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "wayland-0"}}, false},
    {"EnvironmentNamesXcb", {}, {{"QT_QPA_PLATFORM", "xcb"}}, true},
    {"EnvironmentNamesXcbWithOptions", {}, {{"QT_QPA_PLATFORM", "xcb:nograb"}, {"DISPLAY", ":1"}}, true},
    {"EnvironmentNamesOffscreen", {}, {{"QT_QPA_PLATFORM", "offscreen"}, {"DISPLAY", ":1"}}, false},
    {"EnvironmentListsFallbacks", {}, {{"QT_QPA_PLATFORM", "xcb;offscreen"}, {"DISPLAY", ":1"}}, false},
    {"EmptyEnvironmentPlatform", {}, {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ":1"}}, true},
    {"ArgumentBeforeEnvironment", {"-platform", "offscreen"}, {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":1"}}, false},
    {"ArgumentNamesXcb", {"--platform", "xcb"}, {{"WAYLAND_DISPLAY", "wayland-0"}}, true},
    {"PlatformWithoutValue", {"-platform"}, {{"DISPLAY", ":1"}}, true},
};

// The names become parts of test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, UsesXDisplay, ::testing::ValuesIn(kPlatforms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(XDisplayArgument, IsTheValueOfQtsDisplayOption) {
    EXPECT_EQ(xDisplayArgument({"varnholt", "-display", ":7", "study.zip"}), ":7");
    EXPECT_EQ(xDisplayArgument({"varnholt", "--display", ":8"}), ":8");
    EXPECT_EQ(xDisplayArgument({"varnholt", "study.zip"}), std::nullopt);
    // As the last argument the option has no value, and nothing past the end of the list may be
    // read.
    EXPECT_EQ(xDisplayArgument({"varnholt", "-display"}), std::nullopt);
}

}  // namespace

}  // namespace varnholt::platform
