#pragma once
// Identity of a findings-review item: a teaching-dataset disc observation (by its text id)
// or one of the doctor's contours (by the finding's id). It keys the review session's
// records and its selection, and the canvas compares it with the selection.
#include <compare>
#include <string>

#include "support/uuid_value.h"

namespace varnholt {

struct MRIReviewItemID {
    enum class Kind { disc, contour };
    Kind kind = Kind::contour;
    std::string observation;  // the observation's identifier, for a disc
    UUID contour;             // the finding's id, for a contour

    static MRIReviewItemID forContour(const UUID& finding) { return {Kind::contour, {}, finding}; }
    static MRIReviewItemID forDisc(std::string observation) { return {Kind::disc, std::move(observation), {}}; }

    /// Ordered by kind, then by the payload of that kind.
    friend auto operator<=>(const MRIReviewItemID&, const MRIReviewItemID&) = default;
    friend bool operator==(const MRIReviewItemID&, const MRIReviewItemID&) = default;
};

}  // namespace varnholt
