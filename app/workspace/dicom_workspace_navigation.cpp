// Frame navigation and cine: the active frame, steps through frames and series, and the
// playback loop that advances the active pane at the chosen rate.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "volume/dicom_slice_path.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

namespace {

/// a + b held inside the range of int.
int saturatingAdd(int a, int b) {
    const std::int64_t sum = std::int64_t{a} + b;
    return static_cast<int>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

}  // namespace

void DICOMWorkspace::setActiveFrame(int index) {
    const DICOMPaneRef active = pane(layout_.activePanel);
    if (!active || active->frames().empty()) return;
    const DICOMFrameRange range = frameRange(*active);
    const int target = std::max(range.lower, std::min(index, range.upper - 1));
    if (target == active->index()) return;
    active->setIndex(target);
    load(active);
    if (layout_.mode == DICOMViewMode::compare) syncOther();
}

void DICOMWorkspace::stepActive(int step) {
    switch (layout_.mode) {
        case DICOMViewMode::original:
        case DICOMViewMode::compare:
            if (const DICOMPaneRef active = pane(layout_.activePanel))
                setActiveFrame(saturatingAdd(active->index(), step));
            return;
        case DICOMViewMode::volume:
            return;
        case DICOMViewMode::mpr:
            break;
    }
    if (!volume_) return;
    // The active plane moves along its slice path from its cursor, step slice steps of
    // the volume at a time, and the crosshair (or, unsynchronised, the plane's own
    // cursor) follows inside the volume and the slices that may be shown.
    const std::optional<DICOMSlicePath> path = slicePath(planeOfPanel(layout_.activePanel));
    if (!path) return;
    moveCrosshair(path->pointAtOffset(step * volume_->sliceStep()));
}

void DICOMWorkspace::stepSeries(int step) {
    if (series_.empty()) return;
    const DICOMPaneRef active = pane(layout_.activePanel);
    if (!active || !active->seriesID()) return;
    const auto shown =
        std::find_if(series_.begin(), series_.end(), [&](const DICOMSeries& s) { return s.id == *active->seriesID(); });
    if (shown == series_.end()) return;
    const std::int64_t position = shown - series_.begin();
    const std::int64_t last = static_cast<std::int64_t>(series_.size()) - 1;
    const std::int64_t target = std::clamp<std::int64_t>(position + step, 0, last);
    selectForPanel(series_[static_cast<std::size_t>(target)].id, std::nullopt, std::nullopt);
}

void DICOMWorkspace::toggleCine() {
    if (field_.showField) return;
    if (cineState_.cine) {
        stopCine();
        return;
    }
    if (layout_.mode != DICOMViewMode::original && layout_.mode != DICOMViewMode::compare) return;
    const DICOMPaneRef active = pane(layout_.activePanel);
    if (!active || active->frames().size() < 2) return;
    if (!cineClock_.sleepUntil) cineClock_ = DICOMCineClock::timer();

    const platform::TaskHandle task = platform::TaskHandle::make();
    cineTask_ = task;
    setCine(true);

    // One sleep after another on the UI thread, each to a deadline one wait after the
    // previous one; the rate and the power state are read anew before every sleep. Only a
    // cancelled task ends the loop.
    playCine(
        cineClock_, this, [this] { return cineWait(cineState_.cineFPS, savePower()); },
        [task] { return !task.cancelled(); },
        [this] {
            const int visible = std::min<int>(panelCount(), static_cast<int>(panes_.size()));
            const bool waiting = std::any_of(panes_.begin(), panes_.begin() + visible,
                                             [](const DICOMPaneRef& p) { return p && p->loading(); });
            if (waiting) return;
            if (const DICOMPaneRef active = pane(layout_.activePanel)) {
                const DICOMFrameRange range = frameRange(*active);
                const int next = active->index() + 1;
                setActiveFrame(next < range.upper ? next : range.lower);
            }
        });
}

void DICOMWorkspace::stopCine() {
    setCine(false);
    cineTask_.cancel();
    cineTask_ = {};
}

void DICOMWorkspace::pausePlayback() {
    stopCine();
    emptyCaches();
}

void DICOMWorkspace::setCineClock(DICOMCineClock clock) { cineClock_ = std::move(clock); }

}  // namespace varnholt
