/*
 * Keeps one open contour and turns its clicked pixels into a finding in patient space. addVertex
 * starts or extends the draft and reports when a click asks for closing, but leaves the call of
 * close to its caller. close maps the pixels through patientPoints and hands them to the context's
 * callback. The notice left by these steps and the vertex count feed findingControls, which picks
 * the text and button state.
 */
#include "canvas/dicom_finding_tool.h"

#include <QLineF>

namespace varnholt {

namespace {

// Distances are taken after the transform, so the thresholds hold at any zoom: at a scale of 4,
// two image pixels are 8 points apart.
double screenDistance(const QTransform& transform, QPointF a, QPointF b) {
    return QLineF(transform.map(a), transform.map(b)).length();
}

}  // namespace

FindingVertex DICOMFindingTool::addVertex(QPointF point, const FindingPlane& plane, const QTransform& transform,
                                          bool covered, const std::optional<FindingPlane>& readyPlane) {
    // An empty ready plane also compares unequal, so clicks are refused while nothing is ready.
    if (!covered || readyPlane != plane) {
        notice_ = finding_text::kOutside;
        return FindingVertex::refused;
    }
    // Work goes on in a copy stored after the last check, so an ignored click or one over the
    // limit leaves the points alone.
    FindingDraft draft = draft_.value_or(FindingDraft{plane, {}});
    if (draft.plane != plane) {
        reset(finding_text::kSliceChanged);
        return FindingVertex::refused;
    }
    const auto count = draft.points.size();
    // Tested before the limit, so a full contour can still be closed. With two points, a click
    // near the first goes on to the tests below.
    if (count >= 3 && screenDistance(transform, draft.points.front(), point) <= kCloseDistance)
        return FindingVertex::close;
    if (count >= 1 && screenDistance(transform, draft.points.back(), point) < kMinimumStep)
        return FindingVertex::ignored;
    if (count >= static_cast<size_t>(kMaximumVertices)) {
        notice_ = finding_text::kVertexLimit;
        return FindingVertex::refused;
    }
    draft.points.push_back(point);
    draft_ = std::move(draft);
    notice_.reset();
    return FindingVertex::added;
}

bool DICOMFindingTool::close(const FindingCloseContext& context) {
    // A change of plane or series drops the draft; the later failures keep it, so a point can be
    // undone and closing tried again.
    if (!draft_ || !context.active || context.readyPlane != draft_->plane ||
        context.activeSeriesID != draft_->plane.seriesID) {
        reset(finding_text::kSliceChanged);
        return false;
    }
    if (draft_->points.size() < 3) {
        notice_ = finding_text::kTooFew;
        return false;
    }
    const std::vector<DICOMVector> positions = patientPoints(draft_->plane, draft_->points);
    if (context.sampled) {
        for (const DICOMVector& position : positions) {
            if (!context.sampled(position)) {
                notice_ = finding_text::kOffVolume;
                return false;
            }
        }
    }
    if (!context.add || !context.add(positions, draft_->plane.seriesID)) {
        notice_ = finding_text::kRefused;
        return false;
    }
    reset(finding_text::kAdded);
    return true;
}

void DICOMFindingTool::undo(const std::optional<FindingPlane>& readyPlane, const std::vector<MRIFinding>& findings,
                            const std::function<void(const UUID&)>& remove) {
    if (draft_) {
        // A draft is stored with its first vertex and dropped with its last, so there is a point
        // to remove here.
        draft_->points.pop_back();
        if (draft_->points.empty())
            reset();
        else
            notice_.reset();
        return;
    }
    if (!readyPlane) return;
    for (auto finding = findings.rbegin(); finding != findings.rend(); ++finding) {
        if (!readyPlane->pixels(finding->seriesID, finding->points)) continue;
        // Copied first, because `remove` may change the list this iterator points into; the loop
        // ends afterwards for the same reason.
        const UUID id = finding->id;
        if (remove) remove(id);
        reset(finding_text::kRemoved);
        return;
    }
}

void DICOMFindingTool::reset(std::optional<QString> notice) {
    draft_.reset();
    notice_ = std::move(notice);
}

std::vector<DICOMVector> patientPoints(const FindingPlane& plane, const std::vector<QPointF>& pixels) {
    std::vector<DICOMVector> positions;
    positions.reserve(pixels.size());
    for (const QPointF& pixel : pixels) positions.push_back(plane.origin + plane.dx * pixel.x() + plane.dy * pixel.y());
    return positions;
}

FindingControls findingControls(bool slabProjection, bool waiting, bool planeReady, const DICOMFindingTool& tool) {
    // The first match wins: these three states hide the buttons and any notice, even with a draft
    // open.
    if (slabProjection) return {QStringLiteral("Для контура выберите проекцию «Срез»."), false, false};
    if (waiting) return {QStringLiteral("Дождитесь загрузки среза."), false, false};
    if (!planeReady) return {QStringLiteral("Нужен срез с однозначным положением и масштабом DICOM."), false, false};
    const int count = tool.draft() ? static_cast<int>(tool.draft()->points.size()) : 0;
    QString text;
    if (tool.notice())
        text = *tool.notice();
    else if (count > 0)
        text = QString::number(count) + QStringLiteral(" из 128 · нажмите на первую точку или дважды для замыкания");
    else
        text = QStringLiteral("Контур находки · укажите не менее трёх точек");
    // With two vertices the buttons show but closing is disabled; the third enables it.
    return {text, count > 0, count >= 3};
}

}  // namespace varnholt
