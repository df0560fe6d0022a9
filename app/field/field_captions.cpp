/*
 * Derives the texts of the caption column from the state of the field's stage, without changing
 * the stage. Two conditions steer most rows: whether the scope is the atlas, and whether the
 * settings on display equal the requested ones. Captions that describe something drawn wait for
 * the second condition, so they do not announce a picture that is still being prepared. The result
 * is a plain comparable value, built anew on each call.
 */
#include "field/field_captions.h"

#include "field/field_stage.h"
#include "workspace/mri_review_measurements.h"

namespace varnholt {

namespace {

constexpr int kDiscLabelBase = 200;

// The finding's own plane takes precedence: with findingSection set, the anatomical plane in the
// settings is not consulted.
QString planeName(const FieldSettings& settings) {
    if (settings.findingSection) return QStringLiteral("Плоскость контура");
    switch (settings.plane) {
        case DICOMPlane::axial:
            return QStringLiteral("Planum transversum");
        case DICOMPlane::coronal:
            return QStringLiteral("Planum coronale");
        case DICOMPlane::sagittal:
            return QStringLiteral("Planum sagittale");
    }
    return {};
}

// Gives the plain badge in the atlas scope, whatever usingAtlas() says. In other scopes it gives
// nothing without the atlas, and otherwise an orange warning whose wording depends on whether a
// registration is set.
std::optional<FieldCaption> modeCaption(const FieldStage& stage) {
    const FieldSettings& settings = stage.settings();
    if (settings.scope == FieldMode::atlas)
        return FieldCaption{QStringLiteral("BodyParts3D · эталонная анатомия"), QStringLiteral("figure.stand")};
    if (!stage.usingAtlas()) return std::nullopt;
    return FieldCaption{settings.registration
                            ? QStringLiteral("Атлас по ориентирам · точность в зоне операции неизвестна")
                            : QStringLiteral("Полупрозрачный атлас · ручная привязка не подтверждена"),
                        QStringLiteral("exclamationmark.triangle"), FieldCaptionTone::orange};
}

}  // namespace

FieldCaptions fieldCaptions(const FieldStage& stage) {
    const FieldSettings& settings = stage.settings();
    const FieldDisplayState& display = stage.display();
    // False both before anything has been displayed and while the displayed settings lag behind
    // the requested ones.
    const bool current = display.displayed && *display.displayed == settings;
    const bool atlas = settings.scope == FieldMode::atlas;

    FieldCaptions captions;
    captions.mode = modeCaption(stage);
    if (!atlas) {
        captions.reconstruction = FieldCaption{stage.reconstructionCaption(), QStringLiteral("waveform.path.ecg")};
        // Needs a chosen disc, an up-to-date picture and the disc's mask among the visible parts.
        // The number is the label less 200, so label 203 reads "Диск № 3".
        if (settings.reviewDisc && current && display.visibleParts.contains(FieldLayer::mask(*settings.reviewDisc)))
            captions.disc = FieldCaption{
                QStringLiteral("Диск № %1 снизу · весь диск").arg(int(*settings.reviewDisc) - kDiscLabelBase),
                QStringLiteral("scope"), FieldCaptionTone::orange};
        if (const auto& notes = stage.inputs().volume.notes; !notes.empty())
            captions.volumeNote = QString::fromStdString(notes.front());
    }
    // Stands outside the atlas test above, so a slice or a cut is named in every scope.
    if (settings.slice || settings.cut)
        captions.section = planeName(settings) + QStringLiteral(" · ") + FieldStage::mm(settings.depth);
    if (settings.finding && current)
        captions.measurements =
            FieldCaption{reviewMeasurements(*settings.finding), QStringLiteral("ruler"), FieldCaptionTone::orange};

    // One chain, so at most one of the two is set: an error hides any progress, and the check of
    // the volume comes before the update of the field.
    if (display.error)
        captions.error = *display.error;
    else if (!stage.prep())
        captions.progress = QStringLiteral("Проверка объёма…");
    else if (!current)
        captions.progress = QStringLiteral("Обновление поля…");

    if (atlas) {
        captions.bottomLine = QStringLiteral("L4 · L5 · крестец    /    Учебная модель");
        captions.bottomBadge = true;
    } else {
        captions.bottomLine =
            QStringLiteral("LPS · ") + FieldStage::coordinates(settings.center) + QStringLiteral(" мм");
    }
    return captions;
}

}  // namespace varnholt
