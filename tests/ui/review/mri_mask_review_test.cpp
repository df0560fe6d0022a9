// The label check sheet: its title and metadata, the slice keys and buttons at the ends,
// the label's read-outs and jumps, zoom and pan shared by both panes, the order of late
// renders, "В MPR", and the failure of an initial slice outside the volume.
#include <QAbstractButton>
#include <QLabel>
#include <QShortcut>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <stdexcept>

#include "review/mri_mask_pane.h"
#include "review/mask_review_fixture.h"
#include "theme/busy_notice.h"
#include "theme/content_unavailable.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/model_slider.h"

namespace varnholt {
namespace {

using test::ShownSheet;

// Asks the palette for the role the label actually paints its text with, so the check does not
// depend on which role that is.
QColor textColour(const QLabel* label) { return label->palette().color(label->foregroundRole()); }

/// Waits until the sheet shows `slice`'s frame.
void waitForSlice(MRIMaskReview& sheet, int slice) {
    // current() is null while no frame is shown, so it is tested before its slice is read. A
    // failed ASSERT leaves only this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.current() && sheet.current()->slice == slice; }, 10000))
        << "slice " << slice;
}

// Nothing here calls show(), so the names, sizes and modality must already be right once the sheet
// is constructed.
TEST(MRIMaskReview, IsAWindowModalSheetOfItsIdealSizeTitledWithTheLabel) {
    struct Case {
        std::uint8_t label;
        const char* name;
    };
    // The fixture erases label 7's entry from the mask, so its title falls back to the word for
    // label and the number; label 3 keeps the name the mask gives it.
    for (const Case& c : {Case{test::kColumnLabel, "Метка 7"}, Case{test::kDiscLabel, test::kDiscName}}) {
        ShownSheet shown(0, test::maskVolume(), c.label);
        EXPECT_EQ(shown.sheet().nameLabel()->text(), QString::fromUtf8(c.name));
        EXPECT_EQ(textColour(shown.sheet().nameLabel()), CorvasseTheme::mint());
    }
    ShownSheet shown(0);
    MRIMaskReview& sheet = shown.sheet();
    EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet.minimumSize(), QSize(760, 510));
    EXPECT_EQ(sheet.size(), QSize(1000, 680));
    EXPECT_EQ(sheet.titleLabel()->text(), QStringLiteral("Сверка контура с МРТ"));
    EXPECT_TRUE(sheet.mprButton()->prominent());
    EXPECT_FALSE(sheet.mprButton()->toolTip().isEmpty());
}

// Runs once for each photometry; the other read-outs must be the same in both runs.
TEST(MRIMaskReview, MetadataRowReadsTheGridTheWindowAndThePhotometry) {
    for (const bool monochrome1 : {false, true}) {
        DICOMVolume volume = test::maskVolume();
        volume.monochrome1 = monochrome1;
        // A slice step leaning forward: the spacing between planes is its part along the normal.
        volume.zStep = {0, -1, 3};
        ShownSheet shown(0, volume);
        MRIMaskReview& sheet = shown.sheet();
        // The step {0, -1, 3} is √10 ≈ 3.162 mm long, but the rows and columns lie flat, so the
        // normal points straight up and the part along it is 3. A read-out of 3.162 would mean the
        // length was taken instead.
        EXPECT_EQ(sheet.voxelLabel()->text(), QStringLiteral("Воксель 0.800 × 1.000 × 3.000 мм"));
        // The letters follow the size of the step's parts: 3 mm up gives S first, then 1 mm
        // forward gives A.
        EXPECT_EQ(sheet.directionLabel()->text(), QStringLiteral("Срезы → SA"));
        EXPECT_EQ(sheet.windowLabel()->text(), QStringLiteral("WL 120   WW 240"));
        EXPECT_EQ(sheet.photometricLabel()->text(),
                  monochrome1 ? QStringLiteral("MONOCHROME1") : QStringLiteral("MONOCHROME2"));
    }
}

// Tries the outward and the inward key at both ends. A new sheet per case lets the render count
// start from nothing.
TEST(MRIMaskReview, ArrowsAndButtonsStopAtTheEnds) {
    struct Case {
        int start;
        Qt::Key key;
        int after;
    };
    // Slices count from 0, so the last of the 8 is 7.
    const int last = test::kSlices - 1;
    for (const Case& c : {Case{0, Qt::Key_Left, 0}, Case{0, Qt::Key_Right, 1}, Case{last, Qt::Key_Right, last},
                          Case{last, Qt::Key_Left, last - 1}}) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << (c.key == Qt::Key_Left ? " left" : " right"));
        ShownSheet shown(c.start);
        ASSERT_NO_FATAL_FAILURE(shown.show());
        MRIMaskReview& sheet = shown.sheet();
        EXPECT_EQ(sheet.backButton()->isEnabled(), c.start != 0);
        EXPECT_EQ(sheet.forwardButton()->isEnabled(), c.start != last);
        // The keys are the sheet's wherever the focus is; with a modifier they are not.
        sheet.closeButton()->setFocus();
        // The modified key goes first: had it moved the slice, the next line would see it before
        // the plain key could hide the effect.
        QTest::keyClick(sheet.closeButton(), c.key, Qt::ShiftModifier);
        EXPECT_EQ(sheet.slice(), c.start);
        QTest::keyClick(sheet.closeButton(), c.key);
        EXPECT_EQ(sheet.slice(), c.after);
        // The label counts from 1: after a step right from slice 0 the index is 1 and the text
        // says 2 of 8.
        EXPECT_EQ(sheet.sliceLabel()->text(), QStringLiteral("Срез %1 из %2").arg(c.after + 1).arg(test::kSlices));
        // A stay renders nothing more; a step renders once.
        const std::size_t renders = c.after == c.start ? 1 : 2;
        // waitForStarted is satisfied by more renders than asked for. The short wait gives a
        // surplus render time to start, and the equality below then catches it.
        EXPECT_TRUE(shown.renders().waitForStarted(renders));
        QTest::qWait(20);
        EXPECT_EQ(shown.renders().started().size(), renders);
        QAbstractButton* button = c.key == Qt::Key_Left ? sheet.backButton() : sheet.forwardButton();
        if (c.after == c.start) {
            EXPECT_FALSE(button->isEnabled());
        }
    }
}

// The count and the button must agree: without a voxel of the label on the slice there is no place
// to hand over to the MPR.
TEST(MRIMaskReview, CountOfTheLabelOrItsAbsenceDecidesInMPR) {
    struct Case {
        int slice;
        const char* text;
        bool mint;
    };
    // Slice 0 holds only label 3, so label 7 counts none there. Slice 3 has label 7 in columns 1
    // to 3 of row 1, hence a count of 3.
    for (const Case& c : {Case{0, "На срезе нет метки", false}, Case{3, "Вокселей метки · 3", true}}) {
        ShownSheet shown(c.slice);
        ASSERT_NO_FATAL_FAILURE(shown.show());
        MRIMaskReview& sheet = shown.sheet();
        ASSERT_NE(sheet.current(), nullptr);
        EXPECT_TRUE(sheet.countLabel()->isVisible());
        EXPECT_EQ(sheet.countLabel()->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(textColour(sheet.countLabel()), c.mint ? CorvasseTheme::mint() : CorvasseTheme::orange());
        EXPECT_EQ(sheet.mprButton()->isEnabled(), c.mint);
    }
}

TEST(MRIMaskReview, JumpsToTheLabelsEndsAreOneBasedAndNeedStatistics) {
    ShownSheet shown(0);
    ASSERT_NO_FATAL_FAILURE(shown.show());
    MRIMaskReview& sheet = shown.sheet();
    ASSERT_NE(sheet.firstButton(), nullptr);
    ASSERT_NE(sheet.lastButton(), nullptr);
    // The label spans slices 2 to 5 counted from 0, which the buttons show as 3 and 6. The clicks
    // below must still land on 2 and 5.
    EXPECT_EQ(sheet.firstButton()->text(), QStringLiteral("Начало · 3"));
    EXPECT_EQ(sheet.lastButton()->text(), QStringLiteral("Конец · 6"));
    QTest::mouseClick(sheet.lastButton(), Qt::LeftButton);
    EXPECT_EQ(sheet.slice(), test::kColumnLast);
    QTest::mouseClick(sheet.firstButton(), Qt::LeftButton);
    EXPECT_EQ(sheet.slice(), test::kColumnFirst);

    const DICOMVolume volume = test::maskVolume();
    MRISegmentation unmeasured = test::maskSegmentation(volume);
    // Only the statistics of label 7 are dropped; its voxels stay in the mask. The jumps must
    // therefore depend on the statistics, not on a search through the voxels.
    unmeasured.stats.erase(test::kColumnLabel);
    ShownSheet without(0, volume, test::kColumnLabel, unmeasured);
    // The buttons are not created at all, rather than hidden, so code that uses them has to check
    // for null.
    EXPECT_EQ(without.sheet().firstButton(), nullptr);
    EXPECT_EQ(without.sheet().lastButton(), nullptr);
    // A null accessor alone would not rule out a button made but not kept, so the sheet's children
    // are searched by text as well.
    for (QAbstractButton* button : without.sheet().findChildren<QAbstractButton*>()) {
        EXPECT_FALSE(button->text().startsWith(QStringLiteral("Начало"))) << button->text().toStdString();
        EXPECT_FALSE(button->text().startsWith(QStringLiteral("Конец"))) << button->text().toStdString();
    }
}

TEST(MRIMaskReview, ZoomStepsUpToEightAndBack) {
    ShownSheet shown(3);
    ASSERT_NO_FATAL_FAILURE(shown.show());
    MRIMaskReview& sheet = shown.sheet();
    // The levels are powers of two, which a double holds exactly, so plain equality works and the
    // cast to int loses nothing.
    const auto expectZoom = [&](double zoom) {
        EXPECT_EQ(sheet.zoom(), zoom);
        EXPECT_EQ(sheet.zoomLabel()->text(), QStringLiteral("×%1").arg(int(zoom)));
        EXPECT_EQ(sheet.smallerButton()->isEnabled(), zoom > 1);
        EXPECT_EQ(sheet.largerButton()->isEnabled(), zoom < 8);
    };
    expectZoom(1);
    // Starting from 1, three clicks give 2, 4 and 8; at 8 the larger button has to be disabled,
    // and at 1 the smaller one.
    for (double zoom : {2, 4, 8}) {
        QTest::mouseClick(sheet.largerButton(), Qt::LeftButton);
        expectZoom(zoom);
    }
    for (double zoom : {4, 2, 1}) {
        QTest::mouseClick(sheet.smallerButton(), Qt::LeftButton);
        expectZoom(zoom);
    }
    // Two steps reach 4, so the fit button has to go back to 1 in a single click and not just one
    // level down.
    sheet.stepZoom(1);
    sheet.stepZoom(1);
    QTest::mouseClick(sheet.fitButton(), Qt::LeftButton);
    expectZoom(1);
    QTest::qWait(20);
    EXPECT_EQ(shown.renders().started().size(), 1u);  // zooming never renders
}

/// Drags in `pane`'s image area from its centre by `by`.
void dragIn(MRIMaskPane* pane, QPoint by) {
    // The events go to the image area, so positions are in its coordinates. The move is sent in
    // two parts, halfway and then whole, and may end far outside the widget while the button is
    // held.
    QWidget* area = pane->imageArea();
    const QPoint start = area->rect().center();
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(area, start + by / 2);
    QTest::mouseMove(area, start + by);
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, start + by);
}

// Drags alternate between the two panes while both are checked, so the pan has to be the sheet's
// own state and not something each pane keeps.
TEST(MRIMaskReview, DragIsInertWhenFittedAndClampedWhenZoomedInBothPanes) {
    ShownSheet shown(3);
    ASSERT_NO_FATAL_FAILURE(shown.show());
    MRIMaskReview& sheet = shown.sheet();
    MRIMaskPane* source = sheet.sourcePane();
    MRIMaskPane* contour = sheet.contourPane();
    const QRectF fitted = source->imageRect();
    ASSERT_FALSE(fitted.isEmpty());
    EXPECT_EQ(contour->imageRect(), fitted);

    dragIn(source, {300, 200});
    // At zoom 1 the whole picture is already in view, so even a long drag must leave the pan at
    // zero.
    EXPECT_EQ(sheet.pan(), QPointF());
    EXPECT_EQ(source->imageRect(), fitted);
    EXPECT_EQ(contour->imageRect(), fitted);

    sheet.stepZoom(1);
    const QRectF zoomed = source->imageRect();
    // The picture doubles in size about its own centre, so with no pan the same middle stays in
    // view.
    EXPECT_EQ(zoomed.size(), fitted.size() * 2);
    EXPECT_EQ(zoomed.center(), fitted.center());
    // A few points are not yet a drag.
    dragIn(contour, {6, 0});
    EXPECT_EQ(sheet.pan(), QPointF());
    // Far beyond the edge: the pan stops where the viewport clamps it, in both panes.
    dragIn(contour, {4000, -4000});
    // The limit is taken from the pane's own viewport for the same drag at zoom 2, so the test
    // does not depend on the layout's pixel sizes. The sign checks below make sure that the limit
    // is not simply zero.
    const QPointF limit = source->viewport().offset({4000, -4000}, 2);
    EXPECT_GT(limit.x(), 0);
    EXPECT_LT(limit.y(), 0);
    EXPECT_EQ(sheet.pan(), limit);
    EXPECT_EQ(source->imageRect(), zoomed.translated(limit));
    EXPECT_EQ(contour->imageRect(), source->imageRect());
    // Back a little from the clamped place: it moves at once.
    dragIn(source, {-20, 0});
    // The pan continues from the clamped value. Had the raw 4000 been kept, moving back by 20
    // would give 3980, still beyond the edge, and the picture would seem stuck.
    EXPECT_DOUBLE_EQ(sheet.pan().x(), limit.x() - 20);
    // A zoom step starts the pan afresh.
    sheet.stepZoom(1);
    EXPECT_EQ(sheet.pan(), QPointF());
}

TEST(MRIMaskReview, PanesDrawVoxelsAsSharpBlocksWithTheDirectionsAtTheirEdges) {
    ShownSheet shown(3);
    ASSERT_NO_FATAL_FAILURE(shown.show());
    MRIMaskReview& sheet = shown.sheet();
    sheet.stepZoom(1);
    MRIMaskPane* pane = sheet.sourcePane();
    // The badges are listed left, right, top, bottom. Columns step to the patient's left, so R is
    // at the left edge; rows step back, so A is at the top.
    EXPECT_EQ(pane->badges(), QStringList({"R", "L", "A", "P"}));
    EXPECT_EQ(pane->sizeText()->text(), QStringLiteral("6 × 5"));
    // Every grey level on screen is one of the frame's own: nothing is blended between voxels.
    std::set<QRgb> levels;
    // Both the frame and the grabbed screen are converted to the same 32-bit format, so their
    // pixels can be compared as plain values.
    const QImage frame = pane->image().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) levels.insert(frame.pixel(x, y));
    // Guards against an empty check: a nearly uniform frame would match almost anything. The
    // fixture gives a slice 30 different values, since 7 per column reaches at most 35 and a row
    // adds 43.
    ASSERT_GT(levels.size(), 10u);
    const QImage screen = pane->imageArea()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // At zoom 2 the picture can reach past the pane, so it is cut to what was grabbed. The margins
    // keep the samples away from the badges at the edges, whose colours are not the frame's.
    const QRect inside = pane->imageRect().toAlignedRect().intersected(screen.rect()).adjusted(40, 30, -40, -30);
    ASSERT_FALSE(inside.isEmpty());
    for (int y = inside.top(); y <= inside.bottom(); y += 3)
        for (int x = inside.left(); x <= inside.right(); x += 3)
            ASSERT_TRUE(levels.contains(screen.pixel(x, y))) << x << ", " << y;
}

TEST(MRIMaskReview, AHeadwardsRowStepIsShownFlippedWithItsBadges) {
    // Coronal frames whose rows run up: drawn bottom-up, the head at the top.
    const FieldAxes axes{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 2, 0}};
    ShownSheet shown(3, test::maskVolume(test::kSlices, axes));
    ASSERT_NO_FATAL_FAILURE(shown.show());
    ASSERT_NE(shown.sheet().current(), nullptr);
    // Only the vertical order is turned over. Columns still step to the left, so R and L keep
    // their places while S comes to the top.
    EXPECT_TRUE(shown.sheet().current()->flipped);
    EXPECT_EQ(shown.sheet().sourcePane()->badges(), QStringList({"R", "L", "S", "I"}));
    EXPECT_EQ(shown.sheet().contourPane()->badges(), QStringList({"R", "L", "S", "I"}));
}

TEST(MRIMaskReview, ASliderRunEndsOnTheLastSlicesFrame) {
    // kLate is a slice in the middle of the run whose render is let go last of all, after the
    // newest frame is already on the sheet.
    constexpr int kMany = 24, kLate = 9;
    ShownSheet shown(0, test::maskVolume(kMany));
    ASSERT_NO_FATAL_FAILURE(shown.show());
    MRIMaskReview& sheet = shown.sheet();
    test::HeldRenders& renders = shown.renders();
    // One render in the middle comes back only after the run's end is shown; the end's
    // own is held until the rest have come back.
    renders.hold(kLate);
    renders.hold(kMany - 1);
    // Events are handled after every fourth step only, so some results reach the sheet during the
    // run and others pile up behind it.
    for (int value = 1; value < kMany; ++value) {
        sheet.slider()->setValue(value);
        if (value % 4 == 0) QCoreApplication::processEvents();
    }
    // The 24 renders are the one for slice 0 from showing the sheet and one for each of the 23
    // slider steps.
    ASSERT_TRUE(renders.waitForStarted(kMany));
    std::vector<int> started = renders.started();
    // Sorted because the pool may start renders in a different order from the one they were asked
    // for in.
    std::sort(started.begin(), started.end());
    std::vector<int> visited(kMany);
    std::iota(visited.begin(), visited.end(), 0);
    EXPECT_EQ(started, visited);  // one render per visited slice
    // All but the held ones are back and dropped: the sheet waits for the last slice.
    ASSERT_TRUE(QTest::qWaitFor([&] { return renders.finished() == std::size_t(kMany - 2); }, 10000));
    // A render counts as finished before its frame has reached the sheet, so the event loop runs a
    // little longer to let a wrong delivery show itself.
    QTest::qWait(50);
    EXPECT_EQ(sheet.current(), nullptr);
    EXPECT_TRUE(sheet.preparing()->isVisible());
    EXPECT_TRUE(sheet.sourcePane()->image().isNull());
    // Includes slice 0, whose render had ended long before: leaving a slice requests its stop
    // either way. Only the last slice's render is still wanted.
    for (int slice = 0; slice < kMany - 1; ++slice) EXPECT_TRUE(renders.stopped(slice)) << slice;
    EXPECT_FALSE(renders.stopped(kMany - 1));

    renders.release(kMany - 1);
    ASSERT_NO_FATAL_FAILURE(waitForSlice(sheet, kMany - 1));
    // QImage shares its pixels when copied, so this keeps the address of the shown frame for the
    // comparison below.
    const QImage last = sheet.sourcePane()->image();
    // Now the older frame comes back after the newer one, and the sheet has to judge it by what it
    // is waiting for, not by the time it arrives.
    renders.release(kLate);
    ASSERT_TRUE(QTest::qWaitFor([&] { return renders.finished() == std::size_t(kMany); }, 10000));
    QTest::qWait(50);
    ASSERT_NE(sheet.current(), nullptr);
    EXPECT_EQ(sheet.current()->slice, kMany - 1);
    // Compares addresses, not pixels: the same buffer means the picture was not replaced, even by
    // an equal one.
    EXPECT_EQ(sheet.sourcePane()->image().constBits(), last.constBits());
    EXPECT_EQ(sheet.sourcePane()->image().constBits(), sheet.current()->source->data());  // wrapped, not copied
}

TEST(MRIMaskReview, ClosingCancelsTheRunningRender) {
    ShownSheet shown(3);
    // Held before the sheet is shown, so the first render cannot finish before the close button is
    // clicked.
    shown.renders().hold(3);
    // The frame is not awaited here: with its render held, that wait could only run out.
    ASSERT_NO_FATAL_FAILURE(shown.show(false));
    ASSERT_TRUE(shown.renders().waitForStarted(1));
    EXPECT_TRUE(shown.sheet().preparing()->isVisible());
    // Checked before the click as well, so that the stop seen afterwards is known to come from
    // closing the sheet.
    EXPECT_FALSE(shown.renders().stopped(3));
    QTest::mouseClick(shown.sheet().closeButton(), Qt::LeftButton);
    EXPECT_FALSE(shown.sheet().isVisible());
    // The held render takes no notice of its stop, so it is still running here and its frame will
    // arrive at a sheet already closed.
    EXPECT_TRUE(shown.renders().stopped(3));

    // The frame that still comes back is dropped: the closed sheet stays as it was.
    shown.renders().release(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.renders().finished() == 1; }, 10000));
    QTest::qWait(50);
    EXPECT_EQ(shown.sheet().current(), nullptr);
    EXPECT_FALSE(shown.sheet().error().has_value());
    EXPECT_TRUE(shown.sheet().sourcePane()->image().isNull());
    // isVisible would be false for any child of a closed sheet. isVisibleTo asks whether the
    // notice itself is still switched on, that is, whether the sheet left its state alone.
    EXPECT_TRUE(shown.sheet().preparing()->isVisibleTo(&shown.sheet()));
}

TEST(MRIMaskReview, ARenderFailingOutsideTheCoreShowsItsOwnSentence) {
    const DICOMVolume volume = test::maskVolume();
    // Built without the shared fixture because the renderer has to throw; the empty function
    // stands where the MPR handler goes.
    MRIMaskReview sheet(volume, volume.defaultWindow, test::maskSegmentation(volume), test::kColumnLabel, 3, {},
                        nullptr,
                        [](const DICOMVolume&, const DICOMWindow&, const MRISegmentation&, std::uint8_t, int,
                           std::stop_token) -> MRIMaskSlice { throw std::runtime_error("bad_alloc in the renderer"); });
    sheet.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.error().has_value(); }, 10000));
    // The exception's own text must not reach the user; a fixed sentence takes its place, both in
    // error() and in the notice on the sheet.
    EXPECT_EQ(*sheet.error(), QStringLiteral("Не удалось построить кадр."));
    EXPECT_TRUE(sheet.unavailable()->isVisible());
    EXPECT_EQ(sheet.unavailable()->description()->text(), QStringLiteral("Не удалось построить кадр."));
    EXPECT_FALSE(sheet.mprButton()->isEnabled());
}

// The order is the point: the handler must find the sheet already closed, so that whatever it
// brings up is not blocked by a modal window.
TEST(MRIMaskReview, InMPRClosesTheSheetBeforeHandingOverTheTargetVoxelsCentre) {
    ShownSheet shown(3);
    ASSERT_NO_FATAL_FAILURE(shown.show());
    MRIMaskReview& sheet = shown.sheet();
    ASSERT_TRUE(sheet.mprButton()->isEnabled());
    QTest::mouseClick(sheet.mprButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    ASSERT_EQ(shown.handed().size(), 1u);
    // The fixture records the sheet's visibility inside the handler, so this tells the state at
    // the moment of handing over and not after the click.
    EXPECT_FALSE(shown.handed()[0].sheetVisible);
    // The label's column runs along row 1 over columns 1 … 3: its middle voxel on slice 3.
    EXPECT_EQ(shown.handed()[0].point, voxelPoint(shown.volume(), 2, 1, 3));
}

// The sheet has a real parent window here, since the question is which of the two gets the key.
TEST(MRIMaskReview, EscapeClosesOnlyTheSheetAndReturnPressesNothing) {
    QWidget window;
    window.resize(400, 300);
    int windowEscapes = 0;
    // Counts any Escape that gets past the sheet to the window below; it has to stay at zero.
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_Escape), &window), &QShortcut::activated,
                     [&] { ++windowEscapes; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const DICOMVolume volume = test::maskVolume();
    std::vector<DICOMVector> handed;
    // The sheet belongs to the window, which deletes it at the end of the test, so there is no
    // delete here.
    auto* sheet = new MRIMaskReview(
        volume, volume.defaultWindow, test::maskSegmentation(volume), test::kColumnLabel, 3,
        [&](DICOMVector point) { handed.push_back(point); }, &window);
    // open() shows the sheet modal to its window and returns at once, whereas exec() would block
    // the test in its own event loop.
    sheet->open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    // The MPR button is enabled only once the frame is there. Pressing Return on a disabled button
    // would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->mprButton()->isEnabled(); }, 10000));
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(sheet->mprButton()), static_cast<QAbstractButton*>(sheet->closeButton())}) {
        // QDialog normally turns Return into a click on its default button, so both buttons are
        // tried with the focus on them: neither may close the sheet or hand over a point.
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        EXPECT_TRUE(sheet->isVisible());
    }
    EXPECT_TRUE(handed.empty());
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
    // Escape ends the sheet as rejected, unlike the MPR button, which ends it as accepted.
    EXPECT_EQ(sheet->result(), QDialog::Rejected);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(windowEscapes, 0);
}

/// An initial slice outside the volume, the buttons towards it and away from it, and the
/// slice of the volume nearest to it.
struct OutsideCase {
    int slice;
    QAbstractButton* (*towards)(MRIMaskReview&);
    QAbstractButton* (*away)(MRIMaskReview&);
    Qt::Key awayKey;
    int after;
};

// One case just before the first slice and one just past the last. From -1 the way in is forward,
// to 0; from 8 it is back, to 7.
const OutsideCase kOutsideCases[] = {
    {-1, [](MRIMaskReview& s) -> QAbstractButton* { return s.forwardButton(); },
     [](MRIMaskReview& s) -> QAbstractButton* { return s.backButton(); }, Qt::Key_Left, 0},
    {test::kSlices, [](MRIMaskReview& s) -> QAbstractButton* { return s.backButton(); },
     [](MRIMaskReview& s) -> QAbstractButton* { return s.forwardButton(); }, Qt::Key_Right, test::kSlices - 1},
};

TEST(MRIMaskReview, AnInitialSliceOutsideTheVolumeIsReportedUntilAnotherIsChosen) {
    for (const OutsideCase& c : kOutsideCases) {
        SCOPED_TRACE(c.slice);
        ShownSheet shown(c.slice);
        ASSERT_NO_FATAL_FAILURE(shown.show());
        MRIMaskReview& sheet = shown.sheet();
        // There is no frame and no wait for one: the bad slice ends in an error, which is what
        // show() settles on here.
        EXPECT_EQ(sheet.current(), nullptr);
        EXPECT_TRUE(sheet.unavailable()->isVisible());
        EXPECT_EQ(sheet.unavailable()->title()->text(), QStringLiteral("Кадр недоступен"));
        EXPECT_EQ(sheet.unavailable()->description()->text(),
                  QStringLiteral("Проверьте выбранную метку и размеры маски."));
        // A dash takes the place of the number, so an index outside the volume is not shown as if
        // it were a slice.
        EXPECT_EQ(sheet.sliceLabel()->text(), QStringLiteral("Срез — из %1").arg(test::kSlices));
        EXPECT_FALSE(sheet.mprButton()->isEnabled());
        EXPECT_FALSE(sheet.countLabel()->isVisible());

        // The button and the key pointing away from the volume do nothing.
        EXPECT_FALSE(c.away(sheet)->isEnabled());
        EXPECT_TRUE(c.towards(sheet)->isEnabled());
        // The slice must stay exactly as given: it neither moves further out nor snaps to the
        // nearest end by itself.
        QTest::keyClick(&sheet, c.awayKey);
        EXPECT_EQ(sheet.slice(), c.slice);

        // One click leads straight into the volume, and the frame that follows must clear the
        // error along with its notice.
        QTest::mouseClick(c.towards(sheet), Qt::LeftButton);
        ASSERT_NO_FATAL_FAILURE(waitForSlice(sheet, c.after));
        EXPECT_FALSE(sheet.error().has_value());
        EXPECT_FALSE(sheet.unavailable()->isVisible());
        EXPECT_EQ(sheet.sliceLabel()->text(), QStringLiteral("Срез %1 из %2").arg(c.after + 1).arg(test::kSlices));
    }
}

TEST(MRIMaskReview, TheSliderPicksTheSliceItStandsOnOffTheVolume) {
    for (const OutsideCase& c : kOutsideCases) {
        SCOPED_TRACE(c.slice);
        ShownSheet shown(c.slice);
        ASSERT_NO_FATAL_FAILURE(shown.show());
        MRIMaskReview& sheet = shown.sheet();
        ModelSlider* slider = sheet.slider();
        // The slider cannot stand outside its range, so its value and the sheet's slice differ
        // here: it reads 0 while the slice is -1.
        ASSERT_EQ(slider->value(), c.after);  // the slider shows the nearest end

        // A drag onto the end it already stands on changes no value yet picks that slice.
        const int x = c.after == 0 ? 3 : slider->width() - 3;
        const int inwards = c.after == 0 ? 1 : -1;
        const int y = slider->height() / 2;
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(x, y));
        QTest::mouseMove(slider, QPoint(x + inwards, y));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(x - inwards, y));
        // Since the value stays the same, a sheet that listened only for value changes would keep
        // its error; the press or drag itself has to choose the slice.
        ASSERT_NO_FATAL_FAILURE(waitForSlice(sheet, c.after));
        EXPECT_EQ(slider->value(), c.after);
    }
}

}  // namespace
}  // namespace varnholt
