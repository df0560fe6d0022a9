#pragma once
// A field stage on a small bright ball (1 mm voxels round a centre off the origin) with the
// build's bundle for its atlas parts, a render wait that the test fires by hand, and the
// Russian locale the field's numbers are written in; with helpers to let it prepare and
// to let it render its current request.
#include <QLocale>

#include <functional>
#include <memory>
#include <utility>

#include "core/reconstruction/field_volumes.h"
#include "field/field_stage.h"
#include "field/field_stage_edit.h"
#include "platform/resource_bundle.h"
#include "spin_until.h"

namespace varnholt::test {

/// The render wait, ended by hand.
class ManualDebounce final : public FieldDebounce {
public:
    void start(std::chrono::milliseconds, std::function<void()> fire) override { fire_ = std::move(fire); }
    void stop() override { fire_ = nullptr; }
    bool pending() const { return bool(fire_); }
    void fire() {
        if (auto fire = std::exchange(fire_, nullptr)) fire();
    }

private:
    std::function<void()> fire_;
};

/// The centre of the ball, patient mm: written "12,5 / 3,5 / 40,0" in Russian.
inline const DICOMVector kBallCentre{12.5, 3.5, 40};
inline constexpr int kBallVoxels = 40;

inline DICOMVolume ballStudy() {
    const double half = (kBallVoxels - 1) / 2.0;
    DICOMVolume volume = ballVolume(kBallVoxels, kBallCentre, FieldAxes{kBallCentre - DICOMVector{half, half, half}});
    volume.units = "у.е.";
    return volume;
}

struct FieldViewStageOptions {
    bool studyFirst = true;
    DICOMVolume volume = ballStudy();
    std::function<void(DICOMVector)> returnToMPR;
};

class FieldViewStage {
public:
    FieldViewStage() : FieldViewStage(FieldViewStageOptions{}) {}
    explicit FieldViewStage(FieldViewStageOptions options) : previousLocale_(QLocale()) {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        FieldStageInputs inputs;
        inputs.volume = std::move(options.volume);
        inputs.initial = kBallCentre;
        inputs.window = DICOMWindow{50, 100};
        inputs.studyFirst = options.studyFirst;
        inputs.isMRI = true;
        inputs.returnToMPR = std::move(options.returnToMPR);
        inputs.resources = ResourceBundle(QStringLiteral(VARNHOLT_BUNDLE_DIR));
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
    ManualDebounce& debounce() { return *debounce_; }

    /// Starts the stage and waits for its preparation (the opening focus applied).
    bool prepare() {
        stage_->start();
        return spinUntil([&] { return stage_->prep().has_value() || stage_->display().error.has_value(); }) &&
               stage_->prep().has_value();
    }
    /// Ends the render wait and waits until the scene shows the current settings.
    bool render() {
        return spinUntil([&] {
            debounce_->fire();
            return stage_->display().displayed == stage_->settings() && !debounce_->pending();
        });
    }
    /// Prepares and renders the opening request.
    bool open() { return prepare() && render(); }

private:
    QLocale previousLocale_;
    std::shared_ptr<ManualDebounce> debounce_ = std::make_shared<ManualDebounce>();
    std::unique_ptr<FieldStage> stage_;
};

}  // namespace varnholt::test
