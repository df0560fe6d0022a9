#pragma once
// A gate the field source's steps wait at, on the source's thread, until the test opens
// it, keeping the stop token of every call that reached it; and the source's own steps
// behind such a gate. A step never waits for ever, so a failed expectation cannot hang
// the test (nor a stage that waits for its source as it goes).
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <vector>

#include "field/mri_field_source.h"
#include "spin_until.h"

namespace varnholt::test {

class SourceGate {
public:
    explicit SourceGate(bool open = false) : open_(open) {}

    void open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    void close() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    /// Keeps `stop` and waits until the gate is open; a `stoppable` call also goes on
    /// as soon as its stop is requested.
    void pass(std::stop_token stop, bool stoppable) {
        std::unique_lock lock(mutex_);
        tokens_.push_back(stop);
        const auto opened = [this] { return open_; };
        if (stoppable)
            changed_.wait_for(lock, stop, kLongest, opened);
        else
            changed_.wait_for(lock, kLongest, opened);
    }

    int calls() const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(tokens_.size());
    }
    /// Runs the event loop until `calls` calls in all have reached the gate.
    bool reached(int calls) const {
        return spinUntil([&] { return this->calls() >= calls; });
    }
    /// The stop token of the call that reached the gate `call`-th, from 0.
    std::stop_token token(int call) const {
        std::lock_guard lock(mutex_);
        return tokens_.at(static_cast<std::size_t>(call));
    }

private:
    static constexpr std::chrono::seconds kLongest{20};

    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    bool open_;
    std::vector<std::stop_token> tokens_;
};

/// The core's preparation behind the gate; it goes on when stopped (and then stops).
inline FieldPreparationStep gatedPreparation(std::shared_ptr<SourceGate> gate) {
    return [gate](const DICOMVolume& volume, const DICOMVector& point, const FieldResources& resources,
                  std::stop_token stop) {
        gate->pass(stop, true);
        return prepareField(volume, point, resources, stop);
    };
}

/// The core's preview behind the gate. Not `stoppable`: it ignores its stop and makes
/// its preview all the same, as a preview finished just before its cancel would.
inline FieldPreviewStep gatedPreview(std::shared_ptr<SourceGate> gate, bool stoppable) {
    return [gate, stoppable](const DICOMVolume& volume, const DICOMVector& point, const DICOMWindow& window,
                             std::stop_token stop) {
        gate->pass(stop, stoppable);
        return fieldPreview(volume, point, window, stoppable ? stop : std::stop_token());
    };
}

/// The source's render behind the gate. Not `stoppable`: it ignores its stop and
/// returns its snapshot all the same, as a render finished just before its cancel would.
inline FieldRenderStep gatedRender(std::shared_ptr<SourceGate> gate, bool stoppable) {
    return [gate, stoppable](FieldSurfaces& surfaces, const FieldSettings& request, const DICOMVolume& volume,
                             const DICOMWindow& window, const MRISegmentation* mask, const MRIContourStack* stack,
                             const ResourceLocator& resources, std::stop_token stop) {
        gate->pass(stop, stoppable);
        return surfaces.render(request, volume, window, mask, stack, resources, stoppable ? stop : std::stop_token());
    };
}

}  // namespace varnholt::test
