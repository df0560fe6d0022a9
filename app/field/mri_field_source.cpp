#include "field/mri_field_source.h"

#include <utility>

#include "platform/tasks/run_on_queue.h"
#include "support/cancelled.h"

namespace varnholt {

namespace {

FieldSnapshot renderSurfaces(FieldSurfaces& surfaces, const FieldSettings& request, const DICOMVolume& volume,
                             const DICOMWindow& window, const MRISegmentation* mask, const MRIContourStack* stack,
                             const ResourceLocator& resources, std::stop_token stop) {
    return surfaces.render(request, volume, window, mask, stack, resources, std::move(stop));
}

}  // namespace

MRIFieldSource::MRIFieldSource(FieldPreparationStep preparation, FieldPreviewStep preview, FieldRenderStep render)
    : preparation_(preparation ? std::move(preparation) : FieldPreparationStep(prepareField)),
      preview_(preview ? std::move(preview) : FieldPreviewStep(fieldPreview)),
      render_(render ? std::move(render) : FieldRenderStep(renderSurfaces)) {}
MRIFieldSource::~MRIFieldSource() = default;

template <class T>
void MRIFieldSource::run(std::function<T(std::stop_token)> work, FieldSourceReply<T> reply) {
    // A call whose task was cancelled before it starts does no work.
    platform::runOnQueue<T>(
        queue_, reply.receiver, reply.task,
        [work = std::move(work)](std::stop_token stop) {
            throwIfStopped(stop);
            return work(std::move(stop));
        },
        std::move(reply.done), std::move(reply.failed));
}

void MRIFieldSource::prepare(DICOMVolume volume, DICOMVector point, FieldResources resources,
                             FieldSourceReply<FieldPreparation> reply) {
    run<FieldPreparation>([prepare = preparation_, volume = std::move(volume), point, resources = std::move(resources)](
                              std::stop_token stop) { return prepare(volume, point, resources, stop); },
                          std::move(reply));
}

void MRIFieldSource::preview(DICOMVolume volume, DICOMVector point, DICOMWindow window,
                             FieldSourceReply<std::optional<FieldPreview>> reply) {
    run<std::optional<FieldPreview>>(
        [preview = preview_, volume = std::move(volume), point, window](std::stop_token stop) {
            return preview(volume, point, window, std::move(stop));
        },
        std::move(reply));
}

void MRIFieldSource::render(FieldSettings request, DICOMVolume volume, DICOMWindow window,
                            std::optional<MRISegmentation> mask, std::shared_ptr<const MRIContourStack> stack,
                            ResourceLocator resources, FieldSourceReply<FieldSnapshot> reply) {
    run<FieldSnapshot>(
        [this, request = std::move(request), volume = std::move(volume), window, mask = std::move(mask),
         stack = std::move(stack), resources = std::move(resources)](std::stop_token stop) {
            return render_(surfaces_, request, volume, window, mask ? &*mask : nullptr, stack.get(), resources,
                           std::move(stop));
        },
        std::move(reply));
}

void MRIFieldSource::readMask(std::filesystem::path path, DICOMVolume volume, FieldSourceReply<MRISegmentation> reply) {
    run<MRISegmentation>([path = std::move(path), volume = std::move(volume)](
                             std::stop_token stop) { return readFieldMask(path, volume, stop); },
                         std::move(reply));
}

void MRIFieldSource::compareLandmarks(AtlasLandmarkPoints study, ResourceLocator resources,
                                      FieldSourceReply<AtlasComparison> reply) {
    run<AtlasComparison>([study = std::move(study), resources = std::move(resources)](
                             std::stop_token) { return AtlasComparison(atlasReferencePoints(resources), study); },
                         std::move(reply));
}

void MRIFieldSource::drain(QObject* receiver, std::function<void()> reported) {
    platform::runOnQueue<bool>(
        queue_, receiver, {}, [](std::stop_token) { return true; },
        [reported = std::move(reported)](bool) {
            if (reported) reported();
        },
        {});
}

}  // namespace varnholt
