// The theme's controls on a display: the pointer follows the enabled state, and the
// logo is one accessible element named after the program.
#include <QTest>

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

TEST(CorvasseControls, MarkIsSquareAndNamedAfterTheProgram) {
    CorvasseMark mark(46);
    EXPECT_EQ(mark.size(), QSize(46, 46));
    EXPECT_EQ(mark.accessibleName(), QStringLiteral("Ombrisk Lantrel"));
}

}  // namespace
}  // namespace varnholt
