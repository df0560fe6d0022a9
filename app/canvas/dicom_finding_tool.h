#pragma once
// The contour tool of one canvas: the open contour the doctor places vertex by vertex on
// one slice, its closing into a finding of the workspace, undo and reset, and the notice
// the contour controls show. The workspace is reached only through the context given to
// `close` and `undo`, so every rule can be checked without one.
#include <QPointF>
#include <QString>
#include <QTransform>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "canvas/dicom_viewport.h"
#include "dicom/dicom_vector.h"
#include "reconstruction/mri_finding.h"

namespace varnholt {

/// The open contour: the plane fixed by its first vertex and its vertices in image pixels
/// of that plane, in the order placed (1 … 128 while a draft exists).
struct FindingDraft {
    FindingPlane plane;
    std::vector<QPointF> points;

    friend bool operator==(const FindingDraft&, const FindingDraft&) = default;
};

namespace finding_text {
inline const QString kOutside = QStringLiteral("Укажите точку в области снимка.");
inline const QString kSliceChanged = QStringLiteral("Срез изменился. Начните контур заново.");
inline const QString kVertexLimit = QStringLiteral("Предел 128 точек. Замкните контур или отмените точку.");
inline const QString kTooFew = QStringLiteral("Для замыкания нужны минимум три точки.");
inline const QString kOffVolume = QStringLiteral("Точка вне данных МРТ. Уберите её и повторите разметку.");
inline const QString kRefused = QStringLiteral("Контур не добавлен. Проверьте вершины.");
inline const QString kAdded = QStringLiteral("Ручная отметка добавлена · откройте «Находки»");
inline const QString kRemoved = QStringLiteral("Последний контур на этом срезе удалён.");
}  // namespace finding_text

/// What placing a vertex came to.
enum class FindingVertex {
    added,
    ignored,  // too close to the last vertex: nothing changes
    refused,  // a notice says why
    close,    // next to the first vertex of three or more: the caller closes the contour
};

/// What closing needs of the canvas and the workspace.
struct FindingCloseContext {
    bool active = false;
    std::optional<FindingPlane> readyPlane;
    /// The series of the workspace's active pane.
    std::optional<std::string> activeSeriesID;
    /// In MPR mode with a volume: whether the volume has a sample at a patient position.
    std::function<bool(const DICOMVector&)> sampled;
    /// The workspace's `addFinding`.
    std::function<bool(const std::vector<DICOMVector>&, const std::string&)> add;
};

class DICOMFindingTool {
public:
    static constexpr int kMaximumVertices = kMaximumFindingVertices;
    static constexpr double kCloseDistance = 8;  // points from the first vertex
    static constexpr double kMinimumStep = 3;    // points from the last vertex

    /// Places a vertex at `point` (pixels of `plane`, the plane captured at the press);
    /// `transform` is the display transform now, `covered` whether the point lies on a
    /// sample, `readyPlane` the canvas's ready plane now.
    FindingVertex addVertex(QPointF point, const FindingPlane& plane, const QTransform& transform, bool covered,
                            const std::optional<FindingPlane>& readyPlane);
    /// Hands the draft to the workspace; true when it was stored (the draft is then gone).
    bool close(const FindingCloseContext& context);
    /// Removes the last vertex; without a draft removes, through `remove`, the finding
    /// stored last on the ready plane.
    void undo(const std::optional<FindingPlane>& readyPlane, const std::vector<MRIFinding>& findings,
              const std::function<void(const UUID&)>& remove);
    /// Drops the draft and shows `notice` (or nothing).
    void reset(std::optional<QString> notice = std::nullopt);

    const std::optional<FindingDraft>& draft() const { return draft_; }
    const std::optional<QString>& notice() const { return notice_; }
    void setNotice(std::optional<QString> notice) { notice_ = std::move(notice); }

private:
    std::optional<FindingDraft> draft_;
    std::optional<QString> notice_;
};

/// The patient positions of pixel positions on `plane`: origin + x·dx + y·dy.
std::vector<DICOMVector> patientPoints(const FindingPlane& plane, const std::vector<QPointF>& pixels);

/// What the contour controls under the image say and offer.
struct FindingControls {
    QString text;
    bool buttons = false;   // "Назад", "Сбросить", "Замкнуть"
    bool closable = false;  // "Замкнуть" enabled
};

/// The controls for the canvas's state: `slabProjection` an MPR projection other than the
/// slice, `waiting` the canvas reading or an MPR render running, `planeReady` a ready plane.
FindingControls findingControls(bool slabProjection, bool waiting, bool planeReady, const DICOMFindingTool& tool);

}  // namespace varnholt
