// The canvas's mouse surface: which Qt input becomes which canvas event, the button whose
// gesture is in progress, click counts, pinches, and the content of the context menu.
#include <gtest/gtest.h>

#include <cmath>

#include "canvas/dicom_mouse_surface.h"

namespace varnholt {
namespace {

namespace e = canvas_event;

// One surface carries the gesture through the whole test, so each expectation depends on the calls
// before it. Moving a line changes what the later presses, moves and releases may answer.
TEST(DICOMMouseSurface, PressesMovesAndReleasesFollowTheButtonOfTheGesture) {
    DICOMMouseSurface surface;
    const QPointF a(10, 20), b(30, 40);
    // A refused press returns an empty optional and starts no gesture, which is why the move after
    // these two lines still hovers.
    EXPECT_FALSE(surface.press(Qt::RightButton, Qt::NoModifier, a, 1));  // the context menu's button
    EXPECT_FALSE(surface.press(Qt::ExtraButton5, Qt::NoModifier, a, 1));
    // With no gesture in progress a move reports the pointer's position, and leaving reports a
    // Hover without a point.
    EXPECT_EQ(surface.move(Qt::NoButton, a), CanvasEvent(e::Hover{a}));
    EXPECT_EQ(surface.leave(), CanvasEvent(e::Hover{}));

    // The left button is number 0, both modifiers arrive as true flags, and the click count 2
    // passed in comes out unchanged in the event.
    EXPECT_EQ(surface.press(Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, a, 2),
              CanvasEvent(e::Down{a, 0, true, true, 2}));
    // The kind of call that hovered before now drags, because the left button owns the gesture.
    EXPECT_EQ(surface.move(Qt::LeftButton, b), CanvasEvent(e::Drag{b}));
    // The middle button takes over: the primary button's moves and release send nothing.
    EXPECT_EQ(surface.press(Qt::MiddleButton, Qt::NoModifier, b, 1), CanvasEvent(e::Down{b, 2, false, false, 1}));
    // The move's first argument is the set of buttons held. Left alone lacks the middle button,
    // which now owns the gesture, so nothing is sent; with both held the move drags again.
    EXPECT_FALSE(surface.move(Qt::LeftButton, a));
    EXPECT_FALSE(surface.release(Qt::LeftButton, a));
    EXPECT_EQ(surface.move(Qt::LeftButton | Qt::MiddleButton, a), CanvasEvent(e::Drag{a}));
    EXPECT_EQ(surface.release(Qt::MiddleButton, a), CanvasEvent(e::Up{a}));
    // The release before this one ended the gesture, so a second release of the same button finds
    // none and sends nothing.
    EXPECT_FALSE(surface.release(Qt::MiddleButton, a));

    // The context menu ends a gesture without a release.
    surface.press(Qt::BackButton, Qt::NoModifier, a, 1);
    // Opening the menu sends Context and forgets the pressed button, so the late release of the
    // back button is ignored and the next press starts afresh.
    EXPECT_EQ(surface.contextOpened(), CanvasEvent(e::Context{}));
    EXPECT_FALSE(surface.release(Qt::BackButton, a));
    // Buttons are reported by number: forward is 4, next to 0 for left and 2 for middle.
    EXPECT_EQ(surface.press(Qt::ForwardButton, Qt::NoModifier, a, 1), CanvasEvent(e::Down{a, 4, false, false, 1}));
}

// The arguments after the point are the time of the click, the longest gap and the longest
// distance. Each click that fails a condition counts as 1 and becomes the start of a new series.
TEST(DICOMMouseSurface, ClicksCountOnlyForTheSameButtonNearbyAndSoon) {
    DICOMMouseSurface surface;
    EXPECT_EQ(surface.clickCount(Qt::LeftButton, {10, 10}, 1000, 400, 4), 1);
    // 300 after the first click and about 2.2 away: within both 400 and 4.
    EXPECT_EQ(surface.clickCount(Qt::LeftButton, {12, 9}, 1300, 400, 4), 2);
    // The gap runs from the previous click, not from the first: 1500 − 1300 = 200 passes, while
    // 1500 − 1000 = 500 would not.
    EXPECT_EQ(surface.clickCount(Qt::LeftButton, {12, 9}, 1500, 400, 4), 3);
    EXPECT_EQ(surface.clickCount(Qt::LeftButton, {20, 9}, 1600, 400, 4), 1);    // too far
    // The point is unchanged here, so only the gap of 2100 − 1600 = 500 breaks the series.
    EXPECT_EQ(surface.clickCount(Qt::LeftButton, {20, 9}, 2100, 400, 4), 1);    // too late
    EXPECT_EQ(surface.clickCount(Qt::MiddleButton, {20, 9}, 2200, 400, 4), 1);  // another button
}

// The surface keeps the points that do not fill a slice, so the scrolls below must run in this
// order.
TEST(DICOMMouseSurface, ScrollingAndPinchesBecomeStepsAndMagnification) {
    DICOMMouseSurface surface;
    const QPointF at(5, 5);
    // A slice takes 12 points: 30 gives two and leaves 6. Scrolling by a positive amount steps
    // backwards, hence −2.
    EXPECT_EQ(surface.scroll({0, 30, true, true, false, false, 1.0}, at), CanvasEvent(e::Slices{-2}));
    // 6 kept + 6 new = 12, one more slice, and nothing is left over for the empty scroll that
    // follows.
    EXPECT_EQ(surface.scroll({0, 6, true, false, false, false, 1.1}, at), CanvasEvent(e::Slices{-1}));
    EXPECT_FALSE(surface.scroll({0, 0, true, false, false, false, 1.2}, at));
    // The horizontal part outweighs the vertical 5, so the scroll changes the series instead of
    // the slice.
    EXPECT_EQ(surface.scroll({-130, 5, true, true, false, false, 2.0}, at), CanvasEvent(e::Series{1}));
    // The sixth value turns the scroll into magnification: 100 points at 0.004 each give e^0.4.
    EXPECT_EQ(surface.scroll({0, 100, true, true, false, true, 3.0}, at), CanvasEvent(e::Magnify{std::exp(0.4), at}));
    // A pinch multiplies by 1 + its amount, but by no less than 0.1: 1 − 0.95 = 0.05 is raised to
    // 0.1.
    EXPECT_EQ(surface.pinch(-0.95, at), CanvasEvent(e::Magnify{0.1, at}));
    EXPECT_EQ(surface.pinch(0.25, at), CanvasEvent(e::Magnify{1.25, at}));
}

TEST(DICOMMouseSurface, WheelEventsOfQtBecomeNotchesOrPoints) {
    // What one Qt wheel event sends on a fresh surface.
    const QPointF at(5, 5);
    const struct {
        QPoint pixels;
        QPoint angle;
        Qt::KeyboardModifiers modifiers;
        CanvasEvent sent;
    } cases[] = {
        // One notch with Control: one line, e^0.1 (a factor of 1.105, not e^0.4).
        {{}, {0, 120}, Qt::ControlModifier, e::Magnify{std::exp(0.1), at}},
        {{}, {0, -120}, Qt::ControlModifier, e::Magnify{std::exp(-0.1), at}},
        {{}, {0, 240}, Qt::ControlModifier, e::Magnify{std::exp(0.2), at}},
        // A smooth-scrolling device on X11: 50 is not a whole notch, so 5 points.
        {{}, {0, 50}, Qt::ControlModifier, e::Magnify{std::exp(5 * 0.008), at}},
        // Pixel deltas are points whatever the angle says.
        {{0, 100}, {0, 120}, Qt::ControlModifier, e::Magnify{std::exp(0.4), at}},
        // Without Control a notch is one slice, whatever its size.
        {{}, {0, 120}, Qt::NoModifier, e::Slices{-1}},
        {{}, {0, -360}, Qt::NoModifier, e::Slices{1}},
        // 150 / 10 = 15 points: one slice of 12, keeping 3.
        {{}, {0, -150}, Qt::NoModifier, e::Slices{1}},
    };
    // Each row gets its own surface, since points left over from one row, such as the 3 of the
    // last, would count towards the next.
    for (const auto& c : cases) {
        DICOMMouseSurface surface;
        const auto sent = surface.scroll(wheelScrollInput(c.pixels, c.angle, Qt::NoScrollPhase, c.modifiers, 1000), at);
        // The assertion guards the dereference below: an empty answer ends the test here.
        ASSERT_TRUE(sent) << c.angle.y();
        EXPECT_EQ(*sent, c.sent) << c.angle.y() << " " << c.pixels.y();
    }
    // The timestamp comes in milliseconds and is kept in seconds, so 2500 becomes 2.5. A pixel
    // delta makes the input precise.
    const DICOMScrollInput began = wheelScrollInput({0, 3}, {0, 24}, Qt::ScrollBegin, Qt::NoModifier, 2500);
    EXPECT_TRUE(began.precise && began.began && !began.momentum);
    EXPECT_DOUBLE_EQ(began.seconds, 2.5);
    EXPECT_TRUE(wheelScrollInput({0, 3}, {}, Qt::ScrollMomentum, Qt::NoModifier, 0).momentum);
}

// Flattens a menu to its titles, with a dash for each separator, so that one list comparison
// checks wording, order and grouping.
QStringList titles(const std::vector<DICOMContextItem>& items) {
    QStringList titles;
    for (const auto& item : items) titles << (item.separator ? QStringLiteral("—") : item.title);
    return titles;
}

TEST(DICOMContextMenu, OffersTheToolsAndCommandsOfTheView) {
    const QStringList measuring{"Длина",
                                "Угол · 3 точки",
                                "Угол Кобба · 2 линии",
                                "Площадь и статистика · прямоугольник",
                                "Площадь и статистика · эллипс",
                                "Стрелка",
                                "Карандаш",
                                "Курсор",
                                "Контур находки",
                                "—"};
    const QStringList view{"Листать срезы", "Яркость и контраст",     "Сдвиг",
                           "Масштаб",       "Вписать снимок целиком", "Сбросить вид и окно яркости"};

    const auto lengths = contextMenuItems(true, DICOMMouseTool::length);
    const QStringList lengthMenu =
        measuring + QStringList{"Отменить последнее измерение", "Очистить разметку среза", "—"} + view;
    EXPECT_EQ(titles(lengths), lengthMenu);
    const auto contours = contextMenuItems(true, DICOMMouseTool::finding);
    const QStringList contourMenu = measuring +
                                    QStringList{"Отменить точку или последний контур среза",
                                                "Сбросить незамкнутый контур", "Очистить разметку среза", "—"} +
                                    view;
    EXPECT_EQ(titles(contours), contourMenu);
    // The volume's menu is the view part alone, with its first entry reworded. Passing the finding
    // tool adds no contour commands there.
    QStringList rotating = view;
    rotating[0] = QStringLiteral("Вращать объём");
    EXPECT_EQ(titles(contextMenuItems(false, DICOMMouseTool::finding)), rotating);

    // Each item sends its event; only the current tool is checked.
    const auto item = [](const std::vector<DICOMContextItem>& items, const char* title) {
        for (const auto& item : items)
            if (item.title == QString::fromUtf8(title)) return item;
        // A title absent from the menu gives a default item; the list comparisons above are what
        // prove that the titles exist.
        return DICOMContextItem{};
    };
    EXPECT_EQ(item(lengths, "Длина").event, CanvasEvent(e::Tool{DICOMMouseTool::length}));
    EXPECT_TRUE(item(lengths, "Длина").checked);
    EXPECT_EQ(item(lengths, "Длина").symbol, QStringLiteral("ruler"));
    EXPECT_FALSE(item(lengths, "Сдвиг").checked);
    EXPECT_EQ(item(contours, "Контур находки").symbol, QStringLiteral("point.3.connected.trianglepath.dotted"));
    EXPECT_EQ(item(contours, "Отменить точку или последний контур среза").event, CanvasEvent(e::Undo{}));
    EXPECT_EQ(item(contours, "Сбросить незамкнутый контур").event, CanvasEvent(e::CancelFinding{}));
    EXPECT_EQ(item(lengths, "Очистить разметку среза").event, CanvasEvent(e::Clear{}));
    EXPECT_EQ(item(lengths, "Вписать снимок целиком").event, CanvasEvent(e::Fit{}));
    EXPECT_EQ(item(lengths, "Сбросить вид и окно яркости").event, CanvasEvent(e::Reset{}));
    EXPECT_EQ(item(lengths, "Листать срезы").event, CanvasEvent(e::Tool{DICOMMouseTool::browse}));
}

}  // namespace
}  // namespace varnholt
