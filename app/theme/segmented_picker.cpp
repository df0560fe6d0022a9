#include "theme/segmented_picker.h"

#include <QHBoxLayout>

#include "theme/corvasse_button.h"

namespace varnholt {

SegmentedPicker::SegmentedPicker(const QStringList& titles, int spacing, std::function<void(std::size_t)> choose,
                                 QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    for (const QString& title : titles) {
        auto* segment = makeSmallButton(title, QString(), this);
        const std::size_t index = segments_.size();
        connect(segment, &QAbstractButton::clicked, this, [choose, index] { choose(index); });
        row->addWidget(segment, 1);
        segments_.push_back(segment);
    }
}

void SegmentedPicker::showChosen(std::optional<std::size_t> index) {
    for (std::size_t i = 0; i < segments_.size(); ++i) segments_[i]->setProminent(index == i);
}

}  // namespace varnholt
