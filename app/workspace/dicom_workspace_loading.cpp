// Pane image loading: one cancellable request per pane through the pixel cache, and the
// rule that keeps a patient point inside the lesson's full slices.
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/failure_text.h"
#include "workspace/dicom_pixel_cache.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

void DICOMWorkspace::load(const DICOMPaneRef& pane) {
    if (!pane) return;
    const std::optional<DICOMFrame> frame = pane->frame();
    if (!frame) return;
    pane->request().cancel();
    pane->setLoading(true);
    const platform::TaskHandle request = platform::TaskHandle::make();
    pane->setRequest(request);

    // The answer holds the pane weakly: a pane dropped meanwhile is not kept alive, and
    // no answer comes at all once the workspace is gone.
    const QPointer<DICOMPane> target(pane.get());
    const std::string key = frame->id();
    cache_->image(
        frame->document, frame->index, request.token(), this,
        [target, request, key](DICOMImage image) {
            if (!target || request.cancelled()) return;
            const std::optional<DICOMFrame> current = target->frame();
            if (!current || current->id() != key) return;  // the request that moved the pane owns it
            if (!target->image()) target->setWindow(image.defaultWindow.value_or(image.autoWindow()));
            target->setImage(std::move(image));
            target->setLoading(false);
        },
        [this, target, request](std::exception_ptr error) {
            if (!target || request.cancelled()) return;
            const std::optional<QString> message =
                platform::failureText(error, QStringLiteral("Не удалось прочитать кадр DICOM"));
            if (!message) return;
            target->setImage(std::nullopt);
            target->setLoading(false);
            setError(*message);
            stopCine();
        });
}

DICOMVector DICOMWorkspace::withinCoverage(DICOMVector point) const {
    if (!volume_ || !lessonEdgesHidden()) return point;
    const double slice = (point - volume_->origin).dot(volume_->inverseZ);
    if (!std::isfinite(slice)) return point;
    const double allowed = std::clamp<double>(slice, kLessonFullFrames.lower, kLessonFullFrames.upper - 1);
    return point + volume_->zStep * (allowed - slice);
}

}  // namespace varnholt
