/*
 * Derives a review item's identity, caption and target point from its source variant, which holds
 * either a disc observation or a doctor's contour. Each method visits the variant with one handler
 * per alternative, so adding an alternative stops the build until all of them handle it.
 */
#include "workspace/mri_review_item.h"

namespace varnholt {

namespace {

// Merges the call operators of several lambdas into one overload set, from which std::visit picks
// by the type held.
template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

}  // namespace

MRIReviewItemID MRIReviewItem::id() const {
    return std::visit(Overloaded{
                          [](const SPIDERObservation& disc) { return ID::forDisc(disc.id()); },
                          [](const MRIReviewContour& contour) { return ID::forContour(contour.finding.id); },
                      },
                      source);
}

QString MRIReviewItem::region() const {
    return std::visit(
        Overloaded{
            [](const SPIDERObservation& disc) {
                return QStringLiteral("Диск № %1 снизу").arg(static_cast<int>(disc.disc));
            },
            [](const MRIReviewContour& contour) { return QStringLiteral("Контур № %1").arg(contour.number); },
        },
        source);
}

DICOMVector MRIReviewItem::target() const {
    return std::visit(Overloaded{
                          [](const SPIDERObservation& disc) { return disc.anchor; },
                          [](const MRIReviewContour& contour) {
                              // A built finding has at least one triangle; at() keeps a hand-made one
                              // without triangles from reading past the end.
                              const MRIFinding& finding = contour.finding;
                              // The triangle list is flat: its entries are indices into the
                              // points, and the first three form the first triangle.
                              const auto corner = [&](size_t at) {
                                  return finding.points.at(finding.triangles.at(at));
                              };
                              // The mean of the corners: (0,0,0), (3,0,0) and (0,3,0) give
                              // (1,1,0).
                              return (corner(0) + corner(1) + corner(2)) / 3.0;
                          },
                      },
                      source);
}

}  // namespace varnholt
