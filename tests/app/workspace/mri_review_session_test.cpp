// The review session's two operations the workspace relies on: emptying it, and
// forgetting a deleted contour together with its selection.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "workspace/mri_review_session.h"

namespace varnholt {
namespace {

TEST(MRIReviewSession, RemoveContourDropsItsRecordAndItsSelectionOnly) {
    const UUID deleted = UUID::random(), kept = UUID::random();
    MRIReviewSession session;
    session.markRecorded(MRIReviewItemID::forContour(deleted));
    session.markRecorded(MRIReviewItemID::forContour(kept));
    session.markRecorded(MRIReviewItemID::forDisc("L4-L5"));

    session.setSelected(MRIReviewItemID::forContour(kept));
    session.removeContour(deleted);
    EXPECT_FALSE(session.hasRecord(MRIReviewItemID::forContour(deleted)));
    EXPECT_TRUE(session.hasRecord(MRIReviewItemID::forContour(kept)));
    EXPECT_EQ(session.selected(), MRIReviewItemID::forContour(kept));

    QSignalSpy selection(&session, &MRIReviewSession::selectedChanged);
    session.removeContour(kept);
    EXPECT_FALSE(session.selected());
    EXPECT_EQ(selection.count(), 1);
    EXPECT_TRUE(session.hasRecord(MRIReviewItemID::forDisc("L4-L5")));
}

TEST(MRIReviewSession, ClearDropsEveryRecordAndTheSelection) {
    MRIReviewSession session;
    session.markRecorded(MRIReviewItemID::forDisc("L5-S1"));
    session.setSelected(MRIReviewItemID::forDisc("L5-S1"));
    session.clear();
    EXPECT_TRUE(session.empty());
    EXPECT_FALSE(session.selected());
}

}  // namespace
}  // namespace varnholt
