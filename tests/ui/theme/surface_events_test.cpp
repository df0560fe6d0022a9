// The themed controls follow hover, press, focus and the enabled state on their surfaces:
// buttons show a focus or enabled change at once, the text field animates it, and a
// sidebar row hands its label colour to its children.
#include <QHoverEvent>
#include <QProxyStyle>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "theme/button_surface.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_input.h"
#include "theme/corvasse_navigation_button.h"
#include "theme/corvasse_theme.h"
#include "theme/input_surface.h"

namespace varnholt {
namespace {

void hover(QWidget& widget, bool enter) {
    const QPointF inside(2, 2);
    const QPointF outside(-1, -1);
    const QPointF now = enter ? inside : outside;
    QHoverEvent event(enter ? QEvent::HoverEnter : QEvent::HoverLeave, now, widget.mapToGlobal(now),
                      enter ? outside : inside);
    QCoreApplication::sendEvent(&widget, &event);
}

/// The colour painted at `point` of `widget`.
QColor shownAt(QWidget& widget, QPoint point) { return widget.grab().toImage().pixelColor(point); }

/// A point on the fill, clear of the border and the label.
QPoint onFill(const QWidget& widget) { return {5, widget.height() / 2}; }
/// A point on the border at the leading edge.
QPoint onEdge(const QWidget& widget) { return {0, widget.height() / 2}; }

/// Leaves the field's panel to the field: Fusion would fill it with the palette's base.
class FieldOnlyStyle final : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element != PE_PanelLineEdit) QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

bool sameColour(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 &&
           std::abs(a.blue() - b.blue()) <= 1;
}

TEST(SurfaceEvents, ButtonFollowsHoverPressAndEnabled) {
    // A hidden control shows every new state at once.
    CorvasseButton button(QStringLiteral("Готово"));
    button.resize(button.sizeHint());
    EXPECT_TRUE(sameColour(shownAt(button, onFill(button)), CorvasseTheme::panel()));

    hover(button, true);
    EXPECT_TRUE(button.surfaceState().hovered);
    EXPECT_TRUE(sameColour(shownAt(button, onFill(button)), surface_colours::hoveredPlainFill()));

    QTest::mousePress(&button, Qt::LeftButton, {}, button.rect().center());
    EXPECT_TRUE(button.surfaceState().pressed);
    EXPECT_TRUE(sameColour(shownAt(button, onFill(button)), surface_colours::pressedPlainFill()));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, button.rect().center());
    EXPECT_FALSE(button.surfaceState().pressed);
    EXPECT_TRUE(sameColour(shownAt(button, onFill(button)), surface_colours::hoveredPlainFill()));

    hover(button, false);
    EXPECT_FALSE(button.surfaceState().hovered);
    EXPECT_TRUE(sameColour(shownAt(button, onFill(button)), CorvasseTheme::panel()));

    button.setEnabled(false);
    EXPECT_TRUE(sameColour(shownAt(button, onFill(button)), CorvasseTheme::field()));
    button.setEnabled(true);
    EXPECT_TRUE(sameColour(shownAt(button, onFill(button)), CorvasseTheme::panel()));
}

TEST(SurfaceEvents, SidebarRowHandsItsInkToItsLabels) {
    CorvasseNavigationButton row;
    const auto ink = [&row] { return row.palette().color(QPalette::WindowText); };
    EXPECT_EQ(ink(), CorvasseTheme::text());
    row.setSelected(true);
    EXPECT_EQ(ink(), CorvasseTheme::base());
    EXPECT_EQ(row.ink(), CorvasseTheme::base());
    hover(row, true);
    EXPECT_TRUE(row.surfaceState().hovered);
    row.setEnabled(false);
    EXPECT_EQ(ink(), CorvasseTheme::muted());
    row.setEnabled(true);
    hover(row, false);
    EXPECT_FALSE(row.surfaceState().hovered);
    EXPECT_EQ(ink(), CorvasseTheme::base());
}

TEST(SurfaceEvents, FocusShowsAtOnceOnButtonsAndAnimatesOnFields) {
    FieldOnlyStyle style;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* button = new CorvasseButton(QStringLiteral("Готово"));
    auto* field = new CorvasseInput;
    field->setStyle(&style);
    layout->addWidget(button);
    layout->addWidget(field);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(sameColour(shownAt(*field, onEdge(*field)), CorvasseTheme::line()));

    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->hasFocus());
    EXPECT_TRUE(button->surfaceState().focused);
    EXPECT_TRUE(sameColour(shownAt(*button, onEdge(*button)), CorvasseTheme::mint()));

    field->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(field->hasFocus());
    EXPECT_TRUE(field->surfaceState().editing);
    EXPECT_TRUE(sameColour(shownAt(*button, onEdge(*button)), CorvasseTheme::line()));
    // The animation advances only with the event loop: the field still shows its rest border.
    EXPECT_TRUE(sameColour(shownAt(*field, onEdge(*field)), CorvasseTheme::line()));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return sameColour(shownAt(*field, onEdge(*field)), CorvasseTheme::accent()); }, 1000));

    hover(*field, true);
    EXPECT_TRUE(field->surfaceState().hovered);
    field->clearFocus();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return sameColour(shownAt(*field, onEdge(*field)), CorvasseTheme::muted()); }, 1000));
}

}  // namespace
}  // namespace varnholt
