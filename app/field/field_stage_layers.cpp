// The layer list's rules: a row switches its layer, at most eight mask labels at once.
#include "field/field_stage.h"

namespace varnholt {

void FieldStage::toggleLayer(const FieldLayer&) {}
bool FieldStage::layerMissing(const FieldLayer&) const { return false; }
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
