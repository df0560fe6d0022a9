// The slice track on the screen: a press on the track of an inactive panel first makes the
// panel active and then shows the slice under the pointer; the thumb follows.
#include <gtest/gtest.h>

#include <QTest>

#include "dicom_screen/lesson_screen.h"
#include "panels/dicom_slice_track.h"

namespace varnholt {
namespace {

using test::LessonScreen;

// Presses, drags and releases on the track of a second, inactive panel and reads the result from
// the workspace, then checks in which modes tracks are shown. One press has to do two things in
// order: activate the panel, then choose its slice. Pointer height maps to a slice, and the thumb
// is placed from that same slice.
TEST(DICOMSliceTrack, PressOnAnInactivePanelActivatesItThenShowsTheSliceUnderThePointer) {
    LessonScreen screen;
    ASSERT_TRUE(screen.showLesson());
    DICOMWorkspace& workspace = screen.workspace();
    workspace.layout(1, 2);
    ASSERT_TRUE(screen.allPanelsDrawn());
    DICOMPanel* second = screen.visiblePanels().at(1);
    DICOMSliceTrack* track = second->track();
    ASSERT_TRUE(track->isVisible());
    EXPECT_EQ(track->width(), kSliceTrackWidth);
    EXPECT_EQ(track->accessibleName(), QStringLiteral("Прокрутка срезов"));
    ASSERT_EQ(workspace.activePanel(), 0);
    const DICOMFrameRange range = workspace.frameRange(*workspace.pane(1));
    EXPECT_EQ(range, kLessonFullFrames) << "the teaching study's full slices";

    QTest::mousePress(track, Qt::LeftButton, Qt::NoModifier, QPoint(7, track->height() - 1));
    EXPECT_EQ(workspace.activePanel(), 1);
    // The upper bound of the range is exclusive: the lowest pixel row, height - 1, gives the last
    // slice, upper - 1, and a fraction of exactly 1.
    EXPECT_EQ(workspace.pane(1)->index(), range.upper - 1);
    EXPECT_DOUBLE_EQ(track->fraction(), 1);
    EXPECT_EQ(track->thumbRect().bottom(), track->height() - 1) << "the thumb at the bottom";

    // A drag upwards walks the slices back; the release does nothing further.
    QTest::mouseMove(track, QPoint(7, track->height() / 2));
    // A drag move names no button as its cause but lists the left one as held. sendEvent delivers
    // it at once, so the index can be read on the next line.
    QMouseEvent move(QEvent::MouseMove, QPointF(7, 0), track->mapToGlobal(QPointF(7, 0)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(track, &move);
    EXPECT_EQ(workspace.pane(1)->index(), range.lower);
    QTest::mouseRelease(track, Qt::LeftButton, Qt::NoModifier, QPoint(7, 0));
    EXPECT_EQ(workspace.pane(1)->index(), range.lower);
    EXPECT_DOUBLE_EQ(track->thumbRect().top(), 0);
}

TEST(DICOMSliceTrack, ShownOutside3DForSeveralFramesOrInMPR) {
    LessonScreen screen;
    ASSERT_TRUE(screen.showLesson());
    DICOMWorkspace& workspace = screen.workspace();
    DICOMPanel* panel = screen.visiblePanels().front();
    EXPECT_TRUE(panel->track()->isVisible());
    workspace.chooseMode(DICOMViewMode::volume);
    // The panels are fetched anew on each turn, so no pointer is kept across the change of mode.
    ASSERT_TRUE(test::spinUntil([&] { return !screen.visiblePanels().front()->track()->isVisible(); }, 5000));
    workspace.chooseMode(DICOMViewMode::mpr);
    ASSERT_TRUE(test::spinUntil(
        [&] {
            for (DICOMPanel* each : screen.visiblePanels())
                if (!each->track()->isVisible()) return false;
            // Without the count, an empty or still incomplete set of panels would pass the loop
            // above.
            return screen.visiblePanels().size() == 3;
        },
        5000));
}

}  // namespace
}  // namespace varnholt
