// The button surface: fill, label colour, border colour and width for each state, and
// the metrics by control size. Rows are the states a wrong precedence would confuse.
#include <gtest/gtest.h>

#include <string>

#include "theme/button_surface.h"
#include "theme/corvasse_theme.h"

namespace varnholt {
namespace {

// Names for the expected colours. The tables store these names and not QColor values, so the theme
// is asked only while a test runs, not when the static tables are built.
enum class C {
    field,
    muted,
    line,
    mint,
    base,
    panel,
    accent,
    text,
    clear,
    hoverProminent,
    pressPlain,
    hoverPlain,
    inkDestructiveProminent,
    inkDestructivePlain
};

QColor colour(C c) {
    using namespace surface_colours;
    // There is no default branch, so a compiler that checks switches over enums can point out a
    // name added without its colour.
    switch (c) {
        case C::field:
            return CorvasseTheme::field();
        case C::muted:
            return CorvasseTheme::muted();
        case C::line:
            return CorvasseTheme::line();
        case C::mint:
            return CorvasseTheme::mint();
        case C::base:
            return CorvasseTheme::base();
        case C::panel:
            return CorvasseTheme::panel();
        case C::accent:
            return CorvasseTheme::accent();
        case C::text:
            return CorvasseTheme::text();
        case C::clear:
            return QColor(Qt::transparent);
        case C::hoverProminent:
            return hoveredProminentFill();
        case C::pressPlain:
            return pressedPlainFill();
        case C::hoverPlain:
            return hoveredPlainFill();
        case C::inkDestructiveProminent:
            return destructiveProminentInk();
        case C::inkDestructivePlain:
            return destructivePlainInk();
    }
    // Reached only by a value outside the enum; the invalid colour returned then matches no real
    // one.
    return {};
}

struct SurfaceCase {
    const char* name;
    ButtonSurfaceState state;
    C fill, ink, edge;
    qreal width;
};

// Builds a state from the flags that are to be set; the others keep the struct's defaults. Enabled
// is a parameter of its own because nearly every row wants it true.
ButtonSurfaceState make(std::initializer_list<bool ButtonSurfaceState::*> flags, bool enabled = true) {
    ButtonSurfaceState state;
    state.enabled = enabled;
    for (auto flag : flags) state.*flag = true;
    return state;
}

using S = ButtonSurfaceState;
// The rows fix the precedence. Disabled beats every other flag. Pressed beats hovered. Focus and
// contrast leave the fill alone but widen the border to 2: focused and hovered together give the
// hover fill with the mint edge of focus. Destructive changes the label colour only, and a sidebar
// row at rest loses fill and edge.
const SurfaceCase kSurfaceCases[] = {
    {"PlainAtRest", make({}), C::panel, C::text, C::line, 1},
    {"ProminentAtRest", make({&S::prominent}), C::mint, C::base, C::mint, 1},
    {"DisabledProminentLooksLikeDisabledPlain", make({&S::prominent, &S::hovered}, false), C::field, C::muted, C::line,
     1},
    {"DisabledDestructiveKeepsMutedLabel", make({&S::destructive, &S::pressed}, false), C::field, C::muted, C::line, 1},
    {"PlainPressedEmphasisedButThin", make({&S::pressed}), C::pressPlain, C::text, C::mint, 1},
    {"ProminentPressed", make({&S::prominent, &S::pressed}), C::accent, C::base, C::base, 1},
    {"PressedWinsOverHovered", make({&S::pressed, &S::hovered}), C::pressPlain, C::text, C::mint, 1},
    {"PlainHovered", make({&S::hovered}), C::hoverPlain, C::text, C::accent, 1},
    {"ProminentHovered", make({&S::prominent, &S::hovered}), C::hoverProminent, C::base, C::panel, 1},
    {"PlainDestructiveChangesOnlyInk", make({&S::destructive}), C::panel, C::inkDestructivePlain, C::line, 1},
    {"ProminentDestructiveChangesOnlyInk", make({&S::prominent, &S::destructive}), C::mint, C::inkDestructiveProminent,
     C::mint, 1},
    {"FocusedPlainWide", make({&S::focused}), C::panel, C::text, C::mint, 2},
    {"FocusedHoveredKeepsEmphasis", make({&S::focused, &S::hovered}), C::hoverPlain, C::text, C::mint, 2},
    {"ContrastPlain", make({&S::increasedContrast}), C::panel, C::text, C::mint, 2},
    {"ContrastProminent", make({&S::prominent, &S::increasedContrast}), C::mint, C::base, C::base, 2},
    {"SidebarRowAtRestIsBare", make({&S::sidebar}), C::clear, C::text, C::clear, 1},
    {"SidebarRowSelected", make({&S::sidebar, &S::prominent}), C::mint, C::base, C::clear, 1},
    {"SidebarRowSelectedHovered", make({&S::sidebar, &S::prominent, &S::hovered}), C::hoverProminent, C::base, C::panel,
     1},
    {"SidebarRowHovered", make({&S::sidebar, &S::hovered}), C::hoverPlain, C::text, C::accent, 1},
    {"SidebarRowUnderContrastShowsBorder", make({&S::sidebar, &S::increasedContrast}), C::clear, C::text, C::mint, 2},
};

class ButtonSurfaceTable : public ::testing::TestWithParam<SurfaceCase> {};

// The four checks do not stop at the first failure, so one run shows every part of a row that
// differs. Colours are printed with their alpha, since a clear fill differs from a solid one by
// it.
TEST_P(ButtonSurfaceTable, MatchesRow) {
    const SurfaceCase& c = GetParam();
    const SurfaceColours got = buttonSurface(c.state);
    EXPECT_EQ(got.fill, colour(c.fill)) << got.fill.name(QColor::HexArgb).toStdString();
    EXPECT_EQ(got.ink, colour(c.ink)) << got.ink.name(QColor::HexArgb).toStdString();
    EXPECT_EQ(got.edge, colour(c.edge)) << got.edge.name(QColor::HexArgb).toStdString();
    EXPECT_EQ(got.borderWidth, c.width);
}

// The row's name becomes part of the test's name, so it must be unique in the table and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ButtonSurfaceTable, ::testing::ValuesIn(kSurfaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only a focused, enabled prominent button that is not a sidebar row draws the ring.
TEST(ButtonFocusRing, OnlyAFocusedProminentButtonHasOne) {
    const FocusRing ring{CorvasseTheme::base(), 2, 4};
    // Each row without a ring breaks one condition: no focus, not prominent, disabled, or in the
    // sidebar. The second row shows that hovering and pressing do not take the ring away.
    const std::pair<ButtonSurfaceState, std::optional<FocusRing>> rows[] = {
        {make({&S::prominent, &S::focused}), ring},
        {make({&S::prominent, &S::focused, &S::hovered, &S::pressed}), ring},
        {make({&S::prominent}), std::nullopt},
        {make({&S::focused}), std::nullopt},  // a plain button shows focus by its mint border
        {make({&S::prominent, &S::focused}, false), std::nullopt},
        {make({&S::prominent, &S::focused, &S::sidebar}), std::nullopt},
    };
    // These rows have no names, so a failure prints the row's index, counted from 0.
    for (std::size_t row = 0; row < std::size(rows); ++row)
        EXPECT_EQ(focusRing(rows[row].first), rows[row].second) << row;
}

struct MetricsCase {
    const char* name;
    ControlSize size;
    ButtonMetrics expected;
};
// Five control sizes share two sets of metrics: mini and small use the caption style, regular and
// above the callout style. Each size has its own row, so moving the boundary between the sets
// fails the size concerned.
const MetricsCase kMetricsCases[] = {
    {"Mini", ControlSize::mini, {TextStyle::caption, 7, 4, 6}},
    {"Small", ControlSize::small, {TextStyle::caption, 7, 4, 6}},
    {"Regular", ControlSize::regular, {TextStyle::callout, 10, 7, 8}},
    {"Large", ControlSize::large, {TextStyle::callout, 10, 7, 8}},
    {"ExtraLarge", ControlSize::extraLarge, {TextStyle::callout, 10, 7, 8}},
};

// A fixture of its own, because the parameter type belongs to the fixture and differs from the
// surface table's.
class ButtonMetricsTable : public ::testing::TestWithParam<MetricsCase> {};

TEST_P(ButtonMetricsTable, MatchesRow) { EXPECT_EQ(buttonMetrics(GetParam().size), GetParam().expected); }

// The prefix "Table" can be used again, as the fixture's name keeps these tests apart from the
// surface rows.
INSTANTIATE_TEST_SUITE_P(Table, ButtonMetricsTable, ::testing::ValuesIn(kMetricsCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varnholt
