/*
 * Orders the parallel frames of one stack along their common normal and looks up the slice
 * matching another frame or a picked point. fromFrames rejects the whole set if one frame does not
 * fit, so lookups can rely on distinct, ascending positions. Both nearest overloads first compare
 * coordinates and orientation, then let closest choose by position alone, and finally check that
 * the rectangles really cover the place.
 */
#include "volume/dicom_slice_index.h"
#include "dicom/dicom_tag_keys.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace varnholt {

namespace {

constexpr double kParallelTolerance = 0.0001;  // |n1 × n2| of parallel unit normals
constexpr double kPositionTolerance = 0.001;   // mm

/// Study, series, echo and temporal position: a series that differs in one of them
/// does not form one stack.
constexpr std::array<std::string_view, 4> kStackKeys = {tag_key::kStudyInstanceUID, tag_key::kSeriesInstanceUID,
                                                        tag_key::kEchoNumbers, tag_key::kTemporalPositionIdentifier};

bool sameStack(const DICOMDocument& a, const DICOMDocument& b) {
    // A tag absent from both documents compares equal.
    return std::all_of(kStackKeys.begin(), kStackKeys.end(),
                       [&](std::string_view key) { return a.tag(key) == b.tag(key); });
}

// The cross product's length is the sine of the angle, so opposite normals also count as parallel.
bool parallel(DICOMVector a, DICOMVector b) { return a.cross(b).length() <= kParallelTolerance; }

}  // namespace

std::optional<DICOMSliceIndex> DICOMSliceIndex::fromFrames(const std::vector<DICOMFrame>& frames) {
    if (frames.empty()) return std::nullopt;
    const auto coordinates = Coordinates::of(frames.front());
    const auto first = Field::of(frames.front());
    if (!coordinates || !first) return std::nullopt;
    DICOMSliceIndex index;
    index.coordinates = *coordinates;
    index.origin = first->center;
    index.normal = first->normal;
    index.entries.reserve(frames.size());
    index.entries.push_back({0, 0, *first});
    for (size_t i = 1; i < frames.size(); ++i) {
        const DICOMFrame& frame = frames[i];
        // A frame without coordinates differs too, as the first frame's are known to exist.
        // Passing this check also means the frame has a document, which the next check
        // dereferences.
        if (Coordinates::of(frame) != coordinates) return std::nullopt;
        if (!sameStack(*frame.document, *frames.front().document)) return std::nullopt;
        const auto field = Field::of(frame);
        if (!field || !parallel(index.normal, field->normal)) return std::nullopt;
        // Signed distance from the first frame, so frames on its other side get negative
        // positions.
        const double position = index.normal.dot(field->center - index.origin);
        if (!std::isfinite(position)) return std::nullopt;
        index.entries.push_back({position, static_cast<int>(i), *field});
    }
    std::stable_sort(index.entries.begin(), index.entries.end(),
                     [](const Entry& a, const Entry& b) { return a.position < b.position; });
    // After sorting, slices that are too close must be neighbours, so comparing adjacent pairs is
    // enough.
    for (size_t i = 1; i < index.entries.size(); ++i)
        if (!(index.entries[i].position - index.entries[i - 1].position > kPositionTolerance)) return std::nullopt;
    return index;
}

bool DICOMSliceIndex::sharesCoordinates(const DICOMFrame& a, const DICOMFrame& b) {
    const auto first = Coordinates::of(a);
    return first && first == Coordinates::of(b) && Field::of(a) && Field::of(b);
}

std::optional<DICOMSliceIndex::Entry> DICOMSliceIndex::closest(DICOMVector point) const {
    if (entries.empty()) return std::nullopt;
    const double t = normal.dot(point - origin);
    if (!std::isfinite(t)) return std::nullopt;
    if (!(t >= entries.front().position - kPositionTolerance && t <= entries.back().position + kPositionTolerance))
        return std::nullopt;
    // Finds the first entry at or above t. With positions 0, 5 and 10 and t = 7 that is 10, but 5
    // is only 2 away and wins; at 7.5 the tie also goes to 5.
    auto found = std::lower_bound(entries.begin(), entries.end(), t,
                                  [](const Entry& entry, double value) { return entry.position < value; });
    // Happens when t exceeds the last position but is still within the tolerance.
    if (found == entries.end()) --found;
    if (found != entries.begin()) {
        const auto previous = std::prev(found);
        if (t - previous->position <= found->position - t) found = previous;
    }
    return *found;
}

std::optional<int> DICOMSliceIndex::nearest(const DICOMFrame& frame) const {
    if (Coordinates::of(frame) != coordinates) return std::nullopt;
    const auto field = Field::of(frame);
    if (!field || !parallel(normal, field->normal)) return std::nullopt;
    const auto entry = closest(field->center);
    // The nearest position says nothing about in-plane location, so a slice beside the frame is
    // turned away here.
    if (!entry || !entry->field.overlaps(*field)) return std::nullopt;
    return entry->index;
}

std::optional<int> DICOMSliceIndex::nearest(DICOMVector point, const DICOMFrame& frame) const {
    if (Coordinates::of(frame) != coordinates) return std::nullopt;
    const auto field = Field::of(frame);
    // A parallel frame is refused here; the other overload handles that case.
    if (!field || !(normal.cross(field->normal).length() > kParallelTolerance)) return std::nullopt;
    // The picked point has to lie on the frame's own plane.
    if (!(std::abs((point - field->center).dot(field->normal)) < kPositionTolerance)) return std::nullopt;
    const auto entry = closest(point);
    if (!entry || !field->contains(point) || !entry->field.contains(point)) return std::nullopt;
    return entry->index;
}

}  // namespace varnholt
