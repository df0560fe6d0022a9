#pragma once
// One measurement on the shown image (a length, an arrow, a pen stroke, an angle, a
// Cobb angle, a rectangle or ellipse region): its kind, its points in image pixel
// coordinates and the caption computed when it was finished.
#include <QPointF>
#include <QString>

#include <vector>

#include "dicom/dicom_image.h"
#include "workspace/dicom_mouse_tool.h"

namespace varnholt {

struct DICOMAnnotation {
    DICOMMouseTool tool = DICOMMouseTool::length;
    std::vector<QPointF> points;
    QString caption;  // empty while being placed

    friend bool operator==(const DICOMAnnotation&, const DICOMAnnotation&) = default;
};

/// Whether the points make a measurement of its kind: two distinct points for a line,
/// corners that differ in both directions for a region, three or four points with
/// arms of length for an angle or a Cobb angle, two points or more for a pen stroke.
bool isComplete(const DICOMAnnotation& annotation);

/// The caption of a complete measurement on `image` ("50.00 мм", "Кобб 80.0°", the
/// three lines of region statistics …); empty for an incomplete one and for the kinds
/// without a caption. Numbers with a decimal point and no grouping.
QString caption(const DICOMAnnotation& annotation, const DICOMImage& image);

}  // namespace varnholt
