// The stage's three tasks on its field source: the preparation, once, with the landmark
// comparison, the opening focus and the review when the workspace asked for it; the
// preview, keyed by the centre; the render, keyed by the request and started 95 ms after
// its last change. Each result comes back on the UI thread and is used only while its
// task still runs and the state it was made for is unchanged; a cancelled task writes
// nothing, not even an error. Only the stage cancels its tasks, so a Cancelled that ends
// a task it did not cancel is a failure like any other.
#include <QImage>

#include "field/field_stage.h"
#include "field/field_stage_modes.h"
#include "field/mri_field_source.h"
#include "scene/scene_mesh.h"
#include "spider_lesson_constants.h"
#include "spider_volume_signatures.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

namespace {

const char* const kPreparationFailed = "Не удалось подготовить поле";
const char* const kRenderFailed = "Не удалось отобразить поле. ";
const char* const kNoSurfaces = "Нет поверхностей. Включите слой, сдвиньте срез или измените порог.";
/// Landmarks needed before the preparation pairs them with the atlas.
constexpr std::size_t kComparedLandmarks = 3;

/// The description of a failure: a scene mesh's own sentence, else the field's wording
/// (which also tells the errors that carry no sentence, and never the library's English).
QString failureDescription(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const scene::SceneMeshError& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {}
    return QString::fromStdString(fieldFailureDescription(error));
}

FieldResources preparationResources(ResourceLocator locate) {
    return {std::move(locate),
            {{kSpiderVolumeSignatures.begin(), kSpiderVolumeSignatures.end()}, std::string(kSpiderFieldMaskSHA256)}};
}

/// The preview as an image, or nothing when its pixels do not fill its size.
std::optional<FieldStagePreview> previewImage(const FieldPreview& preview) {
    if (preview.width <= 0 || preview.height <= 0 ||
        preview.rgba.size() != static_cast<std::size_t>(preview.width) * static_cast<std::size_t>(preview.height) * 4)
        return std::nullopt;
    const QImage view(preview.rgba.data(), preview.width, preview.height, preview.width * 4, QImage::Format_RGBA8888);
    return FieldStagePreview{view.copy(), QPointF(preview.x, preview.y)};
}

/// The first focus of a prepared field: on the stack, else the finding, else the atlas by
/// the landmarks (or the study when it was asked for), else the study when asked for;
/// the study mode of a volume without a teaching mask shows the sagittal section.
void openingFocus(FieldStageEdit& next, const FieldStageInputs& inputs, const MRIContourStack* stack,
                  const std::optional<AtlasComparison>& comparison, bool teachingMask,
                  const std::set<FieldLayer>& study) {
    if (stack) {
        focusStack(next, *stack, study);
        return;
    }
    if (inputs.finding) {
        focusFinding(next, *inputs.finding, study);
        return;
    }
    if (inputs.registerAtlas && comparison) {
        applyComparison(next, *comparison, study);
        return;
    }
    if (!inputs.studyFirst) return;
    switchMode(next, FieldMode::study, study);
    if (inputs.registerAtlas) next.panels.rightPanel = true;
    if (!teachingMask) sectionDefault(next);
}

}  // namespace

ResourceLocator FieldStage::resources() const {
    if (inputs_.resources) return resourceLocator(*inputs_.resources);
    return [](std::string_view, std::string_view) -> std::optional<std::filesystem::path> { return std::nullopt; };
}

void FieldStage::prepare() {
    preparationTask_ = platform::TaskHandle::make();
    const platform::TaskHandle task = preparationTask_;
    auto prepared = [this, task](FieldPreparation preparation) {
        if (task.cancelled()) return;
        if (inputs_.landmarks.size() < kComparedLandmarks) {
            finishPreparation(std::move(preparation), std::nullopt, std::nullopt);
            return;
        }
        auto held = std::make_shared<FieldPreparation>(std::move(preparation));
        auto compared = [this, task, held](AtlasComparison comparison) {
            if (!task.cancelled()) finishPreparation(std::move(*held), std::move(comparison), std::nullopt);
        };
        // The field opens without the comparison; the reason stays in the layer list.
        auto notCompared = [this, task, held](std::exception_ptr error) {
            if (!task.cancelled()) finishPreparation(std::move(*held), std::nullopt, failureDescription(error));
        };
        source_->compareLandmarks(inputs_.landmarks, resources(), {this, task, compared, notCompared});
    };
    auto failed = [this, task](std::exception_ptr) {
        if (task.cancelled()) return;
        Changes changes;
        storeError(QString::fromUtf8(kPreparationFailed), changes);
        announce(changes);
    };
    source_->prepare(inputs_.volume, inputs_.initial, preparationResources(resources()),
                     {this, task, prepared, failed});
}

void FieldStage::finishPreparation(FieldPreparation preparation, std::optional<AtlasComparison> comparison,
                                   std::optional<QString> warning) {
    Changes changes;
    // Stored first: the study layers of the opening focus depend on the preparation.
    original_ = preparation;
    prep_ = std::move(preparation);
    changes.prep = true;
    if (comparison) {
        comparison_ = std::move(comparison);
        changes.comparison = true;
    }
    FieldStageEdit next = edit();
    next.settings.center = inputs_.initial;
    next.settings.level = prep_->level;
    if (warning) next.notices.registrationWarning = std::move(warning);
    openingFocus(next, inputs_, stack_.get(), comparison_, prep_->mask.has_value(), studySelection());
    // A field opened for the review opens on it, in the same step as the opening focus.
    if (inputs_.workspace && inputs_.workspace->fieldReviewRequested()) openReview(next, changes);
    apply(std::move(next), changes);
}

void FieldStage::restartPreview(Changes& changes) {
    previewTask_.cancel();
    previewKey_ = settings_.center;
    if (preview_) {
        preview_.reset();
        changes.preview = true;
    }
    previewTask_ = platform::TaskHandle::make();
    const platform::TaskHandle task = previewTask_;
    const DICOMVector center = settings_.center;
    source_->preview(inputs_.volume, center, inputs_.window,
                     {this,
                      task,
                      [this, task, center](std::optional<FieldPreview> preview) { showPreview(task, center, preview); },
                      {}});  // a preview that fails leaves the panel's progress indicator
}

void FieldStage::showPreview(const platform::TaskHandle& task, const DICOMVector& center,
                             const std::optional<FieldPreview>& preview) {
    if (task.cancelled() || !preview || settings_.center != center) return;
    std::optional<FieldStagePreview> image = previewImage(*preview);
    if (!image) return;
    preview_ = std::move(image);
    emit previewChanged();
}

void FieldStage::restartRender(Changes& changes) {
    renderTask_.cancel();
    debounce_->stop();
    renderKey_ = request();
    if (!renderKey_) return;  // the scene keeps what it shows, the error line too
    storeError(std::nullopt, changes);
    renderTask_ = platform::TaskHandle::make();
    debounce_->start(kRenderDelay, [this, task = renderTask_, request = *renderKey_] {
        if (!task.cancelled()) render(task, request);
    });
}

void FieldStage::render(const platform::TaskHandle& task, const FieldSettings& request) {
    source_->render(request, inputs_.volume, inputs_.window, prep_ ? prep_->mask : std::nullopt, stack_, resources(),
                    {this, task, [this, task, request](FieldSnapshot snapshot) { showRender(task, request, snapshot); },
                     [this, task](std::exception_ptr error) { failRender(task, std::move(error)); }});
}

void FieldStage::showRender(const platform::TaskHandle& task, const FieldSettings& request,
                            const FieldSnapshot& snapshot) {
    // A result for settings that moved on meanwhile is dropped; their own run follows.
    if (task.cancelled() || settings_ != request) return;
    try {
        rig_.display(snapshot, request);
    } catch (...) {
        failRender(task, std::current_exception());
        return;
    }
    FieldDisplayState next;
    for (const auto& [layer, part] : snapshot.parts) next.visibleParts.insert(layer);
    next.displayed = request;
    if (!snapshot.failures.empty())
        next.error = QString::fromStdString(snapshot.failures.front());
    else if (snapshot.parts.empty() && !request.slice && !request.finding)
        next.error = QString::fromUtf8(kNoSurfaces);
    Changes changes;
    store(std::move(next), changes);
    changes.scene = true;  // the scene holds new objects, even where the state reads the same
    announce(changes);
}

void FieldStage::failRender(const platform::TaskHandle& task, std::exception_ptr error) {
    if (task.cancelled()) return;
    // The scene keeps the render it shows, and with it `displayed` and `visibleParts`.
    Changes changes;
    storeError(QString::fromUtf8(kRenderFailed) + failureDescription(error), changes);
    announce(changes);
}

}  // namespace varnholt
