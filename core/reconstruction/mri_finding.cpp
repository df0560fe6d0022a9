#include "reconstruction/mri_finding.h"

#include <cmath>
#include <cstddef>

#include "dicom/dicom_error.h"
#include "dicom/dicom_text_decoding.h"
#include "reconstruction/finding_polygon.h"
#include "reconstruction/mri_finding_messages.h"

namespace varnholt {
namespace {

/// A contour smaller than this (mm from the first vertex) has no shape.
constexpr double kMinimumSizeMM = 1e-7;
/// How far a vertex may lie off the contour's plane, mm.
constexpr double kPlaneToleranceMM = 1e-5;
/// Tolerance of the in-plane tests, relative to the contour's size.
constexpr double kRelativeTolerance = 1e-10;
/// The smallest magnitude that rounds to infinity in single precision (2^128 − 2^103).
constexpr double kSingleOverflow = 0x1.ffffffp+127;

[[noreturn]] void degenerate() { throw DICOMError(kFindingDegenerateMessage); }

bool finiteInSingle(double value) { return std::isfinite(value) && std::abs(value) < kSingleOverflow; }

bool finiteInSingle(const DICOMVector& point) {
    return finiteInSingle(point.x) && finiteInSingle(point.y) && finiteInSingle(point.z);
}

}  // namespace

MRIFinding MRIFinding::build(std::string seriesID, std::vector<DICOMVector> points) {
    if (trimWhitespace(seriesID).empty()) throw DICOMError(kFindingNoSeriesMessage);
    if (points.size() >= 2 && points.back() == points.front()) points.pop_back();
    const std::size_t n = points.size();
    if (n < 3 || n > static_cast<std::size_t>(kMaximumFindingVertices)) throw DICOMError(kFindingVertexCountMessage);
    for (const DICOMVector& point : points)
        if (!finiteInSingle(point)) throw DICOMError(kFindingCoordinatesMessage);

    // Size: the farthest vertex from the first.
    std::vector<DICOMVector> offsets(n);
    double size = 0;
    std::size_t far = 0;
    for (std::size_t i = 0; i < n; ++i) {
        offsets[i] = points[i] - points[0];
        const double distance = offsets[i].length();
        if (distance > size) {
            size = distance;
            far = i;
        }
    }
    if (!std::isfinite(size) || size <= kMinimumSizeMM) degenerate();

    // The plane: the first axis towards the far vertex, the normal from the vertex that
    // stands farthest off that axis.
    std::vector<DICOMVector> scaled(n);
    for (std::size_t i = 0; i < n; ++i) scaled[i] = offsets[i] / size;
    const DICOMVector u = offsets[far] / size;
    DICOMVector widest;
    double spread = 0;
    for (const DICOMVector& each : scaled) {
        const DICOMVector c = u.cross(each);
        if (c.length() > spread) {
            spread = c.length();
            widest = c;
        }
    }
    if (spread <= kRelativeTolerance) degenerate();
    const DICOMVector normal = std::isfinite(spread) ? widest / spread : DICOMVector::zero();
    for (const DICOMVector& offset : offsets)
        if (!(std::abs(normal.dot(offset)) <= kPlaneToleranceMM)) throw DICOMError(kFindingPlaneMessage);

    const DICOMVector v = normal.cross(u).unit();
    FindingPolygon polygon{{}, kRelativeTolerance};
    polygon.points.reserve(n);
    for (const DICOMVector& each : scaled) polygon.points.push_back({u.dot(each), v.dot(each)});
    std::vector<uint32_t> triangles = polygon.triangulate();

    // Area and centroid, summed in the scaled frame.
    double doubled = 0;
    DICOMVector weighted;
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const DICOMVector& a = scaled[triangles[t]];
        const DICOMVector& b = scaled[triangles[t + 1]];
        const DICOMVector& c = scaled[triangles[t + 2]];
        const double w = std::abs(normal.dot((b - a).cross(c - a)));
        doubled += w;
        weighted = weighted + (a + b + c) * w;
    }
    if (triangles.empty() || doubled <= kRelativeTolerance) degenerate();
    const double area = size * size * (doubled * 0.5);
    if (!std::isfinite(area)) degenerate();
    const DICOMVector center = points[0] + weighted * (size / (3 * doubled));
    if (!center.isFinite()) degenerate();

    MRIFinding finding;
    finding.id = UUID::random();
    finding.seriesID = std::move(seriesID);
    finding.points = std::move(points);
    finding.center = center;
    finding.area = area;
    finding.calipers = Calipers::measure(offsets, normal);
    finding.triangles = std::move(triangles);
    return finding;
}

}  // namespace varnholt
