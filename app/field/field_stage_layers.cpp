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
    Changes changes;
    FieldStageEdit next = edit();
    std::set<FieldLayer>& visible = next.settings.visible;
    if (visible.erase(layer) == 0) {
        if (layer.isMask()) {
            const auto shown =
                std::count_if(visible.begin(), visible.end(), [](const FieldLayer& l) { return l.isMask(); });
            if (shown >= kMaskLabelLimit) {
                next.notices.importWarning = kMaskLabelLimitWarning;
                apply(std::move(next));
                return;
            }
            // Stored with the request, so whoever hears of the new request reads the
            // label it selected.
            storeSelectedLabel(layer.label, changes);
            next.notices.importWarning.reset();
        }
        visible.insert(layer);
    }
    apply(std::move(next), changes);
}

bool FieldStage::layerMissing(const FieldLayer& layer) const {
    return settings_.visible.contains(layer) && display_.displayed == settings_ &&
           !display_.visibleParts.contains(layer);
}

void FieldStage::setSelectedLabel(std::uint8_t label) {
    Changes changes;
    storeSelectedLabel(label, changes);
    announce(changes);
}

void FieldStage::setMarkedIndex(int index) {
    Changes changes;
    if (markedIndex_ != index) {
        markedIndex_ = index;
        changes.markedIndex = true;
    }
    announce(changes);
}

}  // namespace varnholt
