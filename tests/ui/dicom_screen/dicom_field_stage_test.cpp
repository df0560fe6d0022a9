// The 3D field as a doctor reaches it from the DICOM screen: on the teaching study
// "Поле" opens the atlas scope with its ten parts, "МРТ" shows the mask's labels, "Срез"
// cuts at the section, and "К снимкам" returns to the images; on an MR series that is not
// the teaching study, F3 opens the study first with the signal surface and the sagittal
// section.
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "dicom_screen/dicom_toolbar_tile.h"
#include "field/field_stage.h"
#include "field/field_stage_view.h"
#include "field/field_toolbar.h"
#include "field/mri_field_view.h"
#include "lesson_screen.h"
#include "support/lumbar_like_series.h"
#include "support/test_folder.h"
#include "theme/corvasse_button.h"
#include "workspace/dicom_workspace_test_seam.h"

namespace varnholt {
namespace {

using test::LessonScreen;
using test::spinUntil;

MRIFieldView* fieldOf(LessonScreen& screen) { return qobject_cast<MRIFieldView*>(screen.browser().fieldScreen()); }

/// Waits until the field's stage exists and shows the render of its current settings.
FieldStage* shownStage(LessonScreen& screen) {
    MRIFieldView* field = fieldOf(screen);
    if (!field) return nullptr;
    const bool shown = spinUntil(
        [&] { return field->stage() && field->stage()->drawnEnabled() && !field->stage()->display().error; }, 120000);
    EXPECT_TRUE(shown) << (field->stage() && field->stage()->display().error
                               ? field->stage()->display().error->toStdString()
                               : screen.workspace().fieldError().value_or(QString()).toStdString());
    return shown ? field->stage() : nullptr;
}

bool showsAll(const FieldStage& stage, const std::set<FieldLayer>& layers) {
    const std::set<FieldLayer>& parts = stage.display().visibleParts;
    return std::includes(parts.begin(), parts.end(), layers.begin(), layers.end());
}

TEST(DICOMFieldStage, TheTeachingStudyFromPoleThroughItsScopesBackToTheImages) {
    LessonScreen screen(LabSection::patients, {1400, 900});
    ASSERT_TRUE(screen.showLesson());
    DICOMToolbarTile* pole = test::titled<DICOMToolbarTile>(*screen.browser().toolbar(), QStringLiteral("Поле"));
    ASSERT_NE(pole, nullptr);
    pole->click();
    EXPECT_FALSE(screen.workspace().fieldStudyFirst());
    FieldStage* stage = shownStage(screen);
    ASSERT_NE(stage, nullptr);
    EXPECT_TRUE(stage->inputs().isMRI);
    EXPECT_EQ(stage->settings().scope, FieldMode::atlas);
    EXPECT_TRUE(showsAll(*stage, FieldLayer::anatomicSet()));

    FieldStageView& view = *fieldOf(screen)->stageView();
    EXPECT_TRUE(view.isVisible());
    view.toolbar()->modeButton(FieldMode::study)->click();
    ASSERT_EQ(shownStage(screen), stage);
    EXPECT_EQ(stage->settings().scope, FieldMode::study);
    EXPECT_TRUE(
        showsAll(*stage, {FieldLayer::mask(1), FieldLayer::mask(2), FieldLayer::mask(201), FieldLayer::mask(202)}));

    view.toolbar()->actionButton(FieldAction::cut)->click();
    ASSERT_EQ(shownStage(screen), stage);
    EXPECT_TRUE(stage->settings().cut);
    EXPECT_TRUE(stage->settings().slice);

    fieldOf(screen)->header()->backButton()->click();
    EXPECT_FALSE(screen.workspace().showField());
    EXPECT_EQ(screen.browser().fieldScreen(), nullptr);
    EXPECT_TRUE(screen.allPanelsDrawn()) << "the images are back";
}

TEST(DICOMFieldStage, F3OnAnotherMRSeriesOpensTheStudyWithItsSignalAndTheSagittalSection) {
    LessonScreen screen(LabSection::patients, {1400, 900});
    screen.workspace().setHasOpened(true);  // no teaching study
    TestFolder folder{"field-f3"};
    std::vector<DICOMDocumentRef> documents;
    for (const std::filesystem::path& path : writeLumbarLikeSeries(folder))
        documents.push_back(std::make_shared<const DICOMDocument>(DICOMDocument::read(path)));
    const std::vector<DICOMSeries> series = DICOMSeries::group(documents);
    ASSERT_EQ(series.size(), 1u);
    DICOMWorkspaceTestSeam::setSeries(screen.workspace(), series);
    screen.workspace().selectForPanel(series[0].id, std::nullopt, std::nullopt);
    screen.show();
    screen.browser().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen.browser()));
    ASSERT_TRUE(screen.allPanelsDrawn());

    QTest::keyClick(screen.browser().panels(), Qt::Key_F3);
    ASSERT_TRUE(screen.workspace().fieldStudyFirst());
    FieldStage* stage = shownStage(screen);
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->settings().scope, FieldMode::study);
    EXPECT_TRUE(showsAll(*stage, {FieldLayer::signal()}));
    EXPECT_EQ(stage->settings().plane, DICOMPlane::sagittal);
    EXPECT_TRUE(stage->settings().slice);
}

}  // namespace
}  // namespace varnholt
