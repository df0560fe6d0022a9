/*
 * Reduces the workspace to a few conditions and derives from these alone which toolbar parts are
 * enabled, so the second step needs no workspace. The remaining functions only compose captions.
 */
#include "dicom_screen/dicom_toolbar_rules.h"

#include "workspace/dicom_workspace.h"

namespace varnholt {

DICOMToolbarConditions toolbarConditions(const DICOMWorkspace& workspace) {
    const DICOMPaneRef pane = workspace.pane(workspace.activePanel());
    // The pane is tested before its frame is read; a missing pane counts as no active frame.
    return {workspace.series().empty(), !pane || !pane->frame().has_value(), workspace.busy(), workspace.mode()};
}

DICOMToolbarEnabling toolbarEnabling(const DICOMToolbarConditions& conditions) {
    const bool hasSeries = !conditions.noSeries;
    const bool frameAtRest = !conditions.noActiveFrame && !conditions.busy;
    DICOMToolbarEnabling enabling;
    enabling.save = frameAtRest;
    enabling.viewing = hasSeries;
    enabling.manipulation = hasSeries;
    enabling.reconstruction = hasSeries;
    enabling.field = frameAtRest;
    enabling.attach = frameAtRest;
    enabling.closeStudy = hasSeries && !conditions.busy;
    // Cine is refused in the volume and MPR modes but does not depend on busy.
    enabling.cine = hasSeries && conditions.mode != DICOMViewMode::volume && conditions.mode != DICOMViewMode::mpr;
    enabling.volume = hasSeries && frameAtRest;
    return enabling;
}

QString splitHelp(const QString& glyph, const QString& caption) {
    return glyph == QLatin1String("archive") ? QStringLiteral("Список исследований · F8") : caption;
}

// The last number is the cell count: 2 rows and 3 columns end in 6.
QString gridCaption(int rows, int columns) {
    return QStringLiteral("%1 × %2     ·     %3").arg(rows).arg(columns).arg(rows * columns);
}

// One arg call fills both places of %1.
QString lightboxCaption(int side) { return QStringLiteral("Срезы серии · %1 × %1").arg(side); }

QString zoomCaption(double level) {
    // The cast drops any fraction of a percent: 0.5 gives 50.
    return QString::number(static_cast<long long>(level * 100)) + QStringLiteral("% от вписанного");
}

QString cineRateCaption(int framesPerSecond) { return QString::number(framesPerSecond) + QStringLiteral(" кадров/с"); }

}  // namespace varnholt
