// The title bar's rules without a widget: which controls can be used in which state, the
// tile widths, the captions built from numbers and the shared hover value.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "dicom_screen/dicom_toolbar_rules.h"
#include "dicom_screen/dicom_toolbar_tile.h"

namespace varnholt {
namespace {

struct EnablingCase {
    const char* name;
    DICOMToolbarConditions conditions;
    DICOMToolbarEnabling expected;
};

// Columns of the expectation: save, viewing, manipulation, reconstruction, field,
// attach, closeStudy, cine, volume.
const EnablingCase kEnablingCases[] = {
    {"NothingOpen",
     {true, true, false, DICOMViewMode::original},
     {false, false, false, false, false, false, false, false, false}},
    {"NothingOpenWhileAnImportRuns",
     {true, true, true, DICOMViewMode::original},
     {false, false, false, false, false, false, false, false, false}},
    {"BusyWithSeriesKeepsTheToolGroups",
     {false, false, true, DICOMViewMode::original},
     {false, true, true, true, false, false, false, true, false}},
    {"SeriesWithoutActiveFrame",
     {false, true, false, DICOMViewMode::compare},
     {false, true, true, true, false, false, true, true, false}},
    {"ReadyIn2D",
     {false, false, false, DICOMViewMode::original},
     {true, true, true, true, true, true, true, true, true}},
    {"ReadyInComparison",
     {false, false, false, DICOMViewMode::compare},
     {true, true, true, true, true, true, true, true, true}},
    {"NoCineInMPR", {false, false, false, DICOMViewMode::mpr}, {true, true, true, true, true, true, true, false, true}},
    {"NoCineIn3D",
     {false, false, false, DICOMViewMode::volume},
     {true, true, true, true, true, true, true, false, true}},
};

class ToolbarEnabling : public ::testing::TestWithParam<EnablingCase> {};

TEST_P(ToolbarEnabling, MatchesTable) {
    const EnablingCase& c = GetParam();
    const DICOMToolbarEnabling got = toolbarEnabling(c.conditions);
    EXPECT_EQ(got.save, c.expected.save);
    EXPECT_EQ(got.viewing, c.expected.viewing);
    EXPECT_EQ(got.manipulation, c.expected.manipulation);
    EXPECT_EQ(got.reconstruction, c.expected.reconstruction);
    EXPECT_EQ(got.field, c.expected.field);
    EXPECT_EQ(got.attach, c.expected.attach);
    EXPECT_EQ(got.closeStudy, c.expected.closeStudy);
    EXPECT_EQ(got.cine, c.expected.cine);
    EXPECT_EQ(got.volume, c.expected.volume);
}

INSTANTIATE_TEST_SUITE_P(Table, ToolbarEnabling, ::testing::ValuesIn(kEnablingCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct WidthCase {
    const char* glyph;
    qreal width;
};

TEST(ToolbarTile, WidthTable) {
    const WidthCase cases[] = {
        {"archive", 37},
        {"pan", 37},
        {"cine", 37},
        {"folder", 50},
        {"help", 50},
        {"disc", 61},
        {"download", 59},
        {"save", 59},
        {"grid", 45},
        {"undo", 45},
        {"overlays", 52},
        {"zoom", 52},
        {"browse", 40},
        {"window", 34},
        {"mpr", 34},
        {"volume", 34},
        {"rotate", 49},
        {"cabinet", 49},
        {"sync", 35},
        {"field", 35},
        {"attach", 42},
        {"fullscreen", 38},
        {"back", 38},
        // Any other name, the measurement tools and differently spelt names included.
        {"length", 55},
        {"cobb", 55},
        {"finding", 55},
        {"Pan", 55},
        {"", 55},
        {"pan ", 55},
    };
    for (const WidthCase& c : cases) EXPECT_EQ(tileWidth(QString::fromUtf8(c.glyph)), c.width) << c.glyph;
}

TEST(ToolbarTile, LitWhileActiveOrOnTheLeftButton) {
    EXPECT_TRUE(tileLit(true, {}));
    EXPECT_TRUE(tileLit(false, {0}));
    EXPECT_TRUE(tileLit(false, {0, 2, 3}));
    EXPECT_FALSE(tileLit(false, {2}));
    EXPECT_FALSE(tileLit(false, {1, 3, 4}));
    EXPECT_FALSE(tileLit(false, {}));
}

TEST(ToolbarCaptions, AreBuiltFromTheirNumbers) {
    EXPECT_EQ(gridCaption(2, 3), QStringLiteral("2 × 3     ·     6"));
    EXPECT_EQ(gridCaption(4, 4), QStringLiteral("4 × 4     ·     16"));
    EXPECT_EQ(lightboxCaption(3), QStringLiteral("Срезы серии · 3 × 3"));
    EXPECT_EQ(zoomCaption(0.5), QStringLiteral("50% от вписанного"));
    EXPECT_EQ(zoomCaption(8), QStringLiteral("800% от вписанного"));
    EXPECT_EQ(cineRateCaption(2), QStringLiteral("2 кадров/с"));
    EXPECT_EQ(cineRateCaption(24), QStringLiteral("24 кадров/с"));
    EXPECT_EQ(splitHelp(QStringLiteral("archive"), QStringLiteral("Архив")),
              QStringLiteral("Список исследований · F8"));
    EXPECT_EQ(splitHelp(QStringLiteral("Archive"), QStringLiteral("Архив")), QStringLiteral("Архив"));
    EXPECT_EQ(splitHelp(QStringLiteral("cine"), QStringLiteral("Пауза")), QStringLiteral("Пауза"));
    EXPECT_EQ(dropdownHoverKey(QStringLiteral("Связь")), QStringLiteral("Связь · меню"));
}

TEST(ToolbarHover, LeavingClearsOnlyItsOwnKey) {
    DICOMToolbarHover hover;
    QSignalSpy changed(&hover, &DICOMToolbarHover::changed);
    hover.enter(QStringLiteral("A"));
    // The pointer moves straight onto B, whose entry comes before A's exit.
    hover.enter(QStringLiteral("B"));
    hover.leave(QStringLiteral("A"));
    ASSERT_TRUE(hover.key().has_value());
    EXPECT_EQ(*hover.key(), QStringLiteral("B"));
    hover.leave(QStringLiteral("B"));
    EXPECT_FALSE(hover.key().has_value());
    EXPECT_EQ(changed.count(), 3);
    hover.leave(QStringLiteral("B"));  // nothing left to clear
    hover.enter(QStringLiteral("C"));
    hover.enter(QStringLiteral("C"));  // the same key again announces nothing
    EXPECT_EQ(changed.count(), 4);
}

}  // namespace
}  // namespace varnholt
