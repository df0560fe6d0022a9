// The doctor's review record: the wording a decision confirms or rejects, and the rules
// for when a decision may be recorded.
#include <gtest/gtest.h>

#include <string>

#include "review_items.h"
#include "workspace/mri_review_record.h"

namespace varnholt {
namespace {

using Decision = MRIReviewRecord::Decision;
using test::contourItem;
using test::discItem;

MRIDiscDescription herniationL4L5() {
    MRIDiscDescription disc;
    disc.setKind(MRIDiscDescription::Kind::herniation);
    disc.setLevel("L4–L5");
    return disc;
}

// The fields are assigned directly, not through setDisc and setManual, so the edit rules tested
// further down play no part in building a record.
MRIReviewRecord contourRecord(MRIDiscDescription disc, QString manual) {
    MRIReviewRecord record;
    record.disc = std::move(disc);
    record.manual = std::move(manual);
    return record;
}

TEST(MRIReviewRecord, ProposalOfAContourJoinsSummaryAndFreeText) {
    struct Case {
        const char* name;
        MRIReviewRecord record;
        QString expected;
    };
    const Case cases[] = {
        {"nothing", {}, ""},
        {"free text of blanks", contourRecord({}, " \n\t "), ""},
        {"summary only", contourRecord(herniationL4L5(), ""), "Грыжа диска · диск L4–L5"},
        {"free text only, trimmed", contourRecord({}, "\n  Очаг неясный \n"), "Очаг неясный"},
        {"both", contourRecord(herniationL4L5(), " Очаг "), "Грыжа диска · диск L4–L5 · Очаг"},
    };
    // One item serves all the cases: it carries only a random id, so the expected wording comes
    // entirely from the record.
    const MRIReviewItem contour = contourItem();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.record.proposal(contour), c.expected);
    }
}

TEST(MRIReviewRecord, ProposalOfADiscIsTheDatasetTitleUnchanged) {
    // The record is filled on purpose, to show that neither its description nor its free text
    // leaks into a disc's proposal. The title also keeps its outer blanks, unlike the trimmed free
    // text of a contour.
    const MRIReviewRecord record = contourRecord(herniationL4L5(), "Очаг");
    EXPECT_EQ(record.proposal(discItem(" Протрузия диска ")), " Протрузия диска ");
    // An empty title stays empty; the record's own words do not stand in for it.
    EXPECT_EQ(record.proposal(discItem("")), "");
}

struct DecideCase {
    // This becomes the suffix of the test name, so it must be unique in the table and hold only
    // letters, digits or underscores, as GoogleTest requires.
    const char* name;
    MRIReviewItem item;
    MRIReviewRecord record;
    // The decision being asked for, as opposed to record.decision, which is the one already taken.
    Decision decision;
    bool allowed;
};

// The record is taken by value, so the shared kWorded stays unchanged when a row of the table
// derives its own variant from it.
MRIReviewRecord withTexts(MRIReviewRecord record, QString correction, QString note = {},
                          Decision decision = Decision::pending) {
    record.correction = std::move(correction);
    record.note = std::move(note);
    // Assigned directly and last: going through setCorrection or setNote would return a decided
    // record to pending, and the row that starts out confirmed could not be built.
    record.decision = decision;
    return record;
}

// Must stay above the table, which copies it: objects at namespace scope are initialised in order
// of definition within a source file.
const MRIReviewRecord kWorded = contourRecord({}, "Очаг");  // proposal "Очаг"

// The rows spell out the rules. A blank proposal allows no decision, and pending can never be
// asked for. Confirming and rejecting need a blank correction. Correcting needs a note that is not
// blank and a correction that, once trimmed, is neither empty nor equal to the proposal: against
// "Очаг", " Очаг\n" is refused while "очаг" passes, because case counts. For a disc the proposal
// is its title, so an empty title blocks the decision even when the record has free text.
const DecideCase kDecideCases[] = {
    {"NoProposalNoConfirmation", contourItem(), {}, Decision::confirmed, false},
    {"BlankFreeTextNoConfirmation", contourItem(), contourRecord({}, "  \n"), Decision::confirmed, false},
    {"BlankFreeTextNoCorrection", contourItem(), withTexts(contourRecord({}, " "), "Иное", "Пояснение"),
     Decision::corrected, false},
    {"PendingNeverDecided", contourItem(), kWorded, Decision::pending, false},
    {"Confirmed", contourItem(), kWorded, Decision::confirmed, true},
    {"Rejected", contourItem(), kWorded, Decision::rejected, true},
    {"CorrectionBlocksConfirmation", contourItem(), withTexts(kWorded, "Иное"), Decision::confirmed, false},
    {"CorrectionBlocksRejection", contourItem(), withTexts(kWorded, "Иное"), Decision::rejected, false},
    {"CorrectionBlocksConfirmingAgain", contourItem(), withTexts(kWorded, "Иное", "", Decision::confirmed),
     Decision::confirmed, false},
    {"BlankCorrectionAllowsConfirmation", contourItem(), withTexts(kWorded, " \t\n"), Decision::confirmed, true},
    {"CorrectionMissing", contourItem(), withTexts(kWorded, "", "Пояснение"), Decision::corrected, false},
    {"CorrectionOfBlanks", contourItem(), withTexts(kWorded, "  ", "Пояснение"), Decision::corrected, false},
    {"CorrectionEqualToProposal", contourItem(), withTexts(kWorded, "Очаг", "Пояснение"), Decision::corrected, false},
    {"CorrectionEqualAfterTrimming", contourItem(), withTexts(kWorded, " Очаг\n", "Пояснение"), Decision::corrected,
     false},
    {"CorrectionWithoutNote", contourItem(), withTexts(kWorded, "Иное"), Decision::corrected, false},
    {"CorrectionWithNoteOfBlanks", contourItem(), withTexts(kWorded, "Иное", " \n "), Decision::corrected, false},
    {"CorrectionWithNote", contourItem(), withTexts(kWorded, "Иное", "Пояснение"), Decision::corrected, true},
    {"CorrectionDiffersOnlyInCase", contourItem(), withTexts(kWorded, "очаг", "Пояснение"), Decision::corrected, true},
    {"DiscConfirmed", discItem("Грыжа диска"), {}, Decision::confirmed, true},
    {"DiscWithoutTitle", discItem(""), kWorded, Decision::rejected, false},
    {"DiscCorrectionEqualToTitle", discItem("Грыжа диска"), withTexts({}, "Грыжа диска", "Пояснение"),
     Decision::corrected, false},
    {"DiscCorrected", discItem("Грыжа диска"), withTexts({}, "Протрузия", "Пояснение"), Decision::corrected, true},
};

class MRIReviewRecordDecide : public ::testing::TestWithParam<DecideCase> {};

// Runs once per row of kDecideCases, so a failing rule is reported under its own name and does not
// hide the others.
TEST_P(MRIReviewRecordDecide, MatchesTable) {
    const DecideCase& c = GetParam();
    EXPECT_EQ(c.record.canDecide(c.decision, c.item), c.allowed);
}

// The last argument replaces GoogleTest's numeric suffixes with the row's name, giving for example
// Table/MRIReviewRecordDecide.MatchesTable/CorrectionMissing.
INSTANTIATE_TEST_SUITE_P(Table, MRIReviewRecordDecide, ::testing::ValuesIn(kDecideCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A decision applies to the exact wording it was made on. The setters therefore compare old and
// new text as written: a correction of one blank resets the decision, although canDecide treats
// such a correction as absent. Setting an equal value leaves the decision alone.
TEST(MRIReviewRecord, AChangedWordingReturnsTheDecisionToPending) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*edit)(MRIReviewRecord&);
        Decision expected;
    };
    const Case cases[] = {
        {"another description", [](MRIReviewRecord& r) { r.setDisc(herniationL4L5()); }, Decision::pending},
        {"the same description", [](MRIReviewRecord& r) { r.setDisc(r.disc); }, Decision::confirmed},
        {"another free text", [](MRIReviewRecord& r) { r.setManual("Очаг?"); }, Decision::pending},
        {"the same free text", [](MRIReviewRecord& r) { r.setManual("Очаг"); }, Decision::confirmed},
        {"a correction", [](MRIReviewRecord& r) { r.setCorrection(" "); }, Decision::pending},
        {"the same correction", [](MRIReviewRecord& r) { r.setCorrection(""); }, Decision::confirmed},
        {"a note", [](MRIReviewRecord& r) { r.setNote("!"); }, Decision::pending},
        {"the same note", [](MRIReviewRecord& r) { r.setNote(""); }, Decision::confirmed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, since an edit would otherwise carry over. Correction and note
        // start empty, which is why setting "" counts as no change.
        MRIReviewRecord record = withTexts(kWorded, "", "", Decision::confirmed);
        c.edit(record);
        EXPECT_EQ(record.decision, c.expected);
    }
}

TEST(MRIReviewRecord, DecisionLabelsReadBack) {
    // Covers the whole enumeration, so a decision added later must also have a label that reads
    // back to itself.
    for (Decision decision : allCases<Decision>()) EXPECT_EQ(fromRawValue<Decision>(rawValue(decision)), decision);
    EXPECT_EQ(rawValue(Decision::pending), "На проверке");
    // Only the Russian labels are readable; an English name gives no value instead of falling back
    // to some decision.
    EXPECT_EQ(fromRawValue<Decision>("Confirmed"), std::nullopt);
}

}  // namespace
}  // namespace varnholt
