// The import of a label mask file: picked, read on the field source while rendering
// pauses, confirmed by the doctor and installed under a new revision.
#include <memory>
#include <utility>

#include "field/field_stage.h"
#include "field/field_stage_modes.h"
#include "field/field_surfaces.h"
#include "support/uuid_value.h"

namespace varnholt {

namespace {

const char* const kPickFailed = "Не удалось открыть выбранный файл.";
const char* const kNotInstalled = "Новая маска не применена. ";
/// The label selected without an installed mask: the teaching mask's lowest disc.
constexpr std::uint8_t kLowestTeachingDisc = 201;

}  // namespace

void FieldStage::presentImport() {
    if (!prep_ || import_.reading) return;  // the button waits for the preparation and the read
    Changes changes;
    FieldImport next = import_;
    next.presented = true;
    storeImport(std::move(next), changes);
    FieldStageEdit edited = edit();
    edited.panels.rightPanel = true;
    edited.panels.reviewOpen = false;
    apply(std::move(edited), changes);
}

void FieldStage::importChosen(std::filesystem::path file) {
    Changes changes;
    FieldImport next = import_;
    next.presented = false;
    // The read is keyed by the file: another file replaces a read still running, the
    // same one lets it go on.
    const bool newRead = next.reading != file;
    next.reading = file;
    storeImport(std::move(next), changes);
    if (newRead) readImport(file);
    FieldStageEdit edited = edit();
    edited.notices.importWarning.reset();
    apply(std::move(edited), changes);  // no request while the file is read: the render stops
}

void FieldStage::importDismissed() {
    Changes changes;
    FieldImport next = import_;
    next.presented = false;
    storeImport(std::move(next), changes);
    announce(changes);
}

void FieldStage::importFailed() {
    Changes changes;
    FieldImport next = import_;
    next.presented = false;
    storeImport(std::move(next), changes);
    FieldStageEdit edited = edit();
    edited.notices.importWarning = QString::fromUtf8(kPickFailed);
    apply(std::move(edited), changes);
}

void FieldStage::readImport(const std::filesystem::path& file) {
    importTask_.cancel();  // a superseded read is never offered and warns of nothing
    importTask_ = platform::TaskHandle::make();
    const platform::TaskHandle task = importTask_;
    source_->readMask(file, inputs_.volume,
                      {this, task,
                       [this, task](MRISegmentation mask) {
                           if (!task.cancelled())
                               finishImport(std::make_shared<const MRISegmentation>(std::move(mask)), std::nullopt);
                       },
                       [this, task](std::exception_ptr error) {
                           if (task.cancelled()) return;
                           finishImport(nullptr, QString::fromUtf8(kNotInstalled) +
                                                     QString::fromStdString(fieldFailureDescription(error)));
                       }});
}

void FieldStage::finishImport(std::shared_ptr<const MRISegmentation> mask, std::optional<QString> warning) {
    Changes changes;
    FieldImport next = import_;
    next.reading.reset();
    if (mask) next.pending = std::move(mask);
    storeImport(std::move(next), changes);
    FieldStageEdit edited = edit();
    if (warning) edited.notices.importWarning = std::move(warning);
    apply(std::move(edited), changes);  // the request is back: the render of this moment starts
}

void FieldStage::confirmImport() {
    if (!import_.pending) return;
    Changes changes;
    FieldImport next = import_;
    const std::shared_ptr<const MRISegmentation> mask = std::exchange(next.pending, nullptr);
    storeImport(std::move(next), changes);
    install(*mask, changes);
}

void FieldStage::dismissImport() {
    Changes changes;
    FieldImport next = import_;
    next.pending = nullptr;
    storeImport(std::move(next), changes);
    announce(changes);
}

void FieldStage::install(std::optional<MRISegmentation> mask) { install(std::move(mask), Changes{}); }

void FieldStage::install(std::optional<MRISegmentation> mask, Changes changes) {
    // Every install starts from the first preparation, the teaching mask with it.
    prep_ = original_;
    changes.prep = true;
    FieldStageEdit next = edit();
    next.notices.importWarning.reset();
    next.settings.nativeMask = true;
    // A new revision makes the request differ from every earlier one, so the same file
    // installed again renders again and no part of the previous mask is reused.
    next.settings.maskRevision = mask ? std::optional(UUID::random()) : std::nullopt;
    next.panels.rightPanel = true;
    const std::set<FieldLayer> study = studySelectionUnder(next.settings);
    if (mask && !mask->stats.empty()) {
        const std::uint8_t smallest = mask->stats.begin()->first;
        if (prep_) {
            prep_->mask = *mask;
            prep_->target.reset();
        }
        storeSelectedLabel(smallest, changes);
        varnholt::focusLabel(next, *mask, smallest, study);
    } else {
        storeSelectedLabel(kLowestTeachingDisc, changes);
        varnholt::focus(next, prep_ && prep_->target ? *prep_->target : inputs_.initial, false, study);
    }
    apply(std::move(next), changes);
}

}  // namespace varnholt
