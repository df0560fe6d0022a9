#pragma once
// The numbers shown beside the measurement tools of an image: statistics of the finite
// pixel values inside a rectangle or ellipse, the calibrated length of a line and the
// angle at a vertex. Positions are pixel coordinates (x along a row, y down the rows);
// physical sizes use columnSpacing per x step and rowSpacing per y step.
#include <cstdint>
#include <optional>

#include "dicom/dicom_image.h"

namespace varnholt {

struct DICOMROIStatistics {
    struct Point {
        double x = 0, y = 0;
    };

    int64_t count = 0;  // finite values inside the region
    double mean = 0;
    double standardDeviation = 0;  // population form (divisor count)
    double minimum = 0;
    double maximum = 0;
    double area = 0;  // count × columnSpacing × rowSpacing

    /// The region between two opposite corners (any order); pixel k is inside when its
    /// integer coordinate lies between the corners' (and, for an ellipse, inside the
    /// inscribed ellipse). Nothing for a colour or inconsistent image, a non-finite
    /// corner or spacing, a flat ellipse, or a region without finite values.
    static std::optional<DICOMROIStatistics> measure(const DICOMImage& image, double x0, double y0, double x1,
                                                     double y1, bool ellipse);
    /// Millimetres between two points; non-finite for non-finite input.
    static double distance(const DICOMImage& image, Point from, Point to);
    /// Degrees between the legs vertex→a and vertex→b; nothing when a leg has no length.
    static std::optional<double> angle(const DICOMImage& image, Point a, Point vertex, Point b);
};

}  // namespace varnholt
