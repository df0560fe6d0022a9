// The action tile: its least size at each control size, a long caption widening the tile
// or wrapping inside it, the surface and label colours of its states, the pointer, the
// action, and the one accessible name.
#include <QAccessible>
#include <QHoverEvent>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

#include "theme/action_icon.h"
#include "theme/button_surface.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"

namespace varnholt {
namespace {

const QString kSymbol = QStringLiteral("chevron.left");

void hover(QWidget& widget, bool enter) {
    const QPointF inside(2, 2);
    const QPointF outside(-1, -1);
    const QPointF now = enter ? inside : outside;
    QHoverEvent event(enter ? QEvent::HoverEnter : QEvent::HoverLeave, now, widget.mapToGlobal(now),
                      enter ? outside : inside);
    QCoreApplication::sendEvent(&widget, &event);
}

bool close(const QColor& a, const QColor& b, int tolerance = 2) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

QImage shown(ActionIcon& tile) { return tile.grab().toImage().convertToFormat(QImage::Format_ARGB32); }

/// The bounds of the pixels painted in `ink` (symbol and caption).
QRect inkBounds(const QImage& image, const QColor& ink) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (close(image.pixelColor(x, y), ink, 4)) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

/// The bounds of everything drawn over the fill clear of the rounded border: symbol and
/// caption.
QRect labelBounds(const QImage& image, const QColor& fill) {
    constexpr int kClear = 8;  // the corner radius
    QRect bounds;
    for (int y = kClear; y < image.height() - kClear; ++y)
        for (int x = kClear; x < image.width() - kClear; ++x)
            if (!close(image.pixelColor(x, y), fill, 24)) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

TEST(ActionIcon, LeastSizeFollowsTheControlSize) {
    struct Case {
        ControlSize size;
        QSize least;  // 62 + 2 × 7 + 2 × the button's inset, by 52 + 2 × 4 + 2 × its inset
    };
    const Case cases[] = {
        {ControlSize::mini, {90, 68}},  {ControlSize::small, {90, 68}},      {ControlSize::regular, {96, 74}},
        {ControlSize::large, {96, 74}}, {ControlSize::extraLarge, {96, 74}},
    };
    for (const Case& c : cases) {
        ActionIcon tile(QStringLiteral("Назад"), kSymbol, false, {});
        tile.setControlSize(c.size);
        SCOPED_TRACE(c.least.width());
        EXPECT_EQ(tile.sizeHint(), c.least);
        EXPECT_EQ(tile.minimumSizeHint(), c.least);
        EXPECT_EQ(tile.heightForWidth(c.least.width()), c.least.height());
        EXPECT_EQ(tile.heightForWidth(300), c.least.height());
    }
}

TEST(ActionIcon, LongCaptionWidensTheTileOrWrapsInIt) {
    // Wider than 62 on one line: the tile asks for the whole caption's width, and accepts
    // less by wrapping.
    ActionIcon wide(QStringLiteral("Модель направления"), kSymbol, false, {});
    EXPECT_GT(wide.sizeHint().width(), 96);
    EXPECT_EQ(wide.sizeHint().height(), 74);
    EXPECT_LT(wide.minimumSizeHint().width(), wide.sizeHint().width());

    // Held to its least width, a caption of several words wraps onto centred lines and the
    // tile grows taller; no line is cut.
    ActionIcon held(QStringLiteral("Завершение и передача в палату"), kSymbol, false, {});
    const int width = held.minimumSizeHint().width();
    const int tall = held.heightForWidth(width);
    EXPECT_GT(tall, 74);
    EXPECT_EQ(held.minimumSizeHint().height(), tall);
    EXPECT_LT(held.heightForWidth(held.sizeHint().width()), tall);
    held.resize(width, tall);
    const QRect drawn = labelBounds(shown(held), CorvasseTheme::panel());
    ASSERT_FALSE(drawn.isNull());
    // Inside the insets (10 + 7 and 7 + 4 each side).
    EXPECT_GE(drawn.left(), 17);
    EXPECT_LE(drawn.right(), width - 1 - 17);
    EXPECT_GE(drawn.top(), 11);
    EXPECT_LE(drawn.bottom(), tall - 1 - 11);
    EXPECT_GT(drawn.height(), 20 + 6 + 2 * 10);  // the symbol over three lines
    EXPECT_LE(std::abs(drawn.left() - (width - 1 - drawn.right())), 2);
}

TEST(ActionIcon, StatesColourSurfaceAndLabel) {
    ASSERT_TRUE(hasSymbol(kSymbol));
    struct Case {
        const char* name;
        bool accent, enabled, hovered;
        QColor fill, ink;
    };
    const Case cases[] = {
        {"Plain", false, true, false, CorvasseTheme::panel(), CorvasseTheme::text()},
        {"Lit", true, true, false, CorvasseTheme::mint(), CorvasseTheme::base()},
        {"PlainHovered", false, true, true, surface_colours::hoveredPlainFill(), CorvasseTheme::text()},
        {"LitHovered", true, true, true, surface_colours::hoveredProminentFill(), CorvasseTheme::base()},
        {"PlainDisabled", false, false, false, CorvasseTheme::field(), CorvasseTheme::muted()},
        {"LitDisabled", true, false, false, CorvasseTheme::field(), CorvasseTheme::muted()},
        {"LitDisabledHovered", true, false, true, CorvasseTheme::field(), CorvasseTheme::muted()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActionIcon tile(QStringLiteral("Далее"), kSymbol, c.accent, {});
        tile.resize(tile.sizeHint());
        tile.setEnabled(c.enabled);
        if (c.hovered) hover(tile, true);
        EXPECT_EQ(tile.surfaceState().prominent, c.accent);
        const QImage image = shown(tile);
        EXPECT_TRUE(close(image.pixelColor(5, tile.height() / 2), c.fill));
        // The symbol and the caption are both drawn in the label colour.
        const QRect ink = inkBounds(image, c.ink);
        ASSERT_FALSE(ink.isNull());
        EXPECT_LT(ink.top(), tile.height() / 2 - 6);     // the symbol above the middle
        EXPECT_GT(ink.bottom(), tile.height() / 2 + 6);  // the caption below it
    }
}

TEST(ActionIcon, LightingUpChangesTheSurfaceAtOnce) {
    ActionIcon tile(QStringLiteral("Учебная T2"), QStringLiteral("square.stack.3d.up"), false, {});
    tile.resize(tile.sizeHint());
    tile.setAccent(true);
    EXPECT_TRUE(tile.accent());
    EXPECT_TRUE(close(shown(tile).pixelColor(5, tile.height() / 2), CorvasseTheme::mint()));
    tile.setAccent(false);
    EXPECT_TRUE(close(shown(tile).pixelColor(5, tile.height() / 2), CorvasseTheme::panel()));
}

TEST(ActionIcon, AFocusedLitTileShowsARingInsideItsBorder) {
    // The lit tile's dark border alone hardly shows on its light fill: focus draws a ring.
    ActionIcon tile(QStringLiteral("Отправить"), kSymbol, true, {});
    tile.resize(tile.sizeHint());
    tile.show();
    tile.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tile));
    const int middle = tile.height() / 2;
    tile.clearFocus();
    EXPECT_TRUE(close(shown(tile).pixelColor(4, middle), CorvasseTheme::mint(), 24));
    tile.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(tile.hasFocus());
    EXPECT_TRUE(close(shown(tile).pixelColor(4, middle), CorvasseTheme::base(), 24));
}

TEST(ActionIcon, RunsItsActionOnlyWhileEnabled) {
    int runs = 0;
    ActionIcon tile(QStringLiteral("Проверить"), QStringLiteral("network"), true, [&runs] { ++runs; });
    tile.resize(tile.sizeHint());
    EXPECT_EQ(tile.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(&tile, Qt::LeftButton, {}, tile.rect().center());
    EXPECT_EQ(runs, 1);

    tile.setEnabled(false);
    EXPECT_EQ(tile.cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(&tile, Qt::LeftButton, {}, tile.rect().center());
    EXPECT_EQ(runs, 1);

    ActionIcon idle(QStringLiteral("Назад"), kSymbol, false, {});
    QTest::mouseClick(&idle, Qt::LeftButton, {}, idle.rect().center());  // no action: nothing happens
}

TEST(ActionIcon, CaptionIsTooltipAndTheOnlyAccessibleText) {
    ActionIcon tile(QStringLiteral("Сохранить разбор"), QStringLiteral("checkmark.bubble"), false, {});
    EXPECT_EQ(tile.title(), QStringLiteral("Сохранить разбор"));
    EXPECT_EQ(tile.toolTip(), QStringLiteral("Сохранить разбор"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&tile);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Сохранить разбор"));
    EXPECT_EQ(accessible->childCount(), 0);

    // A new caption is the tooltip and the name too, and the tile asks for its width.
    const int before = tile.sizeHint().width();
    tile.setTitle(QStringLiteral("Пауза"));
    EXPECT_EQ(tile.toolTip(), QStringLiteral("Пауза"));
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Пауза"));
    EXPECT_LT(tile.sizeHint().width(), before);
    tile.setSystemImage(QStringLiteral("pause.fill"));
    EXPECT_EQ(tile.systemImage(), QStringLiteral("pause.fill"));
}

}  // namespace
}  // namespace varnholt
