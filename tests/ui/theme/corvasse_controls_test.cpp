// The theme's controls on a display: the pointer follows the enabled state, a button
// that wraps its words fits a narrow column, and the logo is one accessible element
// named after the program.
#include <QImage>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "theme/corvasse_button.h"
#include "theme/corvasse_mark.h"
#include "theme/corvasse_navigation_button.h"
#include "theme/corvasse_theme.h"

namespace varnholt {
namespace {

TEST(CorvasseControls, PointingHandOnlyWhileEnabled) {
    CorvasseButton button(QStringLiteral("Готово"));
    CorvasseNavigationButton row;
    for (QWidget* control : {static_cast<QWidget*>(&button), static_cast<QWidget*>(&row)}) {
        EXPECT_EQ(control->cursor().shape(), Qt::PointingHandCursor);
        control->setEnabled(false);
        EXPECT_EQ(control->cursor().shape(), Qt::ArrowCursor);
        control->setEnabled(true);
        EXPECT_EQ(control->cursor().shape(), Qt::PointingHandCursor);
    }
    button.setEnabled(false);
    button.setProminent(true);
    EXPECT_FALSE(button.surfaceState().enabled);
    EXPECT_EQ(buttonSurface(button.surfaceState()).fill, CorvasseTheme::field());
}

TEST(CorvasseControls, WrappingButtonGrowsTallerInsteadOfWider) {
    CorvasseButton button(QStringLiteral("Подозрение на недостаточную анестезию"));
    const QSize line = button.sizeHint();
    EXPECT_FALSE(button.hasHeightForWidth());
    EXPECT_EQ(button.minimumSizeHint(), line);  // without wrapping it never gets narrower

    button.setWordWrap(true);
    EXPECT_TRUE(button.hasHeightForWidth());
    EXPECT_EQ(button.sizeHint(), line);
    EXPECT_LT(button.minimumSizeHint().width(), line.width() / 2);  // down to the longest word
    EXPECT_EQ(button.heightForWidth(line.width()), line.height());
    const int narrow = line.width() / 2;
    EXPECT_GT(button.heightForWidth(narrow), line.height());
    EXPECT_GE(button.heightForWidth(button.minimumSizeHint().width()), button.heightForWidth(narrow));

    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    layout->addWidget(&button);
    layout->addStretch(1);
    column.resize(narrow + layout->contentsMargins().left() + layout->contentsMargins().right(), 300);
    column.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&column));
    EXPECT_LE(button.width(), narrow);
    EXPECT_EQ(button.height(), button.heightForWidth(button.width()));
    layout->removeWidget(&button);
    button.setParent(nullptr);
}

// A prominent button with the keyboard focus shows a dark ring on its light fill, and
// looks as before once the focus has left.
TEST(CorvasseControls, AFocusedProminentButtonShowsARingOnItsFill) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* prominent = new CorvasseButton(QStringLiteral("Атлас L5–S1"));
    prominent->setProminent(true);
    auto* other = new CorvasseButton(QStringLiteral("Назад"));
    layout->addWidget(other);
    layout->addWidget(prominent);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus(Qt::TabFocusReason);
    const QImage before = prominent->grab().toImage();

    prominent->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(prominent->hasFocus());
    const QImage focused = prominent->grab().toImage();
    const qreal scale = focused.devicePixelRatio();
    const QPoint onRing(qRound(5 * scale), focused.height() / 2);
    // Light and dark as the fill and the ground are (the grab's colours are not the exact
    // design values).
    const auto light = [](const QImage& image, QPoint at) { return qGray(image.pixel(at)) > 180; };
    const auto dark = [](const QImage& image, QPoint at) { return qGray(image.pixel(at)) < 70; };
    EXPECT_TRUE(light(before, onRing));
    EXPECT_TRUE(dark(focused, onRing));
    EXPECT_TRUE(light(focused, QPoint(qRound(3 * scale), focused.height() / 2)));  // the strip of fill

    other->setFocus(Qt::TabFocusReason);
    QTest::qWait(300);  // the border's animation back to rest
    EXPECT_EQ(prominent->grab().toImage(), before);
}

TEST(CorvasseControls, MarkIsSquareAndNamedAfterTheProgram) {
    CorvasseMark mark(46);
    EXPECT_EQ(mark.size(), QSize(46, 46));
    EXPECT_EQ(mark.accessibleName(), QStringLiteral("Ombrisk Lantrel"));
}

}  // namespace
}  // namespace varnholt
