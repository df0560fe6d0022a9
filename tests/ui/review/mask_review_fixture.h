#pragma once
// What the label check's tests share: a small volume with a label 7 column through four
// slices, renders that the test holds back and lets go in the order it wants, and a sheet
// shown and waiting for its first render.
#include <QTest>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <vector>

#include "core/reconstruction/field_volumes.h"
#include "reconstruction/mri_mask_slice.h"
#include "reconstruction/mri_segmentation.h"
#include "review/mri_mask_review.h"

namespace varnholt::test {

/// 6 columns × 5 rows × 8 slices; steps of 0.8 mm to the left, 1 mm back, 3 mm up.
inline constexpr int kColumns = 6, kRows = 5, kSlices = 8;
/// Label 7 covers columns 1 … 3 of row 1 on slices 2 … 5; label 3 the voxel (4, 3) of
/// slices 0 and 1.
inline constexpr std::uint8_t kColumnLabel = 7, kDiscLabel = 3;
inline constexpr int kColumnFirst = 2, kColumnLast = 5;
inline const char* const kDiscName = "Диск L4–L5";

inline FieldAxes maskAxes() { return {{-10, 20, 30}, {0.8, 0, 0}, {0, 1, 0}, {0, 0, 3}}; }

/// A volume whose every voxel of a slice has its own value, so grey levels tell voxels apart.
inline DICOMVolume maskVolume(int slices = kSlices, FieldAxes axes = maskAxes()) {
    DICOMVolume volume = fieldVolume(
        kColumns, kRows, slices, [](int x, int y, int z) { return static_cast<float>(x * 7 + y * 43 + z); }, axes);
    volume.defaultWindow = {120, 240};
    return volume;
}

inline std::vector<std::uint8_t> maskLabels(int slices = kSlices) {
    std::vector<std::uint8_t> labels(static_cast<std::size_t>(kColumns * kRows * slices), 0);
    const auto at = [](int x, int y, int z) { return static_cast<std::size_t>(x + kColumns * (y + kRows * z)); };
    for (int z = kColumnFirst; z <= kColumnLast && z < slices; ++z)
        for (int x = 1; x <= 3; ++x) labels[at(x, 1, z)] = kColumnLabel;
    for (int z = 0; z < 2; ++z) labels[at(4, 3, z)] = kDiscLabel;
    return labels;
}

/// The mask with the disc named and label 7 left without a name of the mask's own.
inline MRISegmentation maskSegmentation(const DICOMVolume& volume) {
    MRISegmentation segmentation =
        MRISegmentation::fromMask(maskLabels(volume.dimensions[2]), {{kDiscLabel, kDiscName}}, volume);
    segmentation.labels.erase(kColumnLabel);
    return segmentation;
}

/// Renders the test decides about: a held slice's render waits, whatever its stop says,
/// until the test lets it go, then renders as the core does. Every other slice renders at
/// once. At its end the object lets every render go and waits for those that started;
/// one still queued on the pool then finds the shared state alive.
class HeldRenders {
public:
    HeldRenders() = default;
    HeldRenders(const HeldRenders&) = delete;
    HeldRenders& operator=(const HeldRenders&) = delete;
    ~HeldRenders() {
        std::unique_lock lock(state_->mutex);
        state_->held.clear();
        state_->changed.notify_all();
        state_->changed.wait(lock, [this] { return state_->finished == state_->started.size(); });
    }

    MRIMaskReview::Renderer renderer() {
        return
            [state = state_](const DICOMVolume& volume, const DICOMWindow& window, const MRISegmentation& segmentation,
                             std::uint8_t label, int slice, std::stop_token stop) {
                {
                    std::unique_lock lock(state->mutex);
                    state->started.push_back({slice, stop});
                    state->changed.wait(lock, [&] { return !state->held.contains(slice); });
                }
                struct Finish {
                    State& state;
                    ~Finish() {
                        const std::lock_guard lock(state.mutex);
                        ++state.finished;
                        state.changed.notify_all();
                    }
                } finish{*state};
                // A stopped render still returns its frame: a result that comes late.
                return MRIMaskSlice::render(volume, window, segmentation, label, slice);
            };
    }

    void hold(int slice) {
        const std::lock_guard lock(state_->mutex);
        state_->held.insert(slice);
    }
    void release(int slice) {
        const std::lock_guard lock(state_->mutex);
        state_->held.erase(slice);
        state_->changed.notify_all();
    }

    /// The slices of the renders started so far, in the order they started (renders
    /// started close together may start in either order on the pool).
    std::vector<int> started() const {
        const std::lock_guard lock(state_->mutex);
        std::vector<int> slices;
        for (const Started& render : state_->started) slices.push_back(render.slice);
        return slices;
    }
    /// Waits until `count` renders have started.
    bool waitForStarted(std::size_t count) const {
        return QTest::qWaitFor([&] { return started().size() >= count; }, 10000);
    }
    std::size_t finished() const {
        const std::lock_guard lock(state_->mutex);
        return state_->finished;
    }
    /// Whether the stop of the last render started for `slice` was requested.
    bool stopped(int slice) const {
        const std::lock_guard lock(state_->mutex);
        for (auto render = state_->started.rbegin(); render != state_->started.rend(); ++render)
            if (render->slice == slice) return render->stop.stop_requested();
        ADD_FAILURE() << "no render of slice " << slice;
        return false;
    }

private:
    struct Started {
        int slice;
        std::stop_token stop;
    };
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::set<int> held;
        std::vector<Started> started;
        std::size_t finished = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

/// The sheet over the test volume, rendering through held renders, with every point its
/// "В MPR" hands over kept.
class ShownSheet {
public:
    explicit ShownSheet(int slice, DICOMVolume volume = maskVolume(), std::uint8_t label = kColumnLabel,
                        std::optional<MRISegmentation> segmentation = std::nullopt)
        : volume_(std::move(volume)),
          segmentation_(segmentation ? std::move(*segmentation) : maskSegmentation(volume_)),
          sheet_(
              volume_, volume_.defaultWindow, segmentation_, label, slice,
              [this](DICOMVector point) {
                  handed_.push_back({point, sheet_.isVisible()});
              },
              nullptr, renders_.renderer()) {}

    /// Shows the sheet and waits for its first slice unless that is held.
    void show(bool waitForFrame = true) {
        sheet_.show();
        sheet_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet_));
        if (waitForFrame) settle();
    }
    /// Waits until the shown slice is drawn or has failed.
    void settle() {
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return sheet_.current() != nullptr || sheet_.error().has_value(); }, 10000));
    }

    MRIMaskReview& sheet() { return sheet_; }
    HeldRenders& renders() { return renders_; }
    const DICOMVolume& volume() const { return volume_; }
    const MRISegmentation& segmentation() const { return segmentation_; }
    /// Each point "В MPR" handed over, with whether the sheet was still visible then.
    struct Handed {
        DICOMVector point;
        bool sheetVisible;
    };
    const std::vector<Handed>& handed() const { return handed_; }

private:
    HeldRenders renders_;  // destroyed last: it waits for the renders still running
    DICOMVolume volume_;
    MRISegmentation segmentation_;
    std::vector<Handed> handed_;
    MRIMaskReview sheet_;
};

}  // namespace varnholt::test
