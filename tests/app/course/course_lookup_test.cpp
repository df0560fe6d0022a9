// Which catalogue addresses a course screen shows as links, and which module a choice
// names.
#include <gtest/gtest.h>

#include "course/course_lookup.h"

namespace varnholt {
namespace {

TEST(SourceAddress, OnlyAbsoluteWebAddressesWithAHostAndNoCredentialsOpen) {
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org/a", true},      {"http://example.org/c?x=1#part", true},
        {"HTTPS://Example.org/", true},       {"", false},
        {"https://exa mple.org/", false},  // a space: does not parse
        {"sources/relative.html", false},     {"//example.org/no-scheme", false},
        {"https:///no-host", false},          {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},       {"mailto:someone@example.org", false},
        {"ftp://example.org/file", false},    {"https://user:secret@example.org/", false},
        {"https://user@example.org/", false},
    };
    for (const auto& [url, opens] : cases) EXPECT_EQ(sourceAddress(url).has_value(), opens) << url;
}

TEST(FindCourseModule, TheFirstModuleWithTheIdWins) {
    std::vector<CourseModule> modules(3);
    modules[0].id = "01";
    modules[1].id = "02";
    modules[1].title = "first";
    modules[2].id = "02";
    modules[2].title = "second";
    ASSERT_NE(findCourseModule(modules, QStringLiteral("02")), nullptr);
    EXPECT_EQ(findCourseModule(modules, QStringLiteral("02"))->title, "first");
    EXPECT_EQ(findCourseModule(modules, QStringLiteral("03")), nullptr);
    EXPECT_EQ(findCourseModule({}, QStringLiteral("01")), nullptr);
}

}  // namespace
}  // namespace varnholt
