#pragma once
// A field stage over a small bright ball, with a render wait the test steps by hand and,
// where a test needs one, a preparation of its own: one that gives the ball a labelled
// mask, or one that fails.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/reconstruction/field_volumes.h"
#include "field/field_stage.h"
#include "field/field_stage_edit.h"
#include "spin_until.h"

namespace varnholt::test {

using namespace std::chrono_literals;

/// The render wait of a test: it fires only when the test lets enough time pass.
class SteppedDebounce final : public FieldDebounce {
public:
    void start(std::chrono::milliseconds delay, std::function<void()> fire) override {
        ++starts;
        remaining_ = delay;
        pending_ = std::move(fire);
    }
    void stop() override { pending_ = nullptr; }

    /// Lets `elapsed` pass on the wait's clock; the pending call runs once its delay is over.
    void pass(std::chrono::milliseconds elapsed) {
        if (!pending_) return;
        remaining_ -= elapsed;
        if (remaining_ > 0ms) return;
        auto fire = std::exchange(pending_, nullptr);
        ++fires;
        fire();
    }
    bool waiting() const { return static_cast<bool>(pending_); }

    int starts = 0;
    int fires = 0;

private:
    std::chrono::milliseconds remaining_{0};
    std::function<void()> pending_;
};

/// The ball: 24³ voxels of 1 mm about (12, 12, 12), 100 at its centre.
inline const DICOMVector kBallCenter{12, 12, 12};

inline const DICOMVolume& ballField() {
    static const DICOMVolume volume = ballVolume(24, kBallCenter);
    return volume;
}

/// The names the labelled preparation gives its two labels.
inline const char* const kDiscName = "Межпозвонковый диск № 1 снизу";
inline const char* const kVertebraName = "Позвонок № 1 снизу";

/// The core's preparation plus a mask as the teaching study's: disc 201 within 4 mm of the
/// ball's centre, vertebra 1 in the slab 8…10 mm below it, background elsewhere.
inline FieldPreparationStep labelledPreparation() {
    return [](const DICOMVolume& volume, const DICOMVector& point, const FieldResources& resources,
              std::stop_token stop) {
        FieldPreparation preparation = prepareField(volume, point, resources, stop);
        std::vector<std::uint8_t> labels = ballMask(volume, kBallCenter, 4, 201);
        const auto [nx, ny, nz] = volume.dimensions;
        for (int z = 0; z < nz; ++z)
            for (int y = 0; y < ny; ++y)
                for (int x = 0; x < nx; ++x)
                    if (z >= 2 && z <= 4) labels[static_cast<std::size_t>(x + nx * (y + ny * z))] = 1;
        preparation.mask = MRISegmentation::fromMask(std::move(labels), {{201, kDiscName}, {1, kVertebraName}}, volume);
        preparation.target = preparation.mask->stats.at(201).center;
        return preparation;
    };
}

inline FieldPreparationStep failingPreparation() {
    return [](const DICOMVolume&, const DICOMVector&, const FieldResources&, std::stop_token) -> FieldPreparation {
        throw std::bad_alloc();
    };
}

/// A triangle in the axial plane z = centre.z whose farthest corner lies `reach` mm from
/// its (given) centre; not triangulated, so the scene cannot draw it.
inline MRIFinding triangleFinding(const DICOMVector& center, double reach) {
    MRIFinding finding;
    finding.seriesID = "series";
    finding.center = center;
    finding.points = {center + DICOMVector(reach, 0, 0), center + DICOMVector(0, reach / 2, 0),
                      center + DICOMVector(-reach / 2, -reach / 2, 0)};
    return finding;
}

/// The same triangle as the doctor's drawing makes it: triangulated, centred on its centroid.
inline MRIFinding drawnFinding(const DICOMVector& center, double reach) {
    return MRIFinding::build("series", triangleFinding(center, reach).points);
}

/// A stack of one contour about `center` with the given radius.
inline MRIContourStack stackOf(const DICOMVector& center, double radiusMM) {
    MRIContourStack stack;
    stack.contours = {triangleFinding(center, 3)};
    stack.center = center;
    stack.radiusMM = radiusMM;
    return stack;
}

/// The bundle the build lays out beside the tests (the atlas, the teaching study).
inline ResourceBundle testBundle() { return ResourceBundle(QString::fromUtf8(VARNHOLT_BUNDLE_DIR)); }

/// Quaternions agree to 1e-6 in every component.
inline void expectNear(const FieldQuaternion& actual, const FieldQuaternion& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6);
    EXPECT_NEAR(actual.y, expected.y, 1e-6);
    EXPECT_NEAR(actual.z, expected.z, 1e-6);
    EXPECT_NEAR(actual.w, expected.w, 1e-6);
}

/// A stage with the test's render wait, and the steps a test takes with it.
class FieldStageHarness {
public:
    /// The inputs of a field opened on the ball's centre.
    static FieldStageInputs ballInputs() {
        FieldStageInputs inputs;
        inputs.volume = ballField();
        inputs.initial = kBallCenter;
        inputs.window = DICOMWindow{50, 100};
        inputs.isMRI = true;
        return inputs;
    }

    /// A stage on `inputs` with this harness's wait, not yet started.
    void make(FieldStageInputs inputs = ballInputs()) {
        inputs.debounce = debounce;
        stage = std::make_unique<FieldStage>(std::move(inputs));
    }
    /// Starts the stage and waits until its preparation ended; true when it succeeded.
    bool prepared() {
        stage->start();
        return spinUntil([&] { return stage->prep().has_value() || stage->display().error.has_value(); }) &&
               stage->prep().has_value();
    }
    /// Lets the render wait run out and waits until the scene holds the current request.
    bool rendered() {
        debounce->pass(FieldStage::kRenderDelay);
        return spinUntil([&] { return stage->drawnEnabled(); });
    }
    /// Lets the render wait run out and waits for the render's error.
    bool renderFailed() {
        debounce->pass(FieldStage::kRenderDelay);
        return spinUntil([&] { return stage->display().error.has_value(); });
    }
    /// Stores settings changed by `change` and waits for their render.
    bool renderWith(const std::function<void(FieldSettings&)>& change) {
        editSettings(*stage, change);
        return rendered();
    }
    /// Waits until every reply to what the stage has asked of its source so far has
    /// arrived (and been used or dropped): the source reports in the order it was asked.
    bool drained() {
        bool reported = false;
        stage->source().drain(stage.get(), [&] { reported = true; });
        return spinUntil([&] { return reported; });
    }

    std::shared_ptr<SteppedDebounce> debounce = std::make_shared<SteppedDebounce>();
    std::unique_ptr<FieldStage> stage;
};

class FieldStageTest : public testing::Test, protected FieldStageHarness {
protected:
    /// Makes and starts a stage on `inputs` and waits for its preparation.
    void open(FieldStageInputs inputs = ballInputs()) {
        make(std::move(inputs));
        ASSERT_TRUE(prepared());
    }
    /// The inputs of a field that opens in the study.
    static FieldStageInputs studyInputs() {
        FieldStageInputs inputs = ballInputs();
        inputs.studyFirst = true;
        return inputs;
    }
};

}  // namespace varnholt::test
