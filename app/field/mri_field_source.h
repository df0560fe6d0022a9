#pragma once
// The field source of one field screen: the field's geometry store and its preparation
// steps behind one serial queue. Every call is asynchronous and reports on the
// receiver's thread.
//
// Calls run one at a time, oldest first, each to its end (a surface build included), so
// no call interleaves with another. Each call carries its task: the work polls the task's
// token, and a call whose task is cancelled before it starts does no work and reports
// Cancelled. Arguments are taken by value (volumes, masks and stacks share their large
// buffers), so the caller may change or drop its own copies at once.
#include <QObject>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

#include "atlas/atlas_comparison.h"
#include "atlas/atlas_reference_points.h"
#include "dicom/dicom_vector.h"
#include "dicom/dicom_window.h"
#include "field/field_preparation.h"
#include "field/field_settings.h"
#include "field/field_snapshot.h"
#include "field/field_surfaces.h"
#include "platform/tasks/serial_queue.h"
#include "platform/tasks/task_handle.h"
#include "reconstruction/mri_contour_stack.h"
#include "reconstruction/mri_segmentation.h"
#include "support/resource_locator.h"
#include "volume/dicom_volume.h"

namespace varnholt {

/// Where a call of the source reports: on the receiver's thread, `done` with the result or
/// `failed` with what the work threw (Cancelled included); nothing at all once the
/// receiver is gone. Either function may be empty.
template <class T>
struct FieldSourceReply {
    QObject* receiver = nullptr;
    platform::TaskHandle task;  ///< an empty handle: a call that cannot be cancelled
    std::function<void(T)> done;
    std::function<void(std::exception_ptr)> failed;
};

/// The preparation a source runs: the core's prepareField unless a test gives its own.
using FieldPreparationStep =
    std::function<FieldPreparation(const DICOMVolume&, const DICOMVector&, const FieldResources&, std::stop_token)>;
/// The preview a source makes: the core's fieldPreview unless a test gives its own.
using FieldPreviewStep = std::function<std::optional<FieldPreview>(const DICOMVolume&, const DICOMVector&,
                                                                   const DICOMWindow&, std::stop_token)>;
/// The render a source runs on its geometry store: FieldSurfaces::render unless a test
/// gives its own.
using FieldRenderStep = std::function<FieldSnapshot(
    FieldSurfaces& surfaces, const FieldSettings& request, const DICOMVolume& volume, const DICOMWindow& window,
    const MRISegmentation* mask, const MRIContourStack* stack, const ResourceLocator& resources, std::stop_token)>;

class MRIFieldSource {
public:
    /// A null step: the core's own.
    explicit MRIFieldSource(FieldPreparationStep preparation = {}, FieldPreviewStep preview = {},
                            FieldRenderStep render = {});
    /// Lets the running call end (cancel its task first to make that quick), drops the
    /// waiting ones unreported and joins the queue.
    ~MRIFieldSource();
    MRIFieldSource(const MRIFieldSource&) = delete;
    MRIFieldSource& operator=(const MRIFieldSource&) = delete;

    /// The range, level and teaching mask of the volume for a field opened at `point`.
    void prepare(DICOMVolume volume, DICOMVector point, FieldResources resources,
                 FieldSourceReply<FieldPreparation> reply);
    /// The windowed sagittal preview through `point`; nothing when no image can be made.
    void preview(DICOMVolume volume, DICOMVector point, DICOMWindow window,
                 FieldSourceReply<std::optional<FieldPreview>> reply);
    /// The snapshot of a request, from the geometry the source keeps between renders.
    void render(FieldSettings request, DICOMVolume volume, DICOMWindow window, std::optional<MRISegmentation> mask,
                std::shared_ptr<const MRIContourStack> stack, ResourceLocator resources,
                FieldSourceReply<FieldSnapshot> reply);
    /// The label mask of a file the doctor chose, checked against the volume.
    void readMask(std::filesystem::path path, DICOMVolume volume, FieldSourceReply<MRISegmentation> reply);
    /// The atlas's reference points (read from the bundle) paired with the landmarks of
    /// the study; the reading's and the fit's errors are reported.
    void compareLandmarks(AtlasLandmarkPoints study, ResourceLocator resources,
                          FieldSourceReply<AtlasComparison> reply);
    /// Calls `reported` on the receiver's thread after the reports that every call made
    /// before it sends to that thread; it does no work of its own.
    void drain(QObject* receiver, std::function<void()> reported);

private:
    /// Runs `work` on the queue and reports its value or its throw through `reply`.
    template <class T>
    void run(std::function<T(std::stop_token)> work, FieldSourceReply<T> reply);

    FieldPreparationStep preparation_;
    FieldPreviewStep preview_;
    FieldRenderStep render_;
    FieldSurfaces surfaces_;       // touched by the queue's jobs only
    platform::SerialQueue queue_;  // last: joined before the state its jobs touch goes away
};

}  // namespace varnholt
