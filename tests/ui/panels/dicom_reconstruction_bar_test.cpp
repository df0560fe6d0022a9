// The reconstruction bar over the teaching study: its items by mode and projection, the
// slab row with its value, the sliders bound to the workspace, the "Поле" button, the
// geometry notes and the activity indicator.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "dicom_screen/lesson_screen.h"
#include "panels/dicom_reconstruction_bar.h"
#include "theme/corvasse_button.h"

namespace varnholt {
namespace {

using test::LessonScreen;
using Row = DICOMReconstructionRow;

// Drives the reconstruction bar over a loaded lesson study and checks its binding both ways: a
// control changes the workspace, and a change made in the workspace shows on the controls. Mode,
// projection and volume notes decide which items appear. Loading and rendering finish later, so
// the tests wait in spinUntil before reading a result or starting the next render. The helper asks
// isVisibleTo, which tells whether an item would show once the bar does, so an item's own hidden
// state is judged apart from the window's.
bool shows(const DICOMReconstructionBar& bar, const QWidget* item) { return item->isVisibleTo(&bar); }

TEST(DICOMReconstructionBar, ItemsFollowTheModeAndTheProjection) {
    LessonScreen screen;
    ASSERT_TRUE(screen.showLesson());
    DICOMWorkspace& workspace = screen.workspace();
    DICOMReconstructionBar& bar = *screen.browser().panels()->reconstructionBar();
    EXPECT_FALSE(bar.isVisible()) << "no bar in 2D";

    workspace.chooseMode(DICOMViewMode::mpr);
    QCoreApplication::processEvents();
    // isVisible needs every ancestor to be shown as well, unlike the helper, so this checks the
    // bar on the real screen.
    ASSERT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.height(), DICOMReconstructionBar::kHeight);
    for (const QWidget* item :
         std::initializer_list<const QWidget*>{bar.originalButton(), bar.fieldButton(), bar.projectionPicker(),
                                               bar.adjustment(Row::pitch), bar.adjustment(Row::yaw), bar.resetButton()})
        EXPECT_TRUE(shows(bar, item)) << item->accessibleName().toStdString();
    for (Row hidden : {Row::slab, Row::threshold, Row::opacity}) EXPECT_FALSE(shows(bar, bar.adjustment(hidden)));
    EXPECT_FALSE(shows(bar, bar.volumeNote()));
    EXPECT_EQ(bar.originalButton()->text(), QStringLiteral("2D"));
    EXPECT_EQ(bar.fieldButton()->text(), QStringLiteral("Поле"));
    EXPECT_EQ(bar.resetButton()->text(), QStringLiteral("Сброс"));
    EXPECT_EQ(bar.adjustment(Row::pitch)->readout()->text(), QStringLiteral("0°"));
    EXPECT_EQ(bar.projectionPicker()->count(), 4);
    EXPECT_EQ(bar.projectionPicker()->itemText(3), QStringLiteral("Среднее"));
    // The first volume and its render must be over here; otherwise rendering() below could still
    // be true from the loading and not from the choice of MIP.
    ASSERT_TRUE(test::spinUntil([&] { return workspace.volume() && !workspace.rendering(); }, 30000));

    // Choosing MIP adds the slab row at the default 10 mm and renders anew.
    emit bar.projectionPicker()->activated(1);
    // The activated signal is emitted by hand in place of a user's choice. Emitting it does not
    // move the combo box's current index, so the projection comes from the argument 1 alone.
    EXPECT_EQ(workspace.projection(), DICOMProjection::mip);
    EXPECT_TRUE(workspace.rendering());
    EXPECT_TRUE(shows(bar, bar.adjustment(Row::slab)));
    EXPECT_EQ(bar.adjustment(Row::slab)->title(), QStringLiteral("Слой"));
    EXPECT_EQ(bar.adjustment(Row::slab)->readout()->text(), QStringLiteral("10 мм"));
    // Waits out the MIP render, so that the next true rendering() can only come from the slider.
    ASSERT_TRUE(test::spinUntil([&] { return !workspace.rendering(); }, 30000));

    // Moving a slider writes the workspace and renders; the readout prints the value.
    bar.adjustment(Row::pitch)->slider()->setValue(0);
    // Position 0 is the low end of the slider and stands for -45°. The readout began at 0°, so the
    // slider was elsewhere and setValue is a real change; QSlider emits nothing for an equal
    // value.
    EXPECT_EQ(workspace.obliquePitch(), -45);
    EXPECT_EQ(bar.adjustment(Row::pitch)->readout()->text(), QStringLiteral("-45°"));
    EXPECT_TRUE(workspace.rendering());
    EXPECT_TRUE(bar.activity()->isVisibleTo(&bar)) << "the indicator shows while it renders";
    ASSERT_TRUE(test::spinUntil([&] { return !workspace.rendering(); }, 30000));
    EXPECT_FALSE(bar.activity()->isVisibleTo(&bar));

    // A value set elsewhere shows on the slider.
    workspace.setSlab(12.4);
    // Only the printed text is rounded: 12.4 reads as 12 мм, while the workspace still holds 12.4
    // after the reset below.
    EXPECT_EQ(bar.adjustment(Row::slab)->readout()->text(), QStringLiteral("12 мм"));
    // The expected position comes from adjustmentPosition over the range 1 to 100, so the test
    // does not fix the slider's number of steps.
    EXPECT_EQ(bar.adjustment(Row::slab)->slider()->value(), adjustmentPosition(12.4, {1, 100}));

    // Reset from the bar: the slice projection hides the slab row again.
    QTest::mouseClick(bar.resetButton(), Qt::LeftButton);
    EXPECT_EQ(workspace.projection(), DICOMProjection::slice);
    // Reset restores the projection but keeps the slab thickness, even though its row is now
    // hidden.
    EXPECT_EQ(workspace.slab(), 12.4);
    EXPECT_FALSE(shows(bar, bar.adjustment(Row::slab)));
    EXPECT_EQ(bar.projectionPicker()->currentText(), QStringLiteral("Срез"));

    workspace.chooseMode(DICOMViewMode::volume);
    QCoreApplication::processEvents();
    // The two modes show disjoint sets of rows: threshold and opacity here, slab, pitch and yaw in
    // MPR.
    for (Row row : {Row::threshold, Row::opacity}) EXPECT_TRUE(shows(bar, bar.adjustment(row)));
    for (Row row : {Row::slab, Row::pitch, Row::yaw}) EXPECT_FALSE(shows(bar, bar.adjustment(row)));
    EXPECT_FALSE(shows(bar, bar.projectionPicker()));
    EXPECT_TRUE(shows(bar, bar.volumeNote()));
    EXPECT_EQ(bar.volumeNote()->text(), QStringLiteral("Объём по интенсивности"));
    EXPECT_EQ(bar.adjustment(Row::threshold)->readout()->text(), QStringLiteral("0.25"));
    EXPECT_EQ(bar.adjustment(Row::opacity)->readout()->text(), QStringLiteral("0.16"));
}

TEST(DICOMReconstructionBar, FieldNeedsAVolumeAndNotesListTheVolumesGeometryNotes) {
    LessonScreen screen;
    ASSERT_TRUE(screen.showLesson());
    DICOMWorkspace& workspace = screen.workspace();
    DICOMReconstructionBar& bar = *screen.browser().panels()->reconstructionBar();
    workspace.chooseMode(DICOMViewMode::mpr);
    // Only the volume is awaited, since the field button and the notes do not depend on a finished
    // render.
    ASSERT_TRUE(test::spinUntil([&] { return workspace.volume().has_value(); }, 30000));
    EXPECT_TRUE(bar.fieldButton()->isEnabled());

    // A copy, so editing its notes changes nothing in the workspace until setVolume hands it back.
    DICOMVolume noted = *workspace.volume();
    noted.notes = {"Наклон гентри 12°", "Пропуск между срезами"};
    workspace.setVolume(noted);
    // No event loop turn lies between setVolume and this check, so the bar has to update within
    // the call.
    ASSERT_TRUE(shows(bar, bar.notesMenu()));
    EXPECT_EQ(bar.notesMenu()->text(), QStringLiteral("Геометрия"));
    const QList<QAction*> actions = bar.notesMenu()->menu()->actions();
    // Each note becomes one menu action, in the order of the notes.
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Наклон гентри 12°"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Пропуск между срезами"));

    noted.notes.clear();
    workspace.setVolume(noted);
    EXPECT_FALSE(shows(bar, bar.notesMenu()));

    // The mode is still MPR, so the button is disabled by the lost volume and not by a change of
    // mode.
    workspace.setVolume(std::nullopt);
    EXPECT_FALSE(bar.fieldButton()->isEnabled()) << "no field without a volume";
}

}  // namespace
}  // namespace varnholt
