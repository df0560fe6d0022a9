// The hand-over of the active series to the 3D field and the way back: opening the field
// (at once when MPR or 3D already holds a volume, else through a field task that chooses
// a volume, lofts the grouped lesion and hands both over), returning to MPR at a point
// of the field, and leaving it to outline a new contour.
#include <algorithm>

#include "platform/failure_text.h"
#include "platform/tasks/background.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

namespace {

const QString kGroupRefused = QStringLiteral("Выберите один очаг минимум на двух исходных срезах одной серии МРТ.");
const QString kNoVolume = QStringLiteral("Объём недоступен");
const QString kSeriesChanged = QStringLiteral("Серия изменилась во время подготовки. Откройте поле снова.");

bool showsVolume(DICOMViewMode mode) { return mode == DICOMViewMode::mpr || mode == DICOMViewMode::volume; }

// The teaching study's full slices, by slice coordinate, both ends included.
constexpr double kLessonFirstFullSlice = 2;
constexpr double kLessonLastFullSlice = 23;

}  // namespace

/// What one field task was asked for, fixed when the field was opened.
struct DICOMFieldRequest {
    platform::TaskHandle task;
    std::shared_ptr<DICOMBuildCompletion> build;  // the build running at the opening, if any
    std::vector<DICOMFrame> frames;               // the active pane's frames
    std::optional<DICOMFrame> frame;              // its current frame
    bool grouped = false;
    std::string seriesID;  // empty when the pane showed no series
    std::vector<MRIFinding> group;
    std::optional<MRIFinding> finding;
};

void DICOMWorkspace::openField(bool study, std::optional<MRIFinding> finding, bool registration, bool grouped,
                               bool review) {
    const DICOMPaneRef active = pane(layout_.activePanel);
    const std::optional<DICOMFrame> frame = active ? active->frame() : std::nullopt;
    if (!frame || busy() || showField()) return;
    if (finding) {
        const std::vector<MRIFinding> findings = activeFindings();
        if (std::find(findings.begin(), findings.end(), *finding) == findings.end()) return;
    }
    std::vector<MRIFinding> group = grouped ? groupedFindings() : std::vector<MRIFinding>{};
    const std::string seriesID = active->seriesID().value_or(std::string());
    if (grouped && (group.size() < 2 || finding || frame->document->modality() != "MR")) {
        setError(kGroupRefused);
        return;
    }

    setFieldStack(std::nullopt);
    setFieldRegistration(registration);
    setFieldReviewRequested(review);
    if (review && finding) mriReview().setSelected(MRIReviewItemID::forContour(finding->id));
    setSelectedFinding(finding);
    setFieldStudyFirst(study || finding || grouped || review);
    stopCine();
    std::vector<DICOMFrame> frames = active->frames();
    setShowField(true);
    setFieldError(std::nullopt);

    if (!grouped && volume_ && showsVolume(layout_.mode)) {
        if (finding) {
            setFieldPoint(finding->center);
        } else if (layout_.mode == DICOMViewMode::mpr) {
            setFieldPoint(cursor(planeOfPanel(layout_.activePanel)));
        } else {
            setFieldPoint(view_.crosshair);
        }
        setFieldVolume(volume_);  // last: a present volume means a complete hand-over
        return;
    }
    auto request = std::make_shared<DICOMFieldRequest>();
    request->task = platform::TaskHandle::make();
    request->build = volumeTask_ && !volumeTask_.cancelled() ? volumeBuild_ : nullptr;
    request->frames = std::move(frames);
    request->frame = frame;
    request->grouped = grouped;
    request->seriesID = seriesID;
    request->group = std::move(group);
    request->finding = std::move(finding);
    fieldTask_ = request->task;
    runFieldTask(std::move(request));
}

void DICOMWorkspace::runFieldTask(std::shared_ptr<const DICOMFieldRequest> request) {
    // The volume: the one MPR or 3D shows, the one being built for them, or one of its own.
    if (volume_ && showsVolume(layout_.mode)) {
        loftField(request, *volume_);
        return;
    }
    if (showsVolume(layout_.mode) && request->build) {
        // Waiting does not stop the build when the field is cancelled: MPR still wants it.
        request->build->whenEnded([this, request] {
            if (request->task.cancelled()) return;
            if (volume_) {
                loftField(request, *volume_);
            } else {
                setFieldError(volumeState_.volumeError.value_or(kNoVolume));
            }
        });
        return;
    }
    const VolumeBuilder build = volumeBuilder();
    platform::runInBackground<DICOMVolume>(
        this, request->task, [build, request](std::stop_token stop) { return build(request->frames, stop); },
        [this, request](DICOMVolume volume) {
            if (!request->task.cancelled()) loftField(request, std::move(volume));
        },
        [this, request](std::exception_ptr error) { failField(*request, error); });
}

void DICOMWorkspace::loftField(std::shared_ptr<const DICOMFieldRequest> request, DICOMVolume volume) {
    if (!request->grouped) {
        finishField(*request, std::move(volume), std::nullopt);
        return;
    }
    platform::runInBackground<MRIContourStack>(
        this, request->task,
        [request, volume](std::stop_token stop) {
            return MRIContourStack::build(volume, request->seriesID, request->group, stop);
        },
        [this, request, volume](MRIContourStack stack) { finishField(*request, volume, std::move(stack)); },
        [this, request](std::exception_ptr error) { failField(*request, error); });
}

void DICOMWorkspace::finishField(const DICOMFieldRequest& request, DICOMVolume volume,
                                 std::optional<MRIContourStack> stack) {
    if (request.task.cancelled() || !showField()) return;
    const DICOMPaneRef active = pane(layout_.activePanel);
    if ((active ? active->seriesID().value_or(std::string()) : std::string()) != request.seriesID) {
        // Nothing is installed; without a word the field would stay "preparing" for ever.
        setFieldError(kSeriesChanged);
        return;
    }
    DICOMVector point = volume.center();
    if (stack) {
        point = stack->center;
    } else if (request.finding) {
        point = request.finding->center;
    } else if (const std::optional<DICOMVector> centre = request.frame ? request.frame->planeCentre() : std::nullopt) {
        point = *centre;
    }
    setFieldStack(std::move(stack));
    setFieldPoint(point);
    setFieldVolume(std::move(volume));  // last: a present volume means a complete hand-over
}

void DICOMWorkspace::failField(const DICOMFieldRequest& request, std::exception_ptr error) {
    const std::optional<QString> message = platform::failureText(error, kNoVolume);
    if (!message || request.task.cancelled()) return;
    setFieldError(*message);
}

void DICOMWorkspace::fieldToMPR(DICOMVector point, std::optional<MRIReviewItem> item) {
    if (!fieldVolume_) return;
    const DICOMVolume volume = *fieldVolume_;
    if (layout_.demoEdges && layout_.fullFramesOnly) {
        const double slice = (point - volume.origin).dot(volume.inverseZ);
        if (!(slice >= kLessonFirstFullSlice && slice <= kLessonLastFullSlice)) setFullFramesOnly(false);
    }
    closeField();
    if (layout_.mode != DICOMViewMode::mpr) {
        if (layout_.mode == DICOMViewMode::compare && layout_.activePanel > 0 &&
            layout_.activePanel < static_cast<int>(panes_.size())) {
            std::vector<DICOMPaneRef> swapped = panes_;
            std::swap(swapped[0], swapped[static_cast<size_t>(layout_.activePanel)]);
            setPanes(std::move(swapped));
        }
        setMode(DICOMViewMode::mpr);
        setActivePanel(0);
        setMaximized(false);
        setLightbox(0);
        resetVolume();
        setVolume(volume);
        setCrosshair(point);
    }
    setReviewFocus(item ? std::optional(MRIReviewFocus{item->id(), item->region(), point}) : std::nullopt);
    if (item) {
        setProjection(DICOMProjection::slice);
        setMaximized(false);
        setShowOverlays(true);
        setCrosshair(point);
        if (!layout_.synchronize) {
            std::map<DICOMPlane, DICOMVector> cursors;
            for (const DICOMPlane plane : kAllDICOMPlanes) cursors[plane] = point;
            setIndividualCursors(std::move(cursors));
        }
    }
    moveCrosshair(point);
}

void DICOMWorkspace::beginReviewContour() {
    closeField();
    if (layout_.mode == DICOMViewMode::volume) chooseMode(DICOMViewMode::mpr);
    if (layout_.mode == DICOMViewMode::mpr && view_.projection != DICOMProjection::slice) {
        setProjection(DICOMProjection::slice);
        render();
    }
    assign(DICOMMouseTool::finding, 0);
}

}  // namespace varnholt
