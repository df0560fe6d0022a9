#pragma once
// A closed contour the doctor drew around a lesion on one slice of an MRI series, with
// its triangulation and its measurements. A finding is made only by `build`, which
// validates the vertices; a finding never changes afterwards (a corrected contour is a
// new finding).
#include <cstdint>
#include <string>
#include <vector>

#include "dicom/dicom_vector.h"
#include "support/uuid_value.h"

namespace varnholt {

/// The most vertices one contour may have (a closing repeat of the first not counted).
inline constexpr int kMaximumFindingVertices = 128;

struct MRIFinding {
    /// The longest chord of the contour and the contour's width across it.
    struct Calipers {
        int first = 0;               // the chord's end with the lower vertex index
        int second = 0;              // its other end
        double maximumMM = 0;        // largest distance between two vertices
        double perpendicularMM = 0;  // extent across the chord, within the contour's plane

        /// From the vertices' offsets from the first vertex (offsets[0] is zero) and the
        /// unit normal of the contour's plane. Among the chords within a relative 1e-10 of
        /// the longest, the one with the smallest width across it wins (the first on a
        /// tie, pairs taken in the order (0, 1), (0, 2), …, (1, 2), …). Fewer than two
        /// offsets give 0, 0, 0 and an infinite width.
        static Calipers measure(const std::vector<DICOMVector>& offsets, DICOMVector normal);

        friend bool operator==(const Calipers&, const Calipers&) = default;
    };

    UUID id;
    std::string seriesID;             // DICOMSeries::id of the series, exactly as given
    std::vector<DICOMVector> points;  // 3…128 vertices, patient mm (LPS), in drawing order
    DICOMVector center;               // area-weighted centroid of the triangulation
    double area = 0;                  // mm²
    Calipers calipers;
    std::vector<uint32_t> triangles;  // indices into points, three per triangle, n − 2 triangles

    /// Validates the vertices, triangulates them by ear clipping and measures the contour;
    /// the new finding gets a random id. A last vertex that repeats the first exactly is
    /// dropped. Throws DICOMError with the sentence of the first failed check:
    ///  - `seriesID` blank (white space and line breaks only);
    ///  - fewer than 3 or more than 128 vertices;
    ///  - a coordinate not finite, or beyond the single-precision range;
    ///  - all vertices within 1e-7 mm of the first, all on one line, a zero-length edge,
    ///    no area, or no ear left to cut;
    ///  - a vertex more than 1e-5 mm off the contour's plane (absolute, so that the
    ///    tolerance of "one slice" does not grow with the contour);
    ///  - edges that cross or touch, or an outline that doubles back along a line.
    static MRIFinding build(std::string seriesID, std::vector<DICOMVector> points);

    friend bool operator==(const MRIFinding&, const MRIFinding&) = default;
};

}  // namespace varnholt
