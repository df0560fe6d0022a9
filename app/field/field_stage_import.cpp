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

}  // namespace

template <class Rule>
void FieldStage::changeImport(Rule&& rule) {
    Changes changes;
    FieldImport import = import_;
    FieldStageEdit next = edit();
    rule(import, next, changes);
    storeImport(std::move(import), changes);
    apply(std::move(next), changes);
}

void FieldStage::presentImport() {
    if (!prep_ || import_.reading) return;  // the button waits for the preparation and the read
    changeImport([](FieldImport& import, FieldStageEdit& next, Changes&) {
        import.presented = true;
        showImporterColumn(next);
    });
}

void FieldStage::importChosen(std::filesystem::path file) {
    // The read is keyed by the file: another file replaces a read still running, the same
    // one lets it go on.
    const bool newRead = import_.reading != file;
    if (newRead) readImport(file);
    // No request while the file is read: the render stops.
    changeImport([&](FieldImport& import, FieldStageEdit& next, Changes&) {
        import.presented = false;
        import.reading = file;
        next.notices.importWarning.reset();
    });
}

void FieldStage::importDismissed() {
    changeImport([](FieldImport& import, FieldStageEdit&, Changes&) { import.presented = false; });
}

void FieldStage::importFailed() {
    changeImport([](FieldImport& import, FieldStageEdit& next, Changes&) {
        import.presented = false;
        next.notices.importWarning = QString::fromUtf8(kPickFailed);
    });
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
    // The request is back: the render of this moment starts.
    changeImport([&](FieldImport& import, FieldStageEdit& next, Changes&) {
        import.reading.reset();
        if (mask) import.pending = std::move(mask);
        if (warning) next.notices.importWarning = std::move(warning);
    });
}

void FieldStage::confirmImport() {
    if (!import_.pending) return;
    changeImport([&](FieldImport& import, FieldStageEdit& next, Changes& changes) {
        const std::shared_ptr<const MRISegmentation> mask = std::exchange(import.pending, nullptr);
        install(next, *mask, changes);
    });
}

void FieldStage::dismissImport() {
    changeImport([](FieldImport& import, FieldStageEdit&, Changes&) { import.pending = nullptr; });
}

void FieldStage::install(std::optional<MRISegmentation> mask) {
    changeImport(
        [&](FieldImport&, FieldStageEdit& next, Changes& changes) { install(next, std::move(mask), changes); });
}

void FieldStage::install(FieldStageEdit& next, std::optional<MRISegmentation> mask, Changes& changes) {
    // Every install starts from the first preparation, the teaching mask with it.
    prep_ = original_;
    changes.prep = true;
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
        storeSelectedLabel(kFieldLowestTeachingDisc, changes);
        varnholt::focus(next, prep_ && prep_->target ? *prep_->target : inputs_.initial, false, study);
    }
}

}  // namespace varnholt
