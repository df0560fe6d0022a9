// The whole-pixel tiling of the panel grid.
#include <gtest/gtest.h>

#include "panels/dicom_panel_layout.h"

namespace varnholt {
namespace {

// Checks how panelCell() cuts a rectangle into columns and rows, first against a table of worked
// cells and then by testing that whole grids tile their bounds. A row of the table holds the
// arguments and the expected cell, and its name becomes the name of the test.
struct CellCase {
    const char* name;
    QRect bounds;
    int columns, rows, index;
    QRect expected;
};

// Cell edges fall on whole pixels, rounded down, and the last column takes the remainder: 1000 / 3
// gives 333, 333 and 334. An index past the end starts over, so 4 in a 2 by 2 grid is cell 0, and
// a grid of 0 by 0 counts as 1 by 1.
const CellCase kCells[] = {
    {"MprFirstThird", {0, 0, 1000, 600}, 3, 1, 0, {0, 0, 333, 600}},
    {"MprSecondThird", {0, 0, 1000, 600}, 3, 1, 1, {333, 0, 333, 600}},
    {"MprLastThirdTakesTheRest", {0, 0, 1000, 600}, 3, 1, 2, {666, 0, 334, 600}},
    {"OddWidthSplitsAtTheFloor", {0, 0, 1001, 600}, 2, 1, 0, {0, 0, 500, 600}},
    {"OddWidthSecondHalf", {0, 0, 1001, 600}, 2, 1, 1, {500, 0, 501, 600}},
    {"BottomRightOfTwoByTwo", {0, 0, 800, 600}, 2, 2, 3, {400, 300, 400, 300}},
    {"FifthItemWrapsToTopLeft", {0, 0, 800, 600}, 2, 2, 4, {0, 0, 400, 300}},
    {"OffsetBoundsMoveTheCell", {10, 20, 800, 600}, 2, 2, 3, {410, 320, 400, 300}},
    {"OneByOneGivesEveryItemTheWhole", {0, 0, 640, 480}, 1, 1, 3, {0, 0, 640, 480}},
    {"EmptyBoundsGiveEmptyCells", {0, 0, 0, 0}, 4, 4, 5, {0, 0, 0, 0}},
    {"ZeroGridCountsAsOne", {0, 0, 640, 480}, 0, 0, 0, {0, 0, 640, 480}},
};

class PanelCell : public ::testing::TestWithParam<CellCase> {};

TEST_P(PanelCell, MatchesTable) {
    const CellCase& c = GetParam();
    EXPECT_EQ(panelCell(c.bounds, c.index, c.columns, c.rows), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, PanelCell, ::testing::ValuesIn(kCells),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PanelCell, CellsOfOneGridTileTheBoundsWithoutGapsOrOverlaps) {
    // Neither 997 nor 613 divides by 2, 3 or 4, so each split leaves a remainder to place, and the
    // offset corner catches cells measured from zero.
    const QRect bounds(3, 5, 997, 613);
    for (int columns = 1; columns <= 4; ++columns)
        for (int rows = 1; rows <= 4; ++rows) {
            // Cells that lie inside the bounds, do not overlap and add up to the full area (997 ×
            // 613 = 611161) can leave no gap.
            long long area = 0;
            for (int i = 0; i < columns * rows; ++i) {
                const QRect cell = panelCell(bounds, i, columns, rows);
                EXPECT_TRUE(bounds.contains(cell)) << columns << "x" << rows << " cell " << i;
                // Comparing with the earlier cells alone still covers each pair once.
                for (int j = 0; j < i; ++j)
                    EXPECT_FALSE(cell.intersects(panelCell(bounds, j, columns, rows)))
                        << columns << "x" << rows << " cells " << i << " and " << j;
                area += static_cast<long long>(cell.width()) * cell.height();
            }
            EXPECT_EQ(area, static_cast<long long>(bounds.width()) * bounds.height()) << columns << "x" << rows;
        }
}

TEST(DICOMPanelLayout, ReportsItsPreferredSizeWhenNothingElseIsKnown) {
    DICOMPanelLayout layout;
    EXPECT_EQ(layout.sizeHint(), QSize(900, 600));
}

}  // namespace
}  // namespace varnholt
