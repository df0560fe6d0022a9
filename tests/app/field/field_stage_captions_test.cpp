// The texts the stage derives: the line on what is reconstructed, the bottom bar's hint,
// the label under the probe tip and the lengths and coordinates in the user's locale.
#include <QLocale>
#include <vector>

#include "field_stage_fixture.h"
#include "support/russian_locale.h"

namespace varnholt::test {
namespace {

using FieldStageCaptions = FieldStageTest;

TEST_F(FieldStageCaptions, TheReconstructionLineNamesWhatTheRequestBuilds) {
    struct Case {
        const char* name;
        std::set<FieldLayer> visible;
        bool imported, native, finding;
        QString caption;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, false, true, false, "МРТ"},
        {"the signal", {FieldLayer::signal()}, false, true, false, "МРТ · сигнал без классификации"},
        {"the teaching mask by voxels",
         {FieldLayer::mask(201), FieldLayer::mask(1)},
         false,
         true,
         false,
         "МРТ · SPIDER 29 · по вокселям"},
        {"an imported mask, smoothed",
         {FieldLayer::mask(3)},
         true,
         false,
         false,
         "МРТ · внешняя разметка .nii · сглажено"},
        {"everything, in its order",
         {FieldLayer::bridge(), FieldLayer::outlines(), FieldLayer::signal(), FieldLayer::mask(2),
          FieldLayer::atlas("psoas")},
         false,
         true,
         true,
         "МРТ · сигнал без классификации · SPIDER 29 · по вокселям · контуры врача · между срезами — интерполяция · "
         "контур на одном срезе"},
        {"a finding without layers", {}, false, true, true, "МРТ · контур на одном срезе"},
    };
    make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldSettings settings;
        settings.visible = c.visible;
        if (c.imported) settings.maskRevision = UUID::random();
        settings.nativeMask = c.native;
        if (c.finding) settings.finding = triangleFinding(kBallCenter, 4);
        stage->setSettings(settings);
        EXPECT_EQ(stage->reconstructionCaption(), c.caption);
    }
}

TEST_F(FieldStageCaptions, TheHintFollowsTheAction) {
    struct Case {
        FieldAction action;
        QString status;
    };
    const std::vector<Case> cases = {
        {FieldAction::rotate, "Вращайте перетаскиванием. Меняйте масштаб колесом или жестом."},
        {FieldAction::probe, "Перетаскивайте инструмент. Глубина меняется ползунком."},
        {FieldAction::cut, "Двигайте вверх или вниз для перемещения среза."},
    };
    make();
    for (const Case& c : cases) {
        stage->chooseAction(c.action);
        EXPECT_EQ(stage->status(), c.status);
    }
}

TEST_F(FieldStageCaptions, TheTipNamesTheMaskLabelItIsIn) {
    struct Case {
        const char* name;
        FieldVector cursor;
        std::optional<QString> label;
    };
    // The ball's disc lies within 4 mm of the centre, the vertebra 8 … 10 mm below it; field
    // −x is patient +x, field y patient z, and the tip takes the nearest voxel's label.
    const std::vector<Case> cases = {
        {"in the disc", {}, QString::fromUtf8(kDiscName)},
        {"in the vertebra", {0, -9, 0}, QString::fromUtf8(kVertebraName)},
        {"on the background", {6, 0, 0}, std::nullopt},
        {"outside the volume", {-20, 0, 0}, std::nullopt},
        {"0.4 mm past the disc's last voxel: still that voxel", {-4.4f, 0, 0}, QString::fromUtf8(kDiscName)},
        {"0.6 mm past the disc's last voxel: the next one", {-4.6f, 0, 0}, std::nullopt},
        {"0.4 mm below the vertebra's lowest voxel: still that voxel",
         {0, -10.4f, 0},
         QString::fromUtf8(kVertebraName)},
        {"half a voxel above the vertebra: rounded away from zero", {0, -7.5f, 0}, std::nullopt},
    };
    FieldStageInputs masked = ballInputs();
    masked.preparation = labelledPreparation();
    open(masked);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldViewState view = stage->view();
        view.cursor = c.cursor;
        stage->setView(view);
        EXPECT_EQ(stage->tipLabel(), c.label);
    }
    open();  // a volume without a mask
    EXPECT_FALSE(stage->tipLabel());
}

TEST(FieldStageNumbers, LengthsAndCoordinatesUseTheLocaleWithOneFractionDigit) {
    const RussianLocale russian;
    const QString group = QLocale().groupSeparator();
    EXPECT_EQ(FieldStage::mm(0), QStringLiteral("0,0 мм"));
    EXPECT_EQ(FieldStage::mm(-12.34), QStringLiteral("-12,3 мм"));
    EXPECT_EQ(FieldStage::mm(1234.56), QStringLiteral("1") + group + QStringLiteral("234,6 мм"));
    EXPECT_EQ(FieldStage::coordinates({1.26, -3, 40.04}), QStringLiteral("1,3 / -3,0 / 40,0"));
}

}  // namespace
}  // namespace varnholt::test
