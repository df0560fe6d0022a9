// The launch arguments' values: integers, layouts, which arguments are files, and where
// the atlas reports its scenes.
#include <QDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>

#include "shell/launch_arguments.h"

namespace varnholt {
namespace {

// The whole text has to be one optional sign followed by ASCII digits. Leading zeros are fine, so
// "007" is 7, while spaces, a second sign or a fraction give no value. One past the largest 64-bit
// number is refused, not wrapped or clamped.
TEST(LaunchInteger, SignThenDigitsOnlyWithinSixtyFourBits) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    const Case cases[] = {
        {"3", 3},
        {"+3", 3},
        {"-2", -2},
        {"007", 7},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"3.0", std::nullopt},
        {"+-3", std::nullopt},
        {"-+3", std::nullopt},
        {"+", std::nullopt},
        {"", std::nullopt},
        {" 3", std::nullopt},
        {"3 ", std::nullopt},
        {"0x10", std::nullopt},
        {"١٢", std::nullopt},  // digits of another script
    };
    for (const Case& c : cases) EXPECT_EQ(parseLaunchInteger(QString::fromUtf8(c.text)), c.value) << c.text;
}

// Pieces that are not integers are dropped before the count, so "x2x3" and "2xax3" both leave 2
// and 3, while "2x3x4" leaves three numbers and is refused. Signs are accepted, so "+2x-3" yields
// a negative number, and a caller needing positive sizes has to check for that.
TEST(LaunchLayout, SplitAtLowerCaseXKeepingExactlyTwoNumbers) {
    using Pair = std::pair<std::int64_t, std::int64_t>;
    struct Case {
        const char* text;
        std::optional<Pair> layout;
    };
    const Case cases[] = {
        {"2x3", Pair{2, 3}},   {"1x2", Pair{1, 2}},    {"x2x3", Pair{2, 3}},  {"2xax3", Pair{2, 3}},
        {"2xx3x", Pair{2, 3}}, {"+2x-3", Pair{2, -3}}, {"2X3", std::nullopt}, {"2x3x4", std::nullopt},
        {"2", std::nullopt},   {"", std::nullopt},     {"2×3", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseLaunchLayout(QString::fromUtf8(c.text)), c.layout) << c.text;
}

// The first argument is the program's name and is never a file. An option that takes a value
// swallows the next argument whatever it looks like: in "--dicom --movie m.mp4" the value of
// --dicom is "--movie", which leaves m.mp4 as a file. An unknown option is skipped alone, so the
// argument after it still counts.
TEST(LaunchFiles, OptionsAndTheirValuesAreNoFiles) {
    // The base folder is passed in, so the results do not depend on where the tests run.
    const QDir current(QStringLiteral("/work/here"));
    struct Case {
        const char* name;
        QStringList arguments;
        QStringList files;
    };
    const Case cases[] = {
        {"none", {"varnholt"}, {}},
        {"relative and absolute", {"varnholt", "a.dcm", "/data/b"}, {"/work/here/a.dcm", "/data/b"}},
        {"values of our options",
         {"varnholt", "--dicom", "x.dcm", "--section", "course", "--seek", "12", "y"},
         {"/work/here/y"}},
        {"flags take no value",
         {"varnholt", "--dicom-lesson", "x.zip", "--show-field", "y"},
         {"/work/here/x.zip", "/work/here/y"}},
        {"a value that looks like an option", {"varnholt", "--dicom", "--movie", "m.mp4"}, {"/work/here/m.mp4"}},
        {"Qt's options and their values",
         {"varnholt", "-platform", "xcb", "--style", "Fusion", "-reverse", "z"},
         {"/work/here/z"}},
        {"an option standing last", {"varnholt", "f", "--volume"}, {"/work/here/f"}},
        {"unknown options", {"varnholt", "--whatever", "f"}, {"/work/here/f"}},
    };
    for (const Case& c : cases) EXPECT_EQ(launchFiles(c.arguments, current), c.files) << c.name;
}

// Only the first exact "--qa-atlas" is looked at. If it stands last or its value is empty there is
// no path, and the search does not go on to a later one. Its value is taken even when it looks
// like an option, hence "/work/here/--qa-atlas". The upper-case spelling does not count as an
// occurrence.
TEST(AtlasReportPath, TheValueOfTheFirstQaAtlasMadeAbsolute) {
    const QDir current(QStringLiteral("/work/here"));
    struct Case {
        const char* name;
        QStringList arguments;
        std::optional<std::filesystem::path> path;
    };
    const Case cases[] = {
        {"none", {"varnholt", "--section", "atlas"}, std::nullopt},
        {"standing last", {"varnholt", "--section", "atlas", "--qa-atlas"}, std::nullopt},
        {"an empty value", {"varnholt", "--qa-atlas", ""}, std::nullopt},
        {"relative", {"varnholt", "--qa-atlas", "report.json"}, "/work/here/report.json"},
        {"absolute", {"varnholt", "--qa-atlas", "/tmp/a.json", "x"}, "/tmp/a.json"},
        {"the first counts", {"varnholt", "--qa-atlas", "a.json", "--qa-atlas", "b.json"}, "/work/here/a.json"},
        {"the first standing before another",
         {"varnholt", "--qa-atlas", "--qa-atlas", "b.json"},
         "/work/here/--qa-atlas"},
        {"the first last, an earlier one in other case",
         {"varnholt", "--QA-ATLAS", "a.json", "--qa-atlas"},
         std::nullopt},
        {"Cyrillic", {"varnholt", "--qa-atlas", "отчёт.json"}, "/work/here/отчёт.json"},
    };
    // The name is streamed into the message because the loop has no trace of its own to tell the
    // rows apart.
    for (const Case& c : cases) EXPECT_EQ(atlasReportPath(c.arguments, current), c.path) << c.name;
}

}  // namespace
}  // namespace varnholt
