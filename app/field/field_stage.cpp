#include "field/field_stage.h"

#include "field/mri_field_source.h"

namespace varnholt {

FieldStage::FieldStage(FieldStageInputs inputs, QObject* parent)
    : QObject(parent), inputs_(std::move(inputs)), source_(std::make_unique<MRIFieldSource>()) {}

FieldStage::~FieldStage() = default;

void FieldStage::start() {}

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
    if (settings_ == settings) return;
    settings_ = settings;
    emit settingsChanged();
}

void FieldStage::setPanels(const FieldPanels& panels) {
    if (panels_ == panels) return;
    panels_ = panels;
    emit panelsChanged();
}

void FieldStage::setView(const FieldViewState& view) {
    if (view_ == view) return;
    view_ = view;
    emit viewChanged();
}

DICOMVector FieldStage::tip() const { return settings_.center; }
bool FieldStage::usingAtlas() const { return false; }
std::optional<FieldSettings> FieldStage::request() const { return std::nullopt; }
double FieldStage::rangeRadius() const { return settings_.scope == FieldMode::atlas ? 130 : settings_.radius; }
QString FieldStage::status() const { return {}; }
std::set<FieldLayer> FieldStage::studySelection() const { return {FieldLayer::signal()}; }
std::optional<QString> FieldStage::tipLabel() const { return std::nullopt; }
QString FieldStage::reconstructionCaption() const { return QStringLiteral("МРТ"); }
QString FieldStage::mm(double value) { return QString::number(value, 'f', 1) + QStringLiteral(" мм"); }
QString FieldStage::coordinates(const DICOMVector& point) {
    return QString::number(point.x, 'f', 1) + " / " + QString::number(point.y, 'f', 1) + " / " +
           QString::number(point.z, 'f', 1);
}

void FieldStage::switchMode(FieldMode) {}
void FieldStage::applyComparison(const AtlasComparison&) {}
void FieldStage::focusStack(const MRIContourStack&) {}
void FieldStage::focusFinding(const MRIFinding&) {}
void FieldStage::focus(const DICOMVector&, bool) {}
void FieldStage::chooseMode(FieldMode) {}
void FieldStage::chooseAction(FieldAction) {}
void FieldStage::toggleLeftPanel() {}
void FieldStage::viewFromBehind() {}
void FieldStage::faceSection() {}
void FieldStage::fitView() {}
void FieldStage::setRadius(double) {}
void FieldStage::setPlane(DICOMPlane) {}
void FieldStage::centerSection() {}
void FieldStage::wholeVolume() {}
void FieldStage::setZoom(double) {}
void FieldStage::drag(QPointF, QSizeF) {}
void FieldStage::endDrag() {}
void FieldStage::magnify(double) {}
void FieldStage::endMagnify() {}
void FieldStage::wheel(double) {}

}  // namespace varnholt
