// The lightbox's paging: the clamped side, the number of pages, the page of the active
// frame, the page wanted now, and the order in which a page's tiles are made.
#include "panels/dicom_lightbox_page.h"

#include <gtest/gtest.h>

namespace varnholt {

TEST(DICOMLightboxPage, SideIsClampedToTwoToFour) {
    const std::pair<int, int> cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 3}, {4, 4}, {5, 4}, {-3, 2}};
    for (const auto& [grid, side] : cases) EXPECT_EQ(lightboxSide(grid), side) << grid;
}

TEST(DICOMLightboxPage, Paging) {
    struct Case {
        const char* name;
        DICOMFrameRange range;
        int side, index;
        std::optional<int> browsing;
        int pages, selected, current, first;
    };
    const Case cases[] = {
        {"ten frames, side 3", {0, 10}, 3, 9, std::nullopt, 2, 1, 1, 9},
        {"empty range", {0, 0}, 3, 0, std::nullopt, 1, 0, 0, 0},
        {"active frame 20 of 40", {0, 40}, 3, 20, std::nullopt, 5, 2, 2, 18},
        {"lesson's full slices, first page", {2, 24}, 3, 2, std::nullopt, 3, 0, 0, 2},
        {"lesson's full slices, second page", {2, 24}, 3, 12, std::nullopt, 3, 1, 1, 11},
        {"lesson's full slices, last page", {2, 24}, 3, 23, std::nullopt, 3, 2, 2, 20},
        {"an edge frame outside the range", {2, 24}, 3, 0, std::nullopt, 3, 0, 0, 2},
        {"browsed away", {0, 40}, 4, 20, 0, 3, 1, 0, 0},
        {"browsed beyond the last page", {0, 40}, 4, 20, 9, 3, 1, 2, 32},
        {"browsed before the first page", {0, 40}, 4, 20, -2, 3, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int capacity = c.side * c.side;
        EXPECT_EQ(lightboxPages(c.range, capacity), c.pages);
        const int selected = lightboxSelectedPage(c.range, c.index, capacity);
        EXPECT_EQ(selected, c.selected);
        const int current = lightboxCurrentPage(c.browsing, selected, c.pages);
        EXPECT_EQ(current, c.current);
        EXPECT_EQ(c.range.lower + current * capacity, c.first);
    }
}

TEST(DICOMLightboxPage, ActiveFrameIsMadeFirst) {
    struct Case {
        const char* name;
        int first, side, count, active;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"active in the middle", 18, 3, 40, 20, {20, 19, 18, 21, 22, 23, 24, 25, 26}},
        {"active first already", 0, 2, 40, 0, {0, 1, 2, 3}},
        {"active on another page", 4, 2, 40, 1, {4, 5, 6, 7}},
        {"last page cut short", 20, 3, 24, 23, {23, 21, 22, 20}},
        {"nothing left", 24, 2, 24, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DICOMLightboxPage page;
        page.first = c.first;
        page.side = c.side;
        page.count = c.count;
        EXPECT_EQ(lightboxWorkList(page, c.active), c.expected);
    }
}

TEST(DICOMLightboxPage, PagesDifferInAnyField) {
    const DICOMLightboxPage base{QUuid::createUuid(), "s", 0, 3, 0, 10, {40, 400, false, false}, false};
    EXPECT_EQ(base, base);
    const auto changed = [&](auto edit) {
        DICOMLightboxPage other = base;
        edit(other);
        return other != base;
    };
    EXPECT_TRUE(changed([](DICOMLightboxPage& p) { p.study = QUuid::createUuid(); }));
    EXPECT_TRUE(changed([](DICOMLightboxPage& p) { p.series = "t"; }));
    EXPECT_TRUE(changed([](DICOMLightboxPage& p) { p.panel = 1; }));
    EXPECT_TRUE(changed([](DICOMLightboxPage& p) { p.side = 4; }));
    EXPECT_TRUE(changed([](DICOMLightboxPage& p) { p.first = 9; }));
    EXPECT_TRUE(changed([](DICOMLightboxPage& p) { p.count = 11; }));
    EXPECT_TRUE(changed([](DICOMLightboxPage& p) { p.window.center = 41; }));
    EXPECT_TRUE(changed([](DICOMLightboxPage& p) { p.window.width = 401; }));
    EXPECT_TRUE(changed([](DICOMLightboxPage& p) { p.window.sigmoid = true; }));
    EXPECT_TRUE(changed([](DICOMLightboxPage& p) { p.window.linearExact = true; }));
    EXPECT_TRUE(changed([](DICOMLightboxPage& p) { p.inverted = true; }));
}

}  // namespace varnholt
