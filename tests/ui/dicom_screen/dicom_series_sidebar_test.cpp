// The series strip on the DICOM screen: shown while switched on with a study open, at a
// width the grip drags within 100 to 320.
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "dicom_screen/dicom_browser.h"
#include "dicom_screen/dicom_series_sidebar.h"
#include "panels/dicom_preview_strip.h"
#include "workspace/workspace_fixture.h"

namespace varnholt::test {
namespace {

// Checks the width rule of the series strip twice: here as plain arithmetic through the static
// draggedWidth(), and below through mouse events on the grip of a live browser. In both, the width
// is the starting width plus the travel, held between 100 and 320, so 150 − 100 gives 100 and 150
// + 400 gives 320.
TEST(DICOMSeriesSidebar, DraggedWidthStaysWithinItsRange) {
    const struct {
        int start, travel, expected;
    } cases[] = {{150, 20, 170}, {150, -40, 110}, {150, -100, 100}, {150, 400, 320}, {320, 1, 320}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.travel);
        EXPECT_EQ(DICOMSeriesSidebar::draggedWidth(c.start, c.travel), c.expected);
    }
}

class SeriesSidebar : public WorkspaceTest {};

TEST_F(SeriesSidebar, ShownWithAStudyWhileSwitchedOnAndResizedByItsGrip) {
    // The browser works on the fixture's workspace through a plain pointer; as a local it is gone
    // before the fixture is taken down.
    DICOMBrowser browser(workspace.get(), {}, nullptr);
    browser.resize(900, 600);
    browser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    DICOMSeriesSidebar* sidebar = browser.seriesSidebar();
    EXPECT_FALSE(sidebar->isVisible());  // no study yet

    show({TestSeries{.files = 2}});
    EXPECT_TRUE(sidebar->isVisible());
    EXPECT_EQ(sidebar->strip()->width(), DICOMSeriesSidebar::kInitialWidth);
    workspace->setShowSeries(false);
    EXPECT_FALSE(sidebar->isVisible());
    workspace->setShowSeries(true);
    ASSERT_TRUE(sidebar->isVisible());

    QWidget* grip = sidebar->grip();
    const QPoint at(2, grip->height() / 2);
    // Events are built by hand to control both button arguments: a move reports no button of its
    // own but lists the held one, while a release lists none as held.
    const auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, local, grip->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(grip, &event);
    };
    send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, at + QPoint(30, 0), Qt::NoButton, Qt::LeftButton);
    // The strip starts at 150, so a travel of 30 gives 180 while the button is still down.
    EXPECT_EQ(sidebar->strip()->width(), 180);
    send(QEvent::MouseMove, at + QPoint(500, 0), Qt::NoButton, Qt::LeftButton);
    // A travel of 500 would pass the limit, so the strip stops at its maximum.
    EXPECT_EQ(sidebar->strip()->width(), DICOMSeriesSidebar::kMaximumWidth);
    send(QEvent::MouseButtonRelease, at + QPoint(500, 0), Qt::LeftButton, Qt::NoButton);
    // Letting go keeps the width reached by the drag.
    EXPECT_EQ(sidebar->stripWidth(), DICOMSeriesSidebar::kMaximumWidth);
}

}  // namespace
}  // namespace varnholt::test
