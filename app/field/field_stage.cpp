// The stage's one place of storage: every operation hands its edited groups to `apply`,
// which stores them, restarts the tasks whose key moved and then announces each group
// that changed, so an observer never sees half a step.
#include "field/field_stage.h"

#include "field/field_stage_debounce.h"
#include "field/field_stage_modes.h"
#include "field/mri_field_source.h"
#include "workspace/dicom_workspace.h"
#include "workspace/mri_review_session.h"

namespace varnholt {

namespace {

/// The model point held at the scene origin in atlas display, field mm × 0.001.
constexpr FieldVector kAtlasFocusOffset{0, -0.018f, 0.017f};
// Turns the half-width, given in metres, into millimetres before it is divided by a radius in
// millimetres.
constexpr float kMillimetresPerMetre = 1000;

}  // namespace

// The members are initialised in the order the header declares them, so inputs_ has to stay
// declared before stack_, debounce_ and source_, which read it after the argument was moved from.
// The stack is copied into shared ownership so that a render can hold it. No task starts here;
// that is left to start().
FieldStage::FieldStage(FieldStageInputs inputs, QObject* parent)
    : QObject(parent),
      inputs_(std::move(inputs)),
      stack_(inputs_.stack ? std::make_shared<const MRIContourStack>(*inputs_.stack) : nullptr),
      debounce_(inputs_.debounce ? inputs_.debounce : std::make_shared<FieldTimerDebounce>()),
      source_(std::make_unique<MRIFieldSource>(inputs_.preparation, inputs_.preview, inputs_.render)) {}

// Cancelling comes before the source is reset, because the reset waits for the running call. The
// debounce may be shared with whoever supplied it and so outlive the stage, hence its pending wait
// is dropped too.
FieldStage::~FieldStage() {
    preparationTask_.cancel();
    previewTask_.cancel();
    renderTask_.cancel();
    importTask_.cancel();
    debounce_->stop();
    source_.reset();  // waits for the running call, which the cancellation cuts short
}

// started_ is set first because refreshTasks does nothing without it. The empty previewKey_
// differs from the centre, so the preview starts at once, while a render needs prep_ before
// request() returns anything.
void FieldStage::start() {
    if (started_) return;
    started_ = true;
    prepare();
    Changes changes;
    refreshTasks(changes);
    announce(changes);
}

// This switch belongs to none of the edited groups, so it is announced directly. The equality
// check ends a loop in which a listener sets the same value again.
void FieldStage::setControlsHidden(bool hidden) {
    if (controlsHidden_ == hidden) return;
    controlsHidden_ = hidden;
    emit controlsChanged();
}

void FieldStage::setVideoVisible(bool visible) {
    if (videoVisible_ == visible) return;
    videoVisible_ = visible;
    emit controlsChanged();
}

void FieldStage::setSettings(const FieldSettings& settings) {
    change([&](FieldStageEdit& next) { next.settings = settings; });
}

void FieldStage::setPanels(const FieldPanels& panels) {
    change([&](FieldStageEdit& next) { next.panels = panels; });
}

void FieldStage::setView(const FieldViewState& view) {
    change([&](FieldStageEdit& next) { next.view = view; });
}

// Leaves the review selection unset, so a rule that does not choose one keeps the session's
// selection as it is.
FieldStageEdit FieldStage::edit() const { return {settings_, panels_, view_, notices_}; }

void FieldStage::apply(FieldStageEdit next) { apply(std::move(next), Changes{}); }

// `changes` may arrive with flags already raised by the store functions; this step only adds to
// them. The groups are stored before refreshTasks compares the keys, and the announcement comes
// last because restarting a task can change further state.
void FieldStage::apply(FieldStageEdit next, Changes changes) {
    auto keep = [](auto& held, auto&& value, bool& changed) {
        if (held == value) return;
        held = std::forward<decltype(value)>(value);
        changed = true;
    };
    keep(settings_, std::move(next.settings), changes.settings);
    keep(panels_, std::move(next.panels), changes.panels);
    keep(view_, std::move(next.view), changes.view);
    keep(notices_, std::move(next.notices), changes.notices);
    if (next.reviewSelection && inputs_.workspace) inputs_.workspace->mriReview().setSelected(*next.reviewSelection);
    refreshTasks(changes);
    announce(changes);
}

void FieldStage::store(FieldDisplayState next, Changes& changes) {
    if (display_ == next) return;
    display_ = std::move(next);
    changes.display = true;
}

void FieldStage::storeError(std::optional<QString> error, Changes& changes) {
    if (display_.error == error) return;
    display_.error = std::move(error);
    changes.display = true;
}

void FieldStage::storeSelectedLabel(std::uint8_t label, Changes& changes) {
    if (selectedLabel_ == label) return;
    selectedLabel_ = label;
    changes.selectedLabel = true;
}

void FieldStage::storeImport(FieldImport next, Changes& changes) {
    if (import_ == next) return;
    import_ = std::move(next);
    changes.import = true;
}

// Listeners run after the whole step is stored, so a slot for one group can read the others in
// their new state.
void FieldStage::announce(const Changes& changes) {
    // The rig follows the state before anyone hears of it.
    if (changes.settings || changes.view || changes.display) updateRig();
    if (changes.prep) emit prepChanged();
    if (changes.comparison) emit comparisonChanged();
    if (changes.settings) emit settingsChanged();
    if (changes.panels) emit panelsChanged();
    if (changes.view) emit viewChanged();
    if (changes.display) emit displayChanged();
    if (changes.scene) emit sceneReplaced();
    if (changes.notices) emit noticesChanged();
    if (changes.preview) emit previewChanged();
    if (changes.selectedLabel) emit selectedLabelChanged();
    if (changes.import) emit importChanged();
    if (changes.reviewing) emit reviewingChanged();
    if (changes.markedIndex) emit markedIndexChanged();
}

// Each task has its own key: turning the view restarts neither, and a new radius restarts the
// render but not the preview. Reading a mask file empties request(), which moves the render key as
// well.
void FieldStage::refreshTasks(Changes& changes) {
    if (!started_) return;
    if (previewKey_ != settings_.center) restartPreview(changes);
    if (renderKey_ != request()) restartRender(changes);
}

DICOMVector FieldStage::tip() const { return patientPoint(view_.cursor, settings_.center); }

bool FieldStage::usingAtlas() const {
    for (const FieldLayer& layer : settings_.visible)
        if (layer.isAtlas()) return true;
    return false;
}

std::optional<FieldSettings> FieldStage::request() const {
    if (!prep_ || import_.reading) return std::nullopt;
    return settings_;
}

double FieldStage::rangeRadius() const { return fieldRangeRadius(settings_); }

// A radius above the usual top widens the range so that the slider can still show it: 60 gives 15
// to 95, 120 gives 15 to 120.
std::pair<double, double> FieldStage::radiusRange() const {
    return {kFieldMinimumRadius, std::max(settings_.radius, kFieldRadiusSliderTop)};
}

std::set<FieldLayer> FieldStage::studySelection() const { return studySelectionUnder(settings_); }

// A stack takes precedence over a mask, and a mask over the plain signal. Only the mask revision
// comes from the argument, so a rule can ask about settings it has not stored yet; the preparation
// and the selected label are the stage's current ones.
std::set<FieldLayer> FieldStage::studySelectionUnder(const FieldSettings& settings) const {
    if (stack_) return {FieldLayer::bridge(), FieldLayer::outlines()};
    if (prep_ && prep_->mask) {
        if (!settings.maskRevision)
            return {FieldLayer::mask(1), FieldLayer::mask(2), FieldLayer::mask(kFieldLowestTeachingDisc),
                    FieldLayer::mask(kFieldLowestTeachingDisc + 1)};
        return {FieldLayer::mask(selectedLabel_)};
    }
    return {FieldLayer::signal()};
}

// Before the first render `displayed` is empty and equals no settings, so this is false.
// Afterwards a differing setting disables the rig until a matching render is shown.
bool FieldStage::drawnEnabled() const { return display_.displayed == settings_; }

// Uses the radius of the render on screen, not the requested one, so the old surfaces keep their
// size while a new render is pending. With a half-width of 0.106 and a radius of 53 at zoom 1 the
// scale is 0.106 × 1000 / 53 = 2.
float FieldStage::sceneScale(float halfWidth) const {
    const std::optional<FieldSettings>& shown = display_.displayed;
    const double radius = !shown                             ? settings_.radius
                          : shown->scope == FieldMode::atlas ? kFieldAtlasDisplayRadius
                                                             : shown->radius;
    return static_cast<float>(halfWidth * kMillimetresPerMetre / radius * view_.zoom);
}

FieldVector FieldStage::focusOffset() const {
    const std::optional<FieldSettings>& shown = display_.displayed;
    return shown && shown->scope == FieldMode::atlas ? kAtlasFocusOffset : FieldVector{};
}

// The root turns and scales about its own origin, which would swing the focus point away, so the
// translation is the negated, rotated and scaled offset. Unrotated at scale 2, the atlas offset
// (0, -0.018, 0.017) gives (0, 0.036, -0.034); a zero offset needs no translation.
void FieldStage::updateRig(float halfWidth) {
    const float scale = sceneScale(halfWidth);
    const FieldVector position = -view_.rotation.rotate(focusOffset()) * scale;
    rig_.root().transform().translation = {position.x, position.y, position.z};
    rig_.position(view_.rotation, scale, view_.action == FieldAction::probe ? std::optional(view_.tool) : std::nullopt,
                  view_.cursor);
    rig_.root().setEnabled(drawnEnabled());
}

}  // namespace varnholt
