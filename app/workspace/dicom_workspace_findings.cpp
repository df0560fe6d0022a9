// The doctor's contours: storing a closed contour, deleting one with everything that
// refers to it, the lesion group and the review items of the active series.
#include <QLocale>

#include <algorithm>

#include "dicom/dicom_error.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

// Returns the contours of the series shown in the active pane, or an empty list when that pane
// shows none. The grouping and review functions below take their working set from here.
std::vector<MRIFinding> DICOMWorkspace::activeFindings() const {
    const std::optional<std::string>& seriesID = pane(activePanel())->seriesID();
    if (!seriesID) return {};
    return findingsOf(review_, *seriesID);
}

std::vector<MRIFinding> DICOMWorkspace::groupedFindings() const { return groupedAmong(review_, activeFindings()); }

std::vector<MRIReviewItem> DICOMWorkspace::reviewContours() const {
    std::vector<MRIReviewItem> items;
    int number = 0;
    // Numbers are positions counted from 1, not stored ids: with three contours, deleting the
    // second turns number 3 into number 2 on the next call.
    for (MRIFinding& finding : activeFindings()) items.push_back({std::move(finding), ++number});
    return items;
}

bool DICOMWorkspace::addFinding(const std::vector<DICOMVector>& points, const std::string& seriesID) {
    const DICOMPaneRef active = pane(activePanel());
    // A pane with no series compares unequal too, so a contour for a series no longer in the
    // active pane is dropped without an error.
    if (active->seriesID() != seriesID) return false;
    if (busy() || showField()) return false;
    if (findings().size() >= kMaximumStudyFindings) {
        setError(QStringLiteral("В этом исследовании уже %1 контуров.").arg(kMaximumStudyFindings));
        return false;
    }
    std::optional<MRIFinding> finding;
    try {
        finding = MRIFinding::build(seriesID, points);
    } catch (const DICOMError& error) {
        setError(QString::fromUtf8(error.what()));
        return false;
    }
    // The area is read before the contour is moved into the review state, since the status line
    // still needs it.
    const double area = finding->area;
    // Only these two modes record the pane's frame index as the source slice. group() refuses a
    // contour that has no entry in sourceSlices.
    const bool onSourceSlice = mode() == DICOMViewMode::original || mode() == DICOMViewMode::compare;
    apply(withFinding(review_, std::move(*finding), onSourceSlice ? std::optional(active->index()) : std::nullopt));
    setStatus(QStringLiteral("Контур врача · ") + QLocale::system().toString(area, 'f', 1) +
              QStringLiteral(" мм² · откройте «Находки» для просмотра в 3D"));
    return true;
}

void DICOMWorkspace::removeFinding(const UUID& id) {
    mriReview().removeContour(id);
    apply(withoutFinding(withoutContourFocus(review_), id));
    if (review_.selectedFinding && review_.selectedFinding->id == id) {
        closeField();
        return;
    }
    // The field may rest on several contours. Deleting any one of them closes it, even if another
    // contour is selected.
    const auto& stack = field_.fieldStack;
    if (stack && std::any_of(stack->contours.begin(), stack->contours.end(),
                             [&](const MRIFinding& contour) { return contour.id == id; }))
        closeField();
}

void DICOMWorkspace::group(const MRIFinding& finding, bool include) {
    if (showField() || !review_.sourceSlices.contains(finding.id)) return;
    const std::vector<MRIFinding> active = activeFindings();
    // The contour must equal one of the active series, so a contour of another series or a deleted
    // one is ignored.
    if (std::find(active.begin(), active.end(), finding) == active.end()) return;
    apply(withGrouped(review_, finding.id, include));
}

void DICOMWorkspace::clearGroup() { apply(withoutGrouped(review_, activeFindings())); }

}  // namespace varnholt
