// The volume of the first pane, built in the background, and the MPR reslices and the 3D
// image rendered from it after a quiet period. Two guards keep late results out, both
// tested on the UI thread once the background work has returned: the task's own
// cancellation (a newer request or a reset) and the volume `generation` (a reset).
#include <exception>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/failure_text.h"
#include "platform/tasks/background.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

void DICOMWorkspace::setVolumeBuilder(VolumeBuilder builder) { volumeBuilder_ = std::move(builder); }
void DICOMWorkspace::setRenderer(Renderer renderer) { renderer_ = std::move(renderer); }
void DICOMWorkspace::setRenderClock(DICOMCineClock clock) { renderClock_ = std::move(clock); }

void DICOMWorkspace::prepareVolume() {
    if (volume_) {
        render();
        return;
    }
    // The build reads this copy; later changes of the pane do not reach it.
    std::vector<DICOMFrame> frames = panes_.front()->frames();
    if (frames.empty()) return;
    const QUuid generation = generation_;
    volumeTask_.cancel();
    apply(buildingVolume(volumeState_));
    const platform::TaskHandle task = platform::TaskHandle::make();
    volumeTask_ = task;
    // Whatever happens to the build, what waits for it goes on once it is handled.
    const auto completion = std::make_shared<DICOMBuildCompletion>();
    volumeBuild_ = completion;

    const VolumeBuilder build = volumeBuilder();
    platform::runInBackground<DICOMVolume>(
        this, task, [build, frames = std::move(frames)](std::stop_token stop) { return build(frames, stop); },
        [this, task, generation, completion](DICOMVolume volume) {
            if (!task.cancelled() && generation_ == generation) installVolume(std::move(volume));
            completion->end();
        },
        [this, task, generation, completion](std::exception_ptr error) {
            const std::optional<QString> message =
                platform::failureText(error, QStringLiteral("Не удалось собрать объём."));
            // A build that was replaced or reset reports nothing, failures included.
            if (message && !task.cancelled() && generation_ == generation) apply(failedVolume(volumeState_, *message));
            completion->end();
        });
}

DICOMWorkspace::VolumeBuilder DICOMWorkspace::volumeBuilder() const {
    if (volumeBuilder_) return volumeBuilder_;
    return [](const std::vector<DICOMFrame>& frames, std::stop_token stop) {
        return DICOMVolume::build(frames, DICOMVolume::defaultDecode(), stop);
    };
}

void DICOMWorkspace::installVolume(DICOMVolume volume) {
    setVolume(std::move(volume));
    // The crosshair starts at the centre of the first pane's current frame, or at the
    // centre of the volume when that frame is missing or has no geometry; written as it
    // is, without clamping.
    const std::optional<DICOMFrame> frame = panes_.front()->frame();
    const std::optional<DICOMVector> centre = frame ? frame->planeCentre() : std::nullopt;
    setCrosshair(centre.value_or(volume_->center()));
    setRendering(false);
    render();
}

void DICOMWorkspace::render(bool turning) {
    if (!volume_) return;
    renderTask_.cancel();
    DICOMRenderRequest request{.volume = *volume_,
                               .generation = generation_,
                               .mode = layout_.mode,
                               .savingPower = savePower(),
                               .synchronize = layout_.synchronize,
                               .view = view_,
                               .window = panes_.front()->window(),
                               .turning = turning};
    setRendering(true);
    const platform::TaskHandle task = platform::TaskHandle::make();
    renderTask_ = task;

    const auto deadline = renderClock_.now() + renderDelay(request.savingPower);
    const Renderer compute = renderer_ ? renderer_ : Renderer(renderImages);
    // A request during the quiet period cancels this one, which then wakes to nothing.
    renderClock_.sleepUntil(deadline, this, [this, task, compute, request = std::move(request)]() mutable {
        if (task.cancelled()) return;
        const QUuid generation = request.generation;
        platform::runInBackground<DICOMRenderResult>(
            this, task,
            [compute, request = std::move(request)](std::stop_token stop) { return compute(request, stop); },
            [this, task, generation](DICOMRenderResult result) {
                if (task.cancelled() || generation_ != generation) return;
                installRender(std::move(result));
            },
            [this, task, generation](std::exception_ptr error) {
                const std::optional<QString> message =
                    platform::failureText(error, QStringLiteral("Не удалось построить изображение."));
                // A render that was replaced or reset reports nothing, failures included;
                // the images already shown stay.
                if (!message || task.cancelled() || generation_ != generation) return;
                apply(failedVolume(volumeState_, *message));
            });
    });
}

void DICOMWorkspace::installRender(DICOMRenderResult result) {
    std::visit(
        [this](auto&& value) {
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, DICOMImage>)
                setVolumeImage(std::move(value));
            else
                setReslices(std::move(value));
        },
        std::move(result));
    setImageRevision(switches_.imageRevision + 1);
    setRendering(false);
}

}  // namespace varnholt
