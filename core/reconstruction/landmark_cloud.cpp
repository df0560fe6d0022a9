/*
 * Checks a set of landmarks and rewrites it relative to its centroid, in units of its widest
 * pairwise distance. The pair scan refuses coincident points and finds the widest pair, which then
 * serves as the line for the collinearity test and as the divisor of the result.
 */
#include "reconstruction/landmark_cloud.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "dicom/dicom_error.h"

namespace varnholt {

namespace {

constexpr double kCoincidentMM = 1e-6;
constexpr double kCollinearFraction = 0.001;

}  // namespace

LandmarkCloud LandmarkCloud::make(const std::vector<DICOMVector>& landmarks, const std::string& location) {
    if (!std::all_of(landmarks.begin(), landmarks.end(), [](DICOMVector p) { return p.isFinite(); }))
        throw DICOMError(location + " есть ориентир с некорректными координатами.");

    // The widest pair sets the scale and the axis of the collinearity test.
    double widest = 0;
    size_t anchor = 0, far = 0;
    for (size_t later = 1; later < landmarks.size(); ++later)
        for (size_t earlier = 0; earlier < later; ++earlier) {
            const double distance = (landmarks[later] - landmarks[earlier]).length();
            // Finite coordinates can still overflow in the difference or its length.
            if (!std::isfinite(distance)) throw DICOMError(std::string(kLandmarksOutOfRange));
            if (distance <= kCoincidentMM)
                throw DICOMError(location + " ориентиры " + std::to_string(earlier + 1) + " и " +
                                 std::to_string(later + 1) + " совпадают. Выберите разные точки.");
            // The strict comparison keeps the first of equally wide pairs.
            if (distance > widest) {
                widest = distance;
                anchor = earlier;
                far = later;
            }
        }

    const DICOMVector origin = landmarks.empty() ? DICOMVector{} : landmarks[anchor];
    const DICOMVector axis = landmarks.empty() ? DICOMVector{} : (landmarks[far] - origin).unit();
    double offLine = 0;
    for (DICOMVector p : landmarks) offLine = std::max(offLine, axis.cross(p - origin).length());
    // A spread of 200 mm needs a point more than 0.2 mm off the line. Fewer than three landmarks
    // always fail here, so the divisions below never meet a zero count or width.
    if (!(offLine > std::max(kCollinearFraction * widest, kCoincidentMM)))
        throw DICOMError(location + " ориентиры лежат почти на одной прямой. Выберите точку в стороне от неё.");

    DICOMVector offsets;
    // Summing offsets from a landmark keeps the numbers small when the cloud lies far from the
    // coordinate origin.
    for (DICOMVector p : landmarks) offsets = offsets + (p - origin);
    const DICOMVector centroid = origin + offsets / static_cast<double>(landmarks.size());
    if (!centroid.isFinite()) throw DICOMError(std::string(kLandmarksOutOfRange));

    LandmarkCloud cloud{centroid, {}};
    cloud.points.reserve(landmarks.size());
    // The centroid lies among the points, so no result is longer than 1, apart from rounding.
    for (DICOMVector p : landmarks) cloud.points.push_back((p - centroid) / widest);
    return cloud;
}

}  // namespace varnholt
