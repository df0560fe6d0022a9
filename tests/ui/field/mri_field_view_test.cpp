// The field screen over a workspace holding a written MR series: what it shows while the
// volume is built, when it failed and once it arrived; the header's tools, its title on a
// narrow screen, field-only mode and "Панели" (and where it leaves the focus), the ways
// back to the images and to the simulator, and full screen while it is shown.
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "field/field_companion.h"
#include "field/field_import_dialogs.h"
#include "field/field_label_check.h"
#include "field/field_presentation.h"
#include "theme/busy_notice.h"
#include "theme/content_unavailable.h"
#include "field/field_stage.h"
#include "field/field_stage_view.h"
#include "field/field_unbuilt_review.h"
#include "field/field_widget_fixture.h"
#include "field/mri_field_screen_fixture.h"
#include "field/mri_field_view.h"
#include "reconstruction/mri_segmentation.h"
#include "review/mri_mask_review.h"
#include "review/mri_review_panel.h"
#include "support/label_nifti_file.h"
#include "support/test_folder.h"
#include "theme/eliding_combo_box.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_label.h"
#include "workspace/workspace_fixture.h"

namespace varnholt::test {
namespace {

TEST_F(FieldScreen, ShowsWhatTheFieldHasComeTo) {
    workspace->setShowField(true);
    MRIFieldView& field = screen();
    EXPECT_TRUE(field.preparing()->isVisible());
    EXPECT_EQ(field.preparing()->title()->text(), QStringLiteral("Подготовка области МРТ…"));
    EXPECT_EQ(field.stage(), nullptr);

    workspace->setFieldError(QStringLiteral("Серия изменилась во время подготовки. Откройте поле снова."));
    EXPECT_TRUE(field.unavailable()->isVisible());
    EXPECT_FALSE(field.preparing()->isVisible());
    EXPECT_EQ(field.unavailable()->title()->text(), QStringLiteral("Объём не собран"));
    EXPECT_EQ(field.unavailable()->description()->text(),
              QStringLiteral("Серия изменилась во время подготовки. Откройте поле снова."));

    // A long reason wraps onto lines of its own, none cut off.
    workspace->setFieldError(QStringLiteral(
        "Для MPR нужны минимум два среза с ImagePositionPatient, ImageOrientationPatient и PixelSpacing"));
    QLabel* reason = field.unavailable()->description();
    const auto wholeHeight = [reason] { return reason->height() >= reason->heightForWidth(reason->width()); };
    const auto twoLines = [reason] { return reason->height() > 2 * reason->fontMetrics().height() - 2; };
    EXPECT_TRUE(spinUntil([&] { return wholeHeight() && twoLines(); }, 2000))
        << "height " << reason->height() << ", needs " << reason->heightForWidth(reason->width()) << ", a line "
        << reason->fontMetrics().height();

    // Opened for the review of findings, the screen shows the review beneath the reason.
    workspace->setFieldReviewRequested(true);
    EXPECT_TRUE(field.unbuiltReview()->isVisible());
    EXPECT_FALSE(field.unavailable()->isVisible());
    workspace->setFieldReviewRequested(false);
    EXPECT_TRUE(field.unavailable()->isVisible());

    workspace->closeField();
    openOnVolume();
    ASSERT_NE(field.stage(), nullptr);
    ASSERT_NE(field.stageView(), nullptr);
    EXPECT_TRUE(field.stageView()->isVisible());
    EXPECT_EQ(&field.stageView()->stage(), field.stage());
    EXPECT_TRUE(field.stage()->inputs().studyFirst);
    FieldStage* stage = field.stage();
    // A volume announced again keeps the stage it has.
    workspace->setFieldVolume(workspace->fieldVolume());
    EXPECT_EQ(field.stage(), stage);

    workspace->setFieldVolume(std::nullopt);
    EXPECT_EQ(field.stage(), nullptr);
    EXPECT_TRUE(field.preparing()->isVisible());
}

TEST_F(FieldScreen, ADroppedStageTakesItsSheetAndDialogsWithIt) {
    workspace->setShowField(true);
    MRIFieldView& field = screen();
    workspace->closeField();
    const TestFolder folder{currentTestName()};
    // Each opens one window-modal dialog over the stage and returns it.
    const std::vector<std::pair<const char*, std::function<QWidget*(FieldStage&, FieldStageView&)>>> dialogs{
        {"label check",
         [](FieldStage& stage, FieldStageView& view) -> QWidget* {
             const auto [nx, ny, nz] = stage.inputs().volume.dimensions;
             std::vector<std::uint8_t> labels(std::size_t(nx * ny * nz), 0);
             labels[0] = 3;
             stage.install(MRISegmentation::fromMask(std::move(labels), {}, stage.inputs().volume));
             stage.setReviewing(FieldReviewLabel{3, std::nullopt});
             return view.labelCheck()->sheet();
         }},
        {"file dialog",
         [](FieldStage& stage, FieldStageView& view) -> QWidget* {
             stage.presentImport();
             return view.importDialogs()->fileDialog();
         }},
        {"confirmation", [&](FieldStage& stage, FieldStageView& view) -> QWidget* {
             const DICOMVolume& volume = stage.inputs().volume;
             const auto [nx, ny, nz] = volume.dimensions;
             std::vector<std::uint8_t> labels(std::size_t(nx * ny * nz), 0);
             labels[0] = 5;
             const std::filesystem::path file = folder.path() / "labels.nii";
             if (!writeLabelNIfTI(file, volume, labels)) return nullptr;
             stage.importChosen(file);
             spinUntil([&] { return !stage.import().reading; });
             return view.importDialogs()->confirmation();
         }}};
    for (const auto& [name, open] : dialogs) {
        SCOPED_TRACE(name);
        openOnVolume();
        ASSERT_NE(field.stage(), nullptr);
        ASSERT_TRUE(spinUntil([&] { return field.stage()->prep().has_value(); }, 10000));
        QPointer<QWidget> dialog = open(*field.stage(), *field.stageView());
        ASSERT_FALSE(dialog.isNull());
        ASSERT_TRUE(dialog->isVisible());

        workspace->setFieldVolume(std::nullopt);
        EXPECT_EQ(field.stage(), nullptr);
        // The stage goes once the event loop is back; these spins run outside one, so its
        // deferred deletions are delivered as the loop would deliver them.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull());
        workspace->closeField();
    }
}

TEST_F(FieldScreen, AVolumeNotBuiltForTheReviewStillReviewsTheSeriesContours) {
    const std::string series = *workspace->pane(0)->seriesID();
    for (const double x : {0.0, 20.0}) {
        workspace->setActiveFrame(2);
        ASSERT_TRUE(workspace->addFinding({{x, 0, 4}, {x + 10, 0, 4}, {x + 10, 10, 4}, {x, 10, 4}}, series));
    }
    workspace->setShowField(true);
    workspace->setFieldReviewRequested(true);
    workspace->setFieldError(QStringLiteral("Серия изменилась во время подготовки. Откройте поле снова."));
    MRIFieldView& field = screen();
    FieldUnbuiltReview* review = field.unbuiltReview();
    ASSERT_TRUE(review->isVisible());
    EXPECT_EQ(review->title()->text(), QStringLiteral("Объём не собран"));
    EXPECT_EQ(review->title()->symbolName(), QStringLiteral("square.stack.3d.up.slash"));
    EXPECT_EQ(review->reason()->text(), QStringLiteral("Серия изменилась во время подготовки. Откройте поле снова."));
    EXPECT_EQ(review->reason()->palette().color(QPalette::WindowText), CorvasseTheme::orange());
    MRIReviewPanel* panel = review->panel();
    EXPECT_EQ(panel->items(), workspace->reviewContours());
    EXPECT_LE(panel->width(), FieldUnbuiltReview::kMaximumWidth);
    EXPECT_TRUE(panel->buttonRow()->isHidden()) << "no field to show an item in, no MPR from here";

    // Choosing the second contour selects it in the workspace's review.
    QComboBox* regions = panel->regionPicker();
    regions->setFocus();
    QTest::keyClick(regions, Qt::Key_Down);
    EXPECT_EQ(workspace->mriReview().selected(), workspace->reviewContours().at(1).id());

    // A contour deleted meanwhile leaves the list.
    workspace->removeFinding(workspace->findings().front().id);
    EXPECT_EQ(panel->items(), workspace->reviewContours());

    // A new contour is drawn on the images.
    test::press(panel->contourButton());
    EXPECT_FALSE(workspace->showField());
}

TEST_F(FieldScreen, TheStageOpensAtThePointTheViewerHeld) {
    // The stage is made the moment the volume arrives, so everything it reads must be in
    // place by then: a point set after the volume left it at the previous field's point.
    const struct {
        DICOMViewMode mode;
        DICOMVector first, second;
    } cases[] = {{DICOMViewMode::mpr, {1, 2, 4}, {2, 1, 6}}, {DICOMViewMode::volume, {2, 3, 2}, {3, 1, 8}}};
    workspace->setShowField(true);
    MRIFieldView& field = screen();
    workspace->closeField();
    for (const auto& c : cases) {
        workspace->chooseMode(c.mode);
        ASSERT_TRUE(spinUntil([&] { return workspace->volume().has_value(); }, 10000));
        for (const DICOMVector& point : {c.first, c.second}) {
            workspace->moveCrosshair(point);
            workspace->openField(false, std::nullopt, true, false, false);
            ASSERT_NE(field.stage(), nullptr);
            EXPECT_EQ(field.stage()->inputs().initial, point) << int(c.mode);
            EXPECT_TRUE(field.stage()->inputs().registerAtlas);
            workspace->closeField();
        }
    }
}

TEST_F(FieldScreen, TheHeaderOffersItsToolsAndTheWayBack) {
    workspace->setShowField(true);
    MRIFieldView& field = screen();
    FieldScreenHeader* header = field.header();
    EXPECT_EQ(
        captions(header->toolArea()->widget()),
        (QStringList{QStringLiteral("Атлас L5–S1"), QStringLiteral("Микроатлас"), QStringLiteral("Запись операции"),
                     QStringLiteral("Симулятор L5–S1"), QStringLiteral("Экран"), QStringLiteral("Только поле")}));
    EXPECT_TRUE(header->companionButton(FieldCompanion::reference)->prominent());
    EXPECT_FALSE(header->companionButton(FieldCompanion::micro)->prominent());
    EXPECT_FALSE(header->companionButton(FieldCompanion::video)->prominent());
    EXPECT_LE(header->toolArea()->width(), kFieldToolAreaWidth);
    EXPECT_TRUE(spinUntil(
        [&] { return header->toolArea()->width() == header->toolArea()->widget()->sizeHint().width(); }, 2000))
        << "every tool shows whole";
    EXPECT_EQ(header->toolArea()->maximumWidth(), kFieldToolAreaWidth);
    // The row sits at the trailing side, just before "К снимкам".
    EXPECT_LT(header->toolArea()->geometry().right(), header->backButton()->geometry().left());
    EXPECT_GT(header->toolArea()->geometry().left(), header->title()->geometry().right());
    EXPECT_EQ(header->backButton()->text(), QStringLiteral("К снимкам"));
    EXPECT_TRUE(header->fullScreenButton()->toolTip().contains(QStringLiteral("Полный экран или окно · F")));

    QStringList entries;
    for (const QAction* action : header->simulatorMenu()->actions()) entries << action->text();
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Случай по МРТ · открыть серию заново"),
                                    QStringLiteral("Готовый пример и тренировка")}));

    header->backButton()->click();
    EXPECT_FALSE(workspace->showField());
}

TEST_F(FieldScreen, EscapeClosesTheField) {
    workspace->setShowField(true);
    MRIFieldView& field = screen();
    field.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
    QTest::keyClick(&field, Qt::Key_Escape);
    // The shortcut presses "К снимкам" visibly, and the click follows.
    EXPECT_TRUE(spinUntil([&] { return !workspace->showField(); }, 2000));
}

TEST_F(FieldScreen, TheSimulatorEntriesCloseTheFieldBeforeLeaving) {
    const struct {
        int entry;
        FieldSimulatorLesson lesson;
    } cases[] = {{0, FieldSimulatorLesson::mriCase}, {1, FieldSimulatorLesson::practice}};
    MRIFieldView& field = screen();
    for (const auto& c : cases) {
        workspace->setShowField(true);
        lessons.clear();
        field.header()->simulatorMenu()->actions().at(c.entry)->trigger();
        ASSERT_EQ(lessons.size(), 1u);
        EXPECT_EQ(lessons[0].lesson, c.lesson);
        EXPECT_FALSE(lessons[0].fieldShownThen) << "the field is closed first";
    }
}

TEST_F(FieldScreen, TheTitleShortensWhereTheLongOneDoesNotFit) {
    workspace->setShowField(true);
    const struct {
        int width;
        const char* title;
    } cases[] = {{1280, "Предоперационное поле"}, {560, "Поле"}};
    for (const auto& c : cases) {
        MRIFieldView& field = screen({c.width, 600});
        EXPECT_EQ(field.header()->title()->text(), QString::fromUtf8(c.title)) << c.width;
        EXPECT_LE(field.header()->geometry().width(), c.width);
        EXPECT_LE(field.header()->backButton()->geometry().right(), c.width) << "the way back stays on screen";
    }
}

TEST_F(FieldScreen, FieldOnlyHidesTheHeaderUntilPanelsBringsItBack) {
    openOnVolume();
    MRIFieldView& field = screen();
    ASSERT_NE(field.stage(), nullptr);
    EXPECT_FALSE(field.panelsButton()->isVisible());

    field.header()->fieldOnlyButton()->click();
    EXPECT_TRUE(field.controlsHidden());
    EXPECT_FALSE(field.header()->isVisible());
    EXPECT_TRUE(field.stage()->controlsHidden());
    ASSERT_TRUE(field.panelsButton()->isVisible());
    EXPECT_EQ(field.panelsButton()->text(), QStringLiteral("Панели"));
    // At the top trailing corner of the field, 14 in from both edges.
    ASSERT_TRUE(spinUntil([&] { return field.stageView()->height() > 700; }, 2000));
    const QRect panels = field.panelsButton()->geometry();
    EXPECT_EQ(field.panelsButton()->parentWidget()->width() - panels.right() - 1, 14);
    EXPECT_EQ(panels.top(), 14);
    EXPECT_EQ(field.panelsButton()->mapTo(&field, QPoint(0, 0)).y(), 14) << "the header is gone";

    field.panelsButton()->click();
    EXPECT_FALSE(field.controlsHidden());
    EXPECT_TRUE(field.header()->isVisible());
    EXPECT_FALSE(field.stage()->controlsHidden());
    EXPECT_FALSE(field.panelsButton()->isVisible());
}

TEST_F(FieldScreen, PanelsPassesItsFocusWhereASpaceKeepsTheField) {
    openOnVolume();
    MRIFieldView& field = screen();
    field.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
    // Without a companion the focus goes to "Только поле"; with the micro-atlas, which
    // takes that button away, to the atlas's own.
    for (const std::optional<FieldCompanion> companion : {std::optional<FieldCompanion>(), {FieldCompanion::micro}}) {
        SCOPED_TRACE(companion ? "micro-atlas" : "field");
        if (companion) field.chooseCompanion(*companion);
        field.setControlsHidden(true);
        field.panelsButton()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(field.panelsButton()->hasFocus());
        QTest::keyClick(field.panelsButton(), Qt::Key_Space);
        ASSERT_FALSE(field.controlsHidden());
        EXPECT_EQ(QApplication::focusWidget(),
                  companion ? field.header()->companionButton(*companion) : field.header()->fieldOnlyButton());
        EXPECT_NE(QApplication::focusWidget(), field.header()->backButton());
        EXPECT_TRUE(workspace->showField());
    }
}

TEST_F(FieldScreen, KeepsItsWindowInFullScreenWhileShown) {
    const struct {
        const char* name;
        bool fullBefore;
    } cases[] = {{"a window", false}, {"a window already in full screen", true}};
    for (const auto& c : cases) {
        QWidget window;
        window.resize(900, 600);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        if (c.fullBefore) window.setWindowState(window.windowState() | Qt::WindowFullScreen);
        workspace->setShowField(true);
        auto* field = new MRIFieldView(workspace.get(), {}, std::nullopt, companionViews, &window);
        field->show();
        EXPECT_TRUE(spinUntil([&] { return window.windowState().testFlag(Qt::WindowFullScreen); }, 2000)) << c.name;
        EXPECT_EQ(field->presentation().didRequest(), !c.fullBefore) << c.name;
        // The protocol lives on until its retry has run (if one is due), which must not
        // toggle the window again.
        const std::weak_ptr<const FieldPresentation> presentation = field->presentation().weak_from_this();
        delete field;
        EXPECT_TRUE(
            spinUntil([&] { return window.windowState().testFlag(Qt::WindowFullScreen) == c.fullBefore; }, 2500))
            << c.name;
        ASSERT_TRUE(
            spinUntil([&] { return presentation.expired(); }, int(2 * FieldPresentation::kRestoreRetry.count())))
            << c.name;
        EXPECT_EQ(window.windowState().testFlag(Qt::WindowFullScreen), c.fullBefore) << c.name;
    }
}

}  // namespace
}  // namespace varnholt::test
