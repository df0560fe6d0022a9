// The layer list's rules: a row switches its layer, at most eight mask labels at once.
#include <algorithm>

#include "field/field_stage.h"

namespace varnholt {

namespace {

/// The mask labels the field builds at once; each is a surface of its own.
constexpr std::ptrdiff_t kMaskLabelLimit = 8;
const QString kMaskLabelLimitWarning =
    QStringLiteral("Одновременно доступны до восьми меток. Скройте одну из видимых.");

}  // namespace

void FieldStage::toggleLayer(const FieldLayer& layer) {
    FieldStageEdit next = edit();
    std::set<FieldLayer>& visible = next.settings.visible;
    std::optional<std::uint8_t> selected;
    if (visible.erase(layer) == 0) {
        if (layer.isMask()) {
            const auto shown =
                std::count_if(visible.begin(), visible.end(), [](const FieldLayer& l) { return l.isMask(); });
            if (shown >= kMaskLabelLimit) {
                next.notices.importWarning = kMaskLabelLimitWarning;
                apply(std::move(next));
                return;
            }
            selected = layer.label;
            next.notices.importWarning.reset();
        }
        visible.insert(layer);
    }
    // The selection is stored with the request, so whoever hears of the new request reads
    // the label it selected; its own signal follows the step.
    const bool selects = selected && *selected != selectedLabel_;
    if (selects) selectedLabel_ = *selected;
    apply(std::move(next));
    if (selects) emit selectedLabelChanged();
}

bool FieldStage::layerMissing(const FieldLayer& layer) const {
    return settings_.visible.contains(layer) && display_.displayed == settings_ &&
           !display_.visibleParts.contains(layer);
}

void FieldStage::setSelectedLabel(std::uint8_t label) {
    if (selectedLabel_ == label) return;
    selectedLabel_ = label;
    emit selectedLabelChanged();
}

void FieldStage::setMarkedIndex(int index) {
    if (markedIndex_ == index) return;
    markedIndex_ = index;
    emit markedIndexChanged();
}

}  // namespace varnholt
