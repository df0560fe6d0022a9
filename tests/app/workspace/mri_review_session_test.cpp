// The review session: records stored only when they differ from the default, every write
// announced, the selection, and the two operations the workspace relies on (emptying it,
// and forgetting a deleted contour together with its selection).
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "review_items.h"
#include "workspace/mri_review_session.h"

namespace varnholt {
namespace {

/// A record that differs from the default one.
MRIReviewRecord noted(QString note = "Пояснение") {
    MRIReviewRecord record;
    record.note = std::move(note);
    return record;
}

TEST(MRIReviewSession, UnwrittenItemHasTheDefaultRecord) {
    MRIReviewSession session;
    // Reading an id that was never written yields a default record, so callers need no separate
    // check for a missing one.
    const MRIReviewRecord record = session.record(MRIReviewItemID::forDisc("1/Disc herniation"));
    EXPECT_EQ(record.decision, MRIReviewRecord::Decision::pending);
    EXPECT_EQ(record.disc, MRIDiscDescription());
    EXPECT_EQ(record.disc.kind(), MRIDiscDescription::Kind::free);
    EXPECT_TRUE(record.manual.isEmpty() && record.correction.isEmpty() && record.note.isEmpty());

    // Writing the untouched default back must not create an entry, otherwise merely opening an
    // item would make the session count as non-empty.
    session.setRecord(MRIReviewItemID::forDisc("1/Disc herniation"), record);
    EXPECT_TRUE(session.empty());
}

TEST(MRIReviewSession, WritingTheDefaultBackDropsTheEntry) {
    MRIReviewSession session;
    const MRIReviewItemID item = MRIReviewItemID::forContour(UUID::random());
    session.setRecord(item, noted());
    EXPECT_FALSE(session.empty());
    EXPECT_EQ(session.record(item), noted());

    // The undone record is equal to the default in value, though it was reached by an edit. The
    // session has to compare contents to notice this and drop the entry stored above.
    MRIReviewRecord undone = noted();
    undone.note.clear();
    session.setRecord(item, undone);
    EXPECT_TRUE(session.empty());

    MRIReviewRecord kindBack;  // a kind chosen and then dropped again is the default wording
    kindBack.disc.setKind(MRIDiscDescription::Kind::bulge);
    kindBack.disc.setKind(MRIDiscDescription::Kind::free);
    session.setRecord(item, kindBack);
    EXPECT_TRUE(session.empty());
}

TEST(MRIReviewSession, EveryRecordWriteIsAnnounced) {
    MRIReviewSession session;
    const MRIReviewItemID item = MRIReviewItemID::forDisc("2/Disc bulging");
    QSignalSpy records(&session, &MRIReviewSession::recordsChanged);
    // The three writes differ in effect: a default that stores nothing, a new record, and the same
    // record again. All are announced, so a listener must not take the signal as proof of a
    // change.
    session.setRecord(item, MRIReviewRecord());
    session.setRecord(item, noted());
    session.setRecord(item, noted());
    EXPECT_EQ(records.count(), 3);
}

TEST(MRIReviewSession, ItemsOfOneFindingShareOneRecord) {
    MRIFinding finding;
    finding.id = UUID::random();
    MRIReviewSession session;
    session.setRecord(test::contourItem(finding, 1).id(), noted("Первый номер"));
    // The record was written under number 1 and is read under number 4: the key comes from the
    // finding's UUID, so renumbering contours does not lose their records.
    EXPECT_EQ(session.record(test::contourItem(finding, 4).id()), noted("Первый номер"));
    EXPECT_FALSE(session.hasRecord(test::contourItem().id()));
}

TEST(MRIReviewSession, SelectingTheSameItemAgainIsNotAnnounced) {
    MRIReviewSession session;
    QSignalSpy selection(&session, &MRIReviewSession::selectedChanged);
    // A new session has nothing selected, so this call changes nothing and adds no signal. Of the
    // three calls only the first selection of the disc counts.
    session.setSelected(std::nullopt);
    session.setSelected(MRIReviewItemID::forDisc("3/Disc bulging"));
    session.setSelected(MRIReviewItemID::forDisc("3/Disc bulging"));
    EXPECT_EQ(selection.count(), 1);
    // The same disc number with another field is a different item, so the selection does change
    // here.
    session.setSelected(MRIReviewItemID::forDisc("3/Disc herniation"));
    EXPECT_EQ(selection.count(), 2);
}

TEST(MRIReviewSession, RemoveContourDropsItsRecordAndItsSelectionOnly) {
    const UUID deleted = UUID::random(), kept = UUID::random();
    MRIReviewSession session;
    session.setRecord(MRIReviewItemID::forContour(deleted), noted());
    session.setRecord(MRIReviewItemID::forContour(kept), noted());
    session.setRecord(MRIReviewItemID::forDisc("L4-L5"), noted());

    // Selecting the contour that stays shows that removing another one leaves the selection in
    // place.
    session.setSelected(MRIReviewItemID::forContour(kept));
    session.removeContour(deleted);
    EXPECT_FALSE(session.hasRecord(MRIReviewItemID::forContour(deleted)));
    EXPECT_TRUE(session.hasRecord(MRIReviewItemID::forContour(kept)));
    EXPECT_EQ(session.selected(), MRIReviewItemID::forContour(kept));

    // Created after the first removal, so the count covers only the removal of the selected
    // contour.
    QSignalSpy selection(&session, &MRIReviewSession::selectedChanged);
    session.removeContour(kept);
    EXPECT_FALSE(session.selected());
    EXPECT_EQ(selection.count(), 1);
    // The disc's record outlives both removals, because removeContour touches only the key of the
    // contour it is given.
    EXPECT_TRUE(session.hasRecord(MRIReviewItemID::forDisc("L4-L5")));
}

TEST(MRIReviewSession, RemoveContourWithoutRecordStillClearsItsSelection) {
    const UUID contour = UUID::random();
    MRIReviewSession session;
    session.setSelected(MRIReviewItemID::forContour(contour));
    // Attached after the selection is made. With no record to drop, the removal still announces
    // the records once, so listeners hear of a deleted contour whether or not it had been
    // reviewed.
    QSignalSpy records(&session, &MRIReviewSession::recordsChanged);
    session.removeContour(contour);
    EXPECT_FALSE(session.selected());
    EXPECT_EQ(records.count(), 1);
}

TEST(MRIReviewSession, ClearDropsEveryRecordAndTheSelection) {
    MRIReviewSession session;
    session.setRecord(MRIReviewItemID::forDisc("L5-S1"), noted());
    session.setSelected(MRIReviewItemID::forDisc("L5-S1"));
    // Attached after setRecord, whose own announcement would otherwise be counted; the single
    // signal expected below belongs to clear().
    QSignalSpy records(&session, &MRIReviewSession::recordsChanged);
    session.clear();
    EXPECT_TRUE(session.empty());
    EXPECT_FALSE(session.selected());
    EXPECT_EQ(records.count(), 1);
}

}  // namespace
}  // namespace varnholt
