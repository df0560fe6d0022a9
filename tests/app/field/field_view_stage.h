#pragma once
// The stage the tests of the field's widgets look at: the stage tests' ball (24³ voxels of
// 1 mm, 100 at its centre, written "12,0 / 12,0 / 12,0" in Russian) with a unit, the
// build's bundle for its atlas parts, the stage tests' stepped render wait and the Russian
// locale the field's numbers are written in; with helpers to let it prepare and to let it
// render its current request.
#include <QLocale>

#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "field/field_stage.h"
#include "field/field_stage_edit.h"
#include "field/field_stage_fixture.h"
#include "spin_until.h"

namespace varnholt::test {

inline DICOMVolume ballStudy() {
    DICOMVolume volume = ballField();
    volume.units = "у.е.";
    return volume;
}

struct FieldViewStageOptions {
    DICOMVolume volume = ballStudy();
    std::function<void(DICOMVector)> returnToMPR;
    /// Null: the core's own (the ball then has no mask).
    FieldPreparationStep preparation;
    /// Marked on the series; three or more are paired with the atlas while preparing.
    std::map<AtlasLandmark, DICOMVector> landmarks;
    bool registerAtlas = false;
};

class FieldViewStage {
public:
    FieldViewStage() : FieldViewStage(FieldViewStageOptions{}) {}
    explicit FieldViewStage(FieldViewStageOptions options) : previousLocale_(QLocale()) {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        FieldStageInputs inputs;
        inputs.volume = std::move(options.volume);
        inputs.initial = kBallCenter;
        inputs.window = DICOMWindow{50, 100};
        inputs.studyFirst = true;
        inputs.isMRI = true;
        inputs.returnToMPR = std::move(options.returnToMPR);
        inputs.preparation = std::move(options.preparation);
        inputs.landmarks = std::move(options.landmarks);
        inputs.registerAtlas = options.registerAtlas;
        inputs.resources = testBundle();
        inputs.debounce = debounce_;
        stage_ = std::make_unique<FieldStage>(std::move(inputs));
    }
    ~FieldViewStage() {
        stage_.reset();
        QLocale::setDefault(previousLocale_);
    }
    FieldViewStage(const FieldViewStage&) = delete;
    FieldViewStage& operator=(const FieldViewStage&) = delete;

    FieldStage& stage() { return *stage_; }
    SteppedDebounce& debounce() { return *debounce_; }

    /// Starts the stage and waits for its preparation (the opening focus applied).
    bool prepare() {
        stage_->start();
        return spinUntil([&] { return stage_->prep().has_value() || stage_->display().error.has_value(); }) &&
               stage_->prep().has_value();
    }
    /// Lets the render wait run out and waits until the scene shows the current settings.
    bool render() {
        debounce_->pass(FieldStage::kRenderDelay);
        return spinUntil([&] { return stage_->drawnEnabled(); });
    }
    /// Lets the render wait run out and waits for the render's error.
    bool renderFails() {
        debounce_->pass(FieldStage::kRenderDelay);
        return spinUntil([&] { return stage_->display().error.has_value(); });
    }
    /// Prepares and renders the opening request.
    bool open() { return prepare() && render(); }

private:
    QLocale previousLocale_;
    std::shared_ptr<SteppedDebounce> debounce_ = std::make_shared<SteppedDebounce>();
    std::unique_ptr<FieldStage> stage_;
};

}  // namespace varnholt::test
