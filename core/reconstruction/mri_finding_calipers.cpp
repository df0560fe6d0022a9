#include <algorithm>
#include <cstddef>
#include <limits>

#include "reconstruction/mri_finding.h"

namespace varnholt {

// Chords this close to the longest count as longest: a square has two diagonals whose
// computed lengths differ in the last bits, and the narrower view across them wins.
static constexpr double kNearLongestChord = 0.9999999999;

MRIFinding::Calipers MRIFinding::Calipers::measure(const std::vector<DICOMVector>& offsets, DICOMVector normal) {
    Calipers best{0, 0, 0, std::numeric_limits<double>::infinity()};
    const std::size_t n = offsets.size();
    if (n < 2) return best;

    double longest = 0;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) longest = std::max(longest, (offsets[j] - offsets[i]).length());
    best.maximumMM = longest;

    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            const double chord = (offsets[j] - offsets[i]).length();
            if (!(chord >= longest * kNearLongestChord)) continue;
            const DICOMVector along = (offsets[j] - offsets[i]) / chord;
            const DICOMVector across = normal.cross(along).unit();
            double high = 0, low = 0;
            for (const DICOMVector& offset : offsets) {
                high = std::max(high, across.dot(offset));
                low = std::min(low, across.dot(offset));
            }
            const double width = high - low;
            if (width < best.perpendicularMM) {
                best.first = static_cast<int>(i);
                best.second = static_cast<int>(j);
                best.perpendicularMM = width;
            }
        }
    }
    return best;
}

}  // namespace varnholt
