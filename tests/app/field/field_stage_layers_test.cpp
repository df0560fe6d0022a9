// The layer list's rules on the stage: a row's toggle with the limit of eight mask labels
// (atlas parts and the signal never count, a label shown becomes the selection and clears
// the warning, hiding never does), one stored request per toggle, and the note of a layer
// the shown render of the current request left empty.
#include <QSignalSpy>

#include <vector>

#include "field_stage_fixture.h"

namespace varnholt::test {
namespace {

const QString kLimitWarning = QStringLiteral("Одновременно доступны до восьми меток. Скройте одну из видимых.");

/// Eight mask labels 1 … 8 and the signal.
std::set<FieldLayer> eightLabels() {
    std::set<FieldLayer> layers{FieldLayer::signal()};
    for (std::uint8_t label = 1; label <= 8; ++label) layers.insert(FieldLayer::mask(label));
    return layers;
}

using FieldStageLayers = FieldStageTest;

TEST_F(FieldStageLayers, TheNinthMaskLabelIsRefusedUntilOneIsHidden) {
    make();
    editSettings(*stage, [](FieldSettings& s) { s.visible = eightLabels(); });
    QSignalSpy settingsChanges(stage.get(), &FieldStage::settingsChanged);

    stage->toggleLayer(FieldLayer::mask(9));
    EXPECT_EQ(stage->settings().visible, eightLabels());
    EXPECT_EQ(stage->notices().importWarning, kLimitWarning);
    EXPECT_EQ(stage->selectedLabel(), 201);
    EXPECT_EQ(settingsChanges.count(), 0);

    // Hiding a label leaves the warning; the ninth then goes in, is selected and clears it.
    stage->toggleLayer(FieldLayer::mask(3));
    EXPECT_FALSE(stage->settings().visible.contains(FieldLayer::mask(3)));
    EXPECT_EQ(stage->notices().importWarning, kLimitWarning);
    stage->toggleLayer(FieldLayer::mask(9));
    EXPECT_TRUE(stage->settings().visible.contains(FieldLayer::mask(9)));
    EXPECT_EQ(stage->notices().importWarning, std::nullopt);
    EXPECT_EQ(stage->selectedLabel(), 9);
    EXPECT_EQ(settingsChanges.count(), 2);  // one stored request per toggle
}

TEST_F(FieldStageLayers, AtlasPartsAndTheSignalNeverCountAgainstTheLimit) {
    make();
    std::set<FieldLayer> visible = eightLabels();
    visible.erase(FieldLayer::signal());
    editSettings(*stage, [&](FieldSettings& s) { s.visible = visible; });
    stage->toggleLayer(FieldLayer::mask(9));  // refused: the warning is up
    for (const FieldLayer& layer : {FieldLayer::signal(), FieldLayer::atlas("FJ3217"), FieldLayer::bridge()}) {
        SCOPED_TRACE(layer.name());
        stage->toggleLayer(layer);
        EXPECT_TRUE(stage->settings().visible.contains(layer));
        // Neither the selection nor the warning is theirs to touch.
        EXPECT_EQ(stage->selectedLabel(), 201);
        EXPECT_EQ(stage->notices().importWarning, kLimitWarning);
    }
    // Still eight labels: the ninth is still refused.
    stage->toggleLayer(FieldLayer::mask(9));
    EXPECT_FALSE(stage->settings().visible.contains(FieldLayer::mask(9)));
}

TEST_F(FieldStageLayers, ALabelShownIsSelectedWithItsRequestInOneStep) {
    make();
    stage->toggleLayer(FieldLayer::atlas("FJ3217"));  // shown: hidden now
    std::vector<int> selectedAtEachRequest;
    QObject::connect(stage.get(), &FieldStage::settingsChanged, stage.get(),
                     [&] { selectedAtEachRequest.push_back(stage->selectedLabel()); });
    QSignalSpy selections(stage.get(), &FieldStage::selectedLabelChanged);

    stage->toggleLayer(FieldLayer::mask(7));
    EXPECT_EQ(selectedAtEachRequest, std::vector<int>{7});
    EXPECT_EQ(selections.count(), 1);
    stage->toggleLayer(FieldLayer::mask(7));  // hidden: the selection stays
    EXPECT_EQ(stage->selectedLabel(), 7);
    EXPECT_EQ(selections.count(), 1);
}

TEST_F(FieldStageLayers, AnEmptyLayerIsMissingOnlyWhileTheShownRenderIsOfTheCurrentRequest) {
    FieldStageInputs inputs = studyInputs();
    inputs.preparation = labelledPreparation();
    open(inputs);
    const FieldLayer absent = FieldLayer::mask(7);  // no voxel of the mask has it
    EXPECT_FALSE(stage->layerMissing(absent));      // nothing shown yet

    ASSERT_TRUE(renderWith([&](FieldSettings& s) { s.visible = {FieldLayer::mask(201), absent}; }));
    EXPECT_TRUE(stage->layerMissing(absent));
    EXPECT_FALSE(stage->layerMissing(FieldLayer::mask(201)));
    EXPECT_FALSE(stage->layerMissing(FieldLayer::mask(1)));  // not switched on

    // Any other field of the request changed: no note until that request is shown.
    editSettings(*stage, [](FieldSettings& s) { s.level += 1; });
    EXPECT_FALSE(stage->layerMissing(absent));
    ASSERT_TRUE(rendered());
    EXPECT_TRUE(stage->layerMissing(absent));
}

}  // namespace
}  // namespace varnholt::test
