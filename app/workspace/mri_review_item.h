#pragma once
// One hypothesis of the findings review: a grading of a disc by the teaching dataset, or
// one of the doctor's contours with its number in the review list (from 1, in the order
// of the active series' findings).
#include <QString>

#include <utility>
#include <variant>

#include "dicom/dicom_vector.h"
#include "reconstruction/mri_finding.h"
#include "reconstruction/spider_observation.h"
#include "workspace/mri_review_item_id.h"

namespace varnholt {

struct MRIReviewContour {
    MRIFinding finding;
    int number = 0;  // counted from 1 within the active series
    friend bool operator==(const MRIReviewContour&, const MRIReviewContour&) = default;
};

struct MRIReviewItem {
    using ID = MRIReviewItemID;
    using Source = std::variant<SPIDERObservation, MRIReviewContour>;

    Source source;

    MRIReviewItem(SPIDERObservation disc) : source(std::move(disc)) {}
    MRIReviewItem(MRIFinding finding, int number) : source(MRIReviewContour{std::move(finding), number}) {}

    /// The observation's id for a disc, the finding's id for a contour: two items of one
    /// finding under different numbers are the same item.
    ID id() const;
    /// "Диск № 1 снизу" (the dataset counts discs from below) or "Контур № 3".
    QString region() const;
    /// The patient point the item is about: the disc's anchor, or the centroid of the
    /// contour's first triangle, which lies inside the contour even when it is concave
    /// (unlike the finding's centre).
    DICOMVector target() const;

    friend bool operator==(const MRIReviewItem&, const MRIReviewItem&) = default;
};

}  // namespace varnholt
