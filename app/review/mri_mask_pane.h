#pragma once
// One pane of the label check: a header with its title, symbol and the bitmap's size in
// pixels, and below it the bitmap at its true voxel aspect, drawn without interpolation
// (each voxel a sharp block) at the sheet's zoom and pan, with the patient direction at
// each edge. The pane keeps no view state: the sheet sets the zoom and the pan of both
// panes and hears the drags made in either.
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>

#include "canvas/dicom_viewport.h"
#include "dicom/dicom_vector.h"

class QLabel;

namespace varnholt {

/// The margins around a pane's image, left and right, that keep room for the badges.
inline constexpr int kMaskPaneSideMargin = 34;
/// The margins above and below the image.
inline constexpr int kMaskPaneEndMargin = 19;
/// How far the pointer moves before a press becomes a drag, points.
inline constexpr double kMaskPaneDragDistance = 10;

class MRIMaskImageArea;

class MRIMaskPane final : public QWidget {
    Q_OBJECT

public:
    MRIMaskPane(const QString& title, const QString& symbolName, QWidget* parent = nullptr);

    /// The bitmap and the patient steps from one shown column and one shown row to the
    /// next (the row step already reversed for a flipped frame).
    void setImage(QImage image, DICOMVector columnStep, DICOMVector rowStep);
    /// The shared zoom and the pan the image is moved by before it is clamped.
    void setView(double zoom, QPointF pan);

    /// Called with the translation from the press while a drag goes on, and once more at
    /// its end.
    void setDragHandlers(std::function<void(QPointF)> moved, std::function<void(QPointF)> ended);

    /// The fit of the bitmap in the image area, without the badge margins.
    DICOMViewport viewport() const;
    /// Where the bitmap is drawn, in the image area's coordinates.
    QRectF imageRect() const;

    const QImage& image() const { return image_; }
    QLabel* sizeText() const { return size_; }
    QWidget* imageArea() const;
    /// The four badges' letters: leading, trailing, top, bottom.
    QStringList badges() const;

private:
    friend class MRIMaskImageArea;

    /// The part of the image area the bitmap may cover.
    QRectF field() const;

    QImage image_;
    DICOMVector columnStep_, rowStep_;
    double zoom_ = 1;
    QPointF pan_;
    std::function<void(QPointF)> moved_, ended_;
    QLabel* size_ = nullptr;
    MRIMaskImageArea* area_ = nullptr;
};

}  // namespace varnholt
