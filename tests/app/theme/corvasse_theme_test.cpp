// The palette's design values, the sidebar gradient, the text-field border and the
// lettered mark's measures.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "field/field_color.h"
#include "theme/button_surface.h"
#include "theme/corvasse_mark.h"
#include "theme/corvasse_theme.h"
#include "theme/input_surface.h"
#include "theme/theme_fonts.h"

namespace varnholt {
namespace {

// One row of the palette table. The colour is kept as a callable, so the theme function runs
// inside the test and not while the static table is being built. The name becomes the last part of
// the generated test's name, so it has to be unique in the table and made of letters, digits or
// underscores only.
struct PaletteCase {
    const char* name;
    std::function<QColor()> colour;
    double red, green, blue;  // the design components
};
const PaletteCase kPalette[] = {
    {"Pine", CorvasseTheme::pine, 0.063, 0.176, 0.145},
    {"Panel", CorvasseTheme::panel, 0.09, 0.224, 0.184},
    {"Mint", CorvasseTheme::mint, 0.698, 0.91, 0.8},
    {"Accent", CorvasseTheme::accent, 0.314, 0.839, 0.647},
    {"Line", CorvasseTheme::line, 0.192, 0.337, 0.294},
    {"Text", CorvasseTheme::text, 0.949, 0.98, 0.965},
    {"Muted", CorvasseTheme::muted, 0.671, 0.773, 0.729},
    {"Base", CorvasseTheme::base, 0.047, 0.118, 0.098},
    {"Field", CorvasseTheme::field, 0.035, 0.09, 0.075},
    {"Orange", CorvasseTheme::orange, 255.0 / 255, 149.0 / 255, 0},
    {"SystemMint", CorvasseTheme::systemMint, 99.0 / 255, 230.0 / 255, 226.0 / 255},
    {"SystemCyan", CorvasseTheme::systemCyan, 100.0 / 255, 210.0 / 255, 255.0 / 255},
    {"HoveredProminentFill", surface_colours::hoveredProminentFill, 0.8, 0.96, 0.88},
    {"PressedPlainFill", surface_colours::pressedPlainFill, 0.145, 0.36, 0.3},
    {"HoveredPlainFill", surface_colours::hoveredPlainFill, 0.125, 0.305, 0.25},
    {"DestructiveProminentInk", surface_colours::destructiveProminentInk, 0.43, 0.06, 0.07},
    {"DestructivePlainInk", surface_colours::destructivePlainInk, 1.0, 0.77, 0.75},
};

class PaletteTable : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteTable, IsOpaqueWithTheDesignComponents) {
    const PaletteCase& c = GetParam();
    const QColor colour = c.colour();
    // Rounding to 16 bits moves a component by at most half of this step, so a right colour
    // passes, while a difference of one eight-bit level, about 0.0039, fails.
    constexpr double kStored = 1.0 / 65535;  // QColor keeps 16 bits per component
    EXPECT_NEAR(colour.redF(), c.red, kStored);
    EXPECT_NEAR(colour.greenF(), c.green, kStored);
    EXPECT_NEAR(colour.blueF(), c.blue, kStored);
    EXPECT_EQ(colour.alphaF(), 1.0f);
    // QColor's equality also compares the spec, so a colour built as HSV would differ from an RGB
    // one even with the same visible components.
    EXPECT_EQ(colour.spec(), QColor::Rgb);
}

// The last argument replaces gtest's numeric suffix with the row's name, so a failure ends in
// "/Pine" and not in "/0".
INSTANTIATE_TEST_SUITE_P(Table, PaletteTable, ::testing::ValuesIn(kPalette),
                         [](const auto& info) { return std::string(info.param.name); });

// The 3D field's core draws with the same named colours as the screens.
TEST(CorvasseTheme, NamedColoursAreTheFieldsOwn) {
    const std::pair<QColor, FieldColor> rows[] = {
        {CorvasseTheme::orange(), kSystemOrange},
        {CorvasseTheme::systemMint(), kSystemMint},
        {CorvasseTheme::systemCyan(), kSystemCyan},
    };
    for (const auto& [theme, field] : rows) {
        SCOPED_TRACE(theme.name().toStdString());
        // Exact equality works here because both sides are stored in QColor's 16-bit components.
        // The alpha left out of fromRgbF defaults to 1, so the theme colour must be opaque too.
        EXPECT_EQ(theme, QColor::fromRgbF(float(field.red), float(field.green), float(field.blue)));
    }
}

TEST(CorvasseTheme, SidebarGradientRunsPanelPineBaseCornerToCorner) {
    // The origin is not zero and the sides differ, so a gradient anchored at (0, 0) or one that
    // mixes up width and height fails. The far corner is (256, 820).
    const QRectF area(10, 20, 246, 800);
    const QLinearGradient gradient = CorvasseTheme::sidebar(area);
    EXPECT_EQ(gradient.start(), area.topLeft());
    EXPECT_EQ(gradient.finalStop(), area.bottomRight());
    const QGradientStops stops = gradient.stops();
    // This is an assertion because the next lines index the stops.
    ASSERT_EQ(stops.size(), 3);
    EXPECT_EQ(stops[0], QGradientStop(0.0, CorvasseTheme::panel()));
    EXPECT_EQ(stops[1], QGradientStop(0.5, CorvasseTheme::pine()));
    EXPECT_EQ(stops[2], QGradientStop(1.0, CorvasseTheme::base()));
}

struct InputCase {
    const char* name;
    InputSurfaceState state;
    std::function<QColor()> colour;
    qreal width;
};
// The state's flags are positional; by the row names they are focus, hover, enabled and contrast.
// Focus counts only while the field is enabled and then wins over hover and contrast. Contrast
// turns the remaining cases to muted at width 2, disabled ones included.
const InputCase kInputCases[] = {
    {"AtRest", {false, false, true, false}, CorvasseTheme::line, 1},
    {"Hovered", {false, true, true, false}, CorvasseTheme::muted, 1},
    {"Editing", {true, false, true, false}, CorvasseTheme::accent, 2},
    {"EditingWinsOverHover", {true, true, true, false}, CorvasseTheme::accent, 2},
    {"DisabledHoveredStaysLine", {false, true, false, false}, CorvasseTheme::line, 1},
    {"DisabledWithFocusIsNotEditing", {true, false, false, false}, CorvasseTheme::line, 1},
    {"ContrastNotEditing", {false, false, true, true}, CorvasseTheme::muted, 2},
    {"ContrastDisabled", {false, false, false, true}, CorvasseTheme::muted, 2},
    {"ContrastEditing", {true, false, true, true}, CorvasseTheme::accent, 2},
};

class InputBorderTable : public ::testing::TestWithParam<InputCase> {};

TEST_P(InputBorderTable, MatchesRow) {
    const InputBorder border = inputBorder(GetParam().state);
    EXPECT_EQ(border.colour, GetParam().colour());
    EXPECT_EQ(border.width, GetParam().width);
}

INSTANTIATE_TEST_SUITE_P(Table, InputBorderTable, ::testing::ValuesIn(kInputCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CorvasseMark, LetteredMarkOfFortyHasInitialAt24_8AndRadius9_2) {
    const LetteredMarkGeometry geometry = letteredMarkGeometry(40);
    EXPECT_EQ(geometry.letter, QStringLiteral("O"));
    // At a side of 40 the letter takes 0.62 of it, 24.8, and the corner radius 0.23, 9.2. The
    // comparison allows a few units in the last place, so computing these by multiplication
    // passes.
    EXPECT_DOUBLE_EQ(geometry.letterPixelSize, 24.8);
    EXPECT_DOUBLE_EQ(geometry.cornerRadius, 9.2);
}

TEST(ThemeFonts, TextStylesHaveFixedSizes) {
    const std::pair<TextStyle, int> sizes[] = {
        {TextStyle::body, 13},     {TextStyle::callout, 12},  {TextStyle::subheadline, 11}, {TextStyle::caption, 10},
        {TextStyle::caption2, 10}, {TextStyle::headline, 13}, {TextStyle::title2, 17},      {TextStyle::title3, 15},
    };
    // The style's number is added to the message because several styles share a size, as body and
    // headline do with 13, so the size alone would not tell which row failed.
    for (const auto& [style, pixels] : sizes) EXPECT_EQ(textStylePixelSize(style), pixels) << int(style);
}

}  // namespace
}  // namespace varnholt
