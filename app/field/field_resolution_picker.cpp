#include "field/field_resolution_picker.h"

#include <QHBoxLayout>
#include <algorithm>

#include "theme/corvasse_button.h"
#include "theme/segmented_picker.h"

namespace varnholt {

namespace {

constexpr int kSpacing = 2;

}  // namespace

FieldResolutionPicker::FieldResolutionPicker(std::function<void(int)> choose, QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Детализация"));
    setToolTip(QStringLiteral("Плотность сетки реконструкции"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    segments_ = new SegmentedPicker({QStringLiteral("Быстро"), QStringLiteral("Обычно"), QStringLiteral("Точно")},
                                    kSpacing, [choose](std::size_t index) { choose(kResolutions[index]); }, this);
    for (std::size_t index = 0; index < segments_->count(); ++index) segments_->segment(index)->setToolTip(toolTip());
    row->addWidget(segments_);
}

void FieldResolutionPicker::showResolution(int resolution) {
    const auto* found = std::find(kResolutions.begin(), kResolutions.end(), resolution);
    segments_->showChosen(found == kResolutions.end() ? std::nullopt
                                                      : std::optional<std::size_t>(found - kResolutions.begin()));
}

CorvasseButton* FieldResolutionPicker::segment(std::size_t index) const { return segments_->segment(index); }

}  // namespace varnholt
