// The horizontal scroll row: a scroll over any control of a row wider than its room moves
// the row sideways (the wheel either way it turns, a trackpad by its points), and a scroll
// it has no use for goes on to the widgets around.
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <cstdlib>

#include <gtest/gtest.h>

#include "theme/horizontal_scroll_row.h"
#include "user_wheel.h"

namespace varnholt {
namespace {

using test::userWheel;

/// A window around the row; it counts the scrolls the row passes on.
class Surroundings final : public QWidget {
public:
    int passed = 0;

protected:
    void wheelEvent(QWheelEvent* event) override {
        ++passed;
        event->accept();
    }
};

class ScrollRowTest : public ::testing::Test {
protected:
    /// A row of ten buttons 80 wide in a window `width` wide.
    void show(int width) {
        row_ = new HorizontalScrollRow(&window_);
        auto* content = new QWidget;
        auto* buttons = new QHBoxLayout(content);
        buttons->setContentsMargins(0, 0, 0, 0);
        for (int index = 0; index < 10; ++index) {
            auto* button = new QPushButton(QString::number(index), content);
            button->setFixedSize(80, 30);
            buttons->addWidget(button);
        }
        content->adjustSize();
        row_->setWidget(content);
        row_->setGeometry(0, 0, width, 30);
        window_.resize(width, 30);
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }
    QWidget* firstButton() const { return row_->widget()->findChildren<QPushButton*>().first(); }
    int offset() const { return row_->horizontalScrollBar()->value(); }

    Surroundings window_;
    HorizontalScrollRow* row_ = nullptr;
};

TEST_F(ScrollRowTest, EveryScrollMovesAHiddenRowSideways) {
    const struct {
        const char* name;
        QPoint angle, pixels;
        bool forward;  ///< towards the end of the row
        int points;    ///< exact distance, 0: any
    } cases[] = {
        {"wheel towards the user", {0, -120}, {}, true, 0}, {"wheel away from the user", {0, 120}, {}, false, 0},
        {"tilted wheel", {-120, 0}, {}, true, 0},           {"trackpad upwards", {0, -40}, {0, -7}, true, 7},
        {"trackpad sideways", {-60, 10}, {-9, 2}, true, 9},
    };
    show(300);
    for (const auto& c : cases) {
        row_->horizontalScrollBar()->setValue(200);
        userWheel(firstButton(), c.angle, c.pixels);
        if (c.forward) {
            EXPECT_GT(offset(), 200) << c.name;
        } else {
            EXPECT_LT(offset(), 200) << c.name;
        }
        if (c.points) EXPECT_EQ(std::abs(offset() - 200), c.points) << c.name;
    }
    EXPECT_EQ(window_.passed, 0);
    // The whole row comes into reach.
    for (int turn = 0; turn < 100; ++turn) userWheel(firstButton(), {0, -120});
    EXPECT_EQ(offset(), row_->horizontalScrollBar()->maximum());
    EXPECT_GE(offset(), 10 * 80 - 300);
}

TEST_F(ScrollRowTest, ARowThatFitsPassesTheScrollOn) {
    show(1200);
    ASSERT_EQ(row_->horizontalScrollBar()->maximum(), 0);
    userWheel(firstButton(), {0, -120});
    EXPECT_EQ(window_.passed, 1);
}

}  // namespace
}  // namespace varnholt
