#include "field/mri_field_source.h"

#include <utility>

#include "platform/tasks/delivery.h"
#include "support/cancelled.h"

namespace varnholt {

MRIFieldSource::MRIFieldSource(FieldPreparationStep preparation)
    : preparation_(preparation ? std::move(preparation) : FieldPreparationStep(prepareField)) {}
MRIFieldSource::~MRIFieldSource() = default;

template <class T>
void MRIFieldSource::run(std::function<T(std::stop_token)> work, FieldSourceReply<T> reply) {
    // Made here, while the receiver surely lives; it calls back only if it still does.
    auto delivery = std::make_shared<platform::Delivery>(reply.receiver);
    queue_.post([delivery, work = std::move(work), task = reply.task, done = std::move(reply.done),
                 failed = std::move(reply.failed)]() mutable {
        std::optional<T> value;
        std::exception_ptr error;
        try {
            const std::stop_token stop = task.token();
            throwIfStopped(stop);
            value.emplace(work(stop));
        } catch (...) {
            error = std::current_exception();
        }
        delivery->send([value = std::move(value), error, done = std::move(done), failed = std::move(failed)]() mutable {
            if (error) {
                if (failed) failed(error);
            } else if (done) {
                done(std::move(*value));
            }
        });
    });
}

void MRIFieldSource::prepare(DICOMVolume volume, DICOMVector point, FieldResources resources,
                             FieldSourceReply<FieldPreparation> reply) {
    run<FieldPreparation>([prepare = preparation_, volume = std::move(volume), point, resources = std::move(resources)](
                              std::stop_token stop) { return prepare(volume, point, resources, stop); },
                          std::move(reply));
}

void MRIFieldSource::preview(DICOMVolume volume, DICOMVector point, DICOMWindow window,
                             FieldSourceReply<std::optional<FieldPreview>> reply) {
    run<std::optional<FieldPreview>>([volume = std::move(volume), point, window](
                                         std::stop_token stop) { return fieldPreview(volume, point, window, stop); },
                                     std::move(reply));
}

void MRIFieldSource::render(FieldSettings request, DICOMVolume volume, DICOMWindow window,
                            std::optional<MRISegmentation> mask, std::shared_ptr<const MRIContourStack> stack,
                            ResourceLocator resources, FieldSourceReply<FieldSnapshot> reply) {
    run<FieldSnapshot>(
        [this, request = std::move(request), volume = std::move(volume), window, mask = std::move(mask),
         stack = std::move(stack), resources = std::move(resources)](std::stop_token stop) {
            return surfaces_.render(request, volume, window, mask ? &*mask : nullptr, stack.get(), resources, stop);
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

}  // namespace varnholt
