// The texts the stage derives from its state: the bottom bar's hint, the line on what is
// reconstructed, the label under the probe tip and the number formats of the field.
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "field/field_stage.h"

namespace varnholt {

namespace {

/// The nearest voxel index along one axis of `count` voxels (halves away from zero), or
/// nothing outside the grid; checked as a double before it becomes an index.
std::optional<std::size_t> voxelIndex(double coordinate, int count) {
    // A NaN would pass the range test below, since both of its comparisons come out false, and
    // would then be cast to an index.
    if (!std::isfinite(coordinate)) return std::nullopt;
    const double index = std::round(coordinate);
    // With 10 voxels, 9.4 rounds to 9 and is kept, while 9.5 rounds to 10 and lies outside. At the
    // low end -0.4 still gives voxel 0 and -0.5 gives -1, which is rejected.
    if (index < 0 || index >= count) return std::nullopt;
    return static_cast<std::size_t>(index);
}

QString oneFractionDigit(double value) { return QLocale().toString(value, 'f', 1); }

}  // namespace

QString FieldStage::status() const {
    switch (view_.action) {
        case FieldAction::probe:
            return QStringLiteral("Перетаскивайте инструмент. Глубина меняется ползунком.");
        case FieldAction::cut:
            return QStringLiteral("Двигайте вверх или вниз для перемещения среза.");
        case FieldAction::rotate:
            break;
    }
    return QStringLiteral("Вращайте перетаскиванием. Меняйте масштаб колесом или жестом.");
}

// Looks up the mask value of the voxel nearest the probe tip and returns its name. Nothing is
// returned without a preparation or mask, for a tip outside the volume, or for a value that has no
// name.
std::optional<QString> FieldStage::tipLabel() const {
    if (!prep_ || !prep_->mask || !prep_->mask->mask) return std::nullopt;
    const DICOMVolume& volume = inputs_.volume;
    const DICOMVector point = tip();
    if (!volume.sample(point)) return std::nullopt;
    const DICOMVector voxel = volume.voxel(point);
    const auto [columns, rows, slices] = volume.dimensions;
    const auto i = voxelIndex(voxel.x, columns);
    const auto j = voxelIndex(voxel.y, rows);
    const auto k = voxelIndex(voxel.z, slices);
    if (!i || !j || !k) return std::nullopt;
    // Columns run fastest, then rows, then slices: with 4 columns and 3 rows, voxel (1, 2, 1) is
    // at 1 + 4 * (2 + 3 * 1) = 21. The casts keep the products in size_t, so a large volume does
    // not overflow int.
    const std::size_t offset = *i + static_cast<std::size_t>(columns) * (*j + static_cast<std::size_t>(rows) * *k);
    const MRISegmentation& mask = *prep_->mask;
    // The offset comes from the volume's dimensions, not the mask's own, so a shorter mask must be
    // caught here before it is indexed.
    if (offset >= mask.mask->size()) return std::nullopt;
    const auto name = mask.labels.find((*mask.mask)[offset]);
    if (name == mask.labels.end()) return std::nullopt;
    return QString::fromStdString(name->second);
}

QString FieldStage::reconstructionCaption() const {
    const std::set<FieldLayer>& visible = settings_.visible;
    QStringList parts{QStringLiteral("МРТ")};
    if (visible.contains(FieldLayer::signal())) parts << QStringLiteral("сигнал без классификации");
    // One visible mask layer is enough, and several still add the source and the smoothing just
    // once.
    if (std::any_of(visible.begin(), visible.end(), [](const FieldLayer& layer) { return layer.isMask(); })) {
        // An install that carries a mask sets the revision and one without a mask clears it, so
        // its presence tells an imported mask from the teaching one.
        parts << (settings_.maskRevision ? QStringLiteral("внешняя разметка .nii") : QStringLiteral("SPIDER 29"));
        parts << (settings_.nativeMask ? QStringLiteral("по вокселям") : QStringLiteral("сглажено"));
    }
    if (visible.contains(FieldLayer::outlines())) parts << QStringLiteral("контуры врача");
    if (visible.contains(FieldLayer::bridge())) parts << QStringLiteral("между срезами — интерполяция");
    if (settings_.finding) parts << QStringLiteral("контур на одном срезе");
    return parts.join(QStringLiteral(" · "));
}

// The decimal sign follows the default locale: 12.34 reads "12,3 мм" in Russian.
QString FieldStage::mm(double value) { return oneFractionDigit(value) + QStringLiteral(" мм"); }

QString FieldStage::coordinates(const DICOMVector& point) {
    return QStringList{oneFractionDigit(point.x), oneFractionDigit(point.y), oneFractionDigit(point.z)}.join(
        QStringLiteral(" / "));
}

}  // namespace varnholt
