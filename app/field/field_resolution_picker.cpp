#include "field/field_resolution_picker.h"

#include <QHBoxLayout>

#include "theme/corvasse_button.h"

namespace varnholt {

namespace {

constexpr int kSpacing = 2;
const std::array<const char*, 3> kTitles{"Быстро", "Обычно", "Точно"};

}  // namespace

FieldResolutionPicker::FieldResolutionPicker(std::function<void(int)> choose, QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Детализация"));
    setToolTip(QStringLiteral("Плотность сетки реконструкции"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    for (std::size_t index = 0; index < segments_.size(); ++index) {
        auto* segment = new CorvasseButton(QString::fromUtf8(kTitles[index]), this);
        segment->setControlSize(ControlSize::small);
        segment->setToolTip(toolTip());
        const int resolution = kResolutions[index];
        connect(segment, &QAbstractButton::clicked, this, [choose, resolution] { choose(resolution); });
        row->addWidget(segment, 1);
        segments_[index] = segment;
    }
}

void FieldResolutionPicker::showResolution(int resolution) {
    for (std::size_t index = 0; index < segments_.size(); ++index)
        segments_[index]->setProminent(kResolutions[index] == resolution);
}

}  // namespace varnholt
