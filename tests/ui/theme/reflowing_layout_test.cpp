// What the reflowing layouts (the wrapping header row, the card grid) share: hidden
// items take no place, the height asked for a width is the height the items are then
// placed in, and the layout owns and hands back its items.
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "theme/card_grid_layout.h"
#include "theme/wrapping_row_layout.h"

namespace varnholt {
namespace {

struct LayoutCase {
    const char* what;
    std::function<ReflowingLayout*(QWidget*)> make;
};

class ReflowingLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ReflowingLayoutTest, HiddenItemsTakeNoPlaceAndTheAskedHeightIsThePlacedOne) {
    QWidget host;
    ReflowingLayout* layout = GetParam().make(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* items[3];
    for (QWidget*& item : items) {
        item = new QWidget(&host);
        item->setFixedSize(100, 40);
        layout->addWidget(item);
    }
    // Narrow enough that the three items cannot share a line or row.
    const int width = 150;
    const int allHeight = layout->heightForWidth(width);
    layout->setGeometry(QRect(0, 0, width, allHeight));
    const int lowest = items[2]->geometry().bottom() + 1;
    EXPECT_EQ(allHeight, lowest);

    items[1]->hide();
    const int fewerHeight = layout->heightForWidth(width);
    EXPECT_LT(fewerHeight, allHeight);
    layout->setGeometry(QRect(0, 0, width, fewerHeight));
    EXPECT_EQ(items[2]->geometry().bottom() + 1, fewerHeight);
}

TEST_P(ReflowingLayoutTest, HandsBackItsItemsInOrderAndNothingOutsideThem) {
    QWidget host;
    ReflowingLayout* layout = GetParam().make(&host);
    auto* first = new QWidget(&host);
    auto* second = new QWidget(&host);
    layout->addWidget(first);
    layout->addWidget(second);
    EXPECT_EQ(layout->count(), 2);
    EXPECT_EQ(layout->itemAt(-1), nullptr);
    EXPECT_EQ(layout->itemAt(2), nullptr);
    EXPECT_EQ(layout->takeAt(2), nullptr);
    const std::unique_ptr<QLayoutItem> taken(layout->takeAt(0));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->widget(), first);
    EXPECT_EQ(layout->count(), 1);
    EXPECT_EQ(layout->itemAt(0)->widget(), second);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ReflowingLayoutTest,
    ::testing::Values(LayoutCase{"WrappingRow", [](QWidget* host) { return new WrappingRowLayout(host, 6); }},
                      LayoutCase{"CardGrid", [](QWidget* host) { return new CardGridLayout(host, 120, 8, 6); }}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace varnholt
