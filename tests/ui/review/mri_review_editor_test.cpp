// The decision editor on a display over a real review session: the decisions its buttons
// take from every state, when each is offered, the two modes, the wording fields, the
// grading warnings and the reset of the record.
#include <QLabel>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "review/mri_decision_style.h"
#include "review/mri_disc_editor.h"
#include "review/mri_review_editor.h"
#include "review/review_editor_fixture.h"
#include "review/review_text_input.h"
#include "theme/corvasse_button.h"
#include "theme/symbol_label.h"

namespace varnholt {
namespace {

using Decision = MRIReviewRecord::Decision;
using review_test::press;
using review_test::typeAtEnd;

// The wordings are positional, in the order correction, note, doctor's wording, so a contour's
// text needs two empty braces before it: recordOf(Decision::pending, {}, {}, "Очаг"). The disc
// description stays at its default; withDisc adds one. An argument left out is a null QString,
// which Qt compares equal to an empty one, so an expected record also matches fields that were
// cleared to "".
MRIReviewRecord recordOf(Decision decision, QString correction = {}, QString note = {}, QString manual = {}) {
    MRIReviewRecord record;
    record.decision = decision;
    record.correction = std::move(correction);
    record.note = std::move(note);
    record.manual = std::move(manual);
    return record;
}

// Sets nothing but the kind, so a comparison with this value also fails if picking a kind in the
// editor fills in another part of the description.
MRIDiscDescription herniation() {
    MRIDiscDescription disc;
    disc.setKind(MRIDiscDescription::Kind::herniation);
    return disc;
}

// Holds one session and one editor at a time. Input goes in through the editor's widgets or the
// session, and results are read back from the session, so the tests see what was really written.
class ReviewEditorTest : public ::testing::Test {
protected:
    /// The editor of `item` over the session holding `record` for it.
    void open(const MRIReviewItem& item, const MRIReviewRecord& record = {}) {
        // The id comes first, because storing the record, binding the editor to it and the later
        // record() calls use it.
        id_ = item.id();
        // Stored before the editor is built, so the editor starts from this state. A default
        // record leaves the session without an entry, which is why open() with no record can be
        // followed by a check that hasRecord is false.
        session_.setRecord(id_, record);
        // Assigning the pointer deletes the editor of an earlier open, so a test may call this in
        // a loop, but must not keep pointers to the old editor's widgets across the call.
        editor_ = std::make_unique<MRIReviewEditor>(item, review_test::sessionRecord(session_, id_));
        review_test::showOver(session_, *editor_);
    }
    /// A new editor of the same item, as the panel makes when the item comes back.
    void reopen(const MRIReviewItem& item) {
        // Unlike open, this stores no record: the new editor has nothing to go by but what the
        // previous one left in the session.
        editor_ = std::make_unique<MRIReviewEditor>(item, review_test::sessionRecord(session_, id_));
        review_test::showOver(session_, *editor_);
    }

    // Returns a copy taken at the moment of the call; call it again after each action.
    MRIReviewRecord record() const { return session_.record(id_); }
    MRIReviewEditor& editor() { return *editor_; }

    // Declared before editor_, and so destroyed after it: the editor works on this session for as
    // long as it lives.
    MRIReviewSession session_;
    MRIReviewItemID id_;
    std::unique_ptr<MRIReviewEditor> editor_;
};

// One row of the table: the stored record, one user action, and the full state expected after it.
struct TransitionCase {
    const char* name;
    bool contour;  ///< the doctor's contour, else a dataset grading
    MRIReviewRecord start;
    // Receives the editor as an argument because the table is built before any test has opened
    // one.
    std::function<void(MRIReviewEditor&)> act;
    MRIReviewRecord expected;
    bool correcting;  ///< the correction fields are shown afterwards
};

// GoogleTest finds this overload through the namespace of its argument, so it must stay beside the
// type. Without it a failure would print the raw bytes of the case.
void PrintTo(const TransitionCase& c, std::ostream* out) { *out << c.name; }

// Takes the record by value, so it can wrap recordOf(...) or {} directly inside a table row.
MRIReviewRecord withDisc(MRIReviewRecord record, MRIDiscDescription disc) {
    record.disc = std::move(disc);
    return record;
}

// The rows pin down a few rules. A decision keeps the note and wordings. Editing a wording, a note
// or the kind takes a decision back to pending: "Протрузия" stored as corrected, with "?" typed
// after it, becomes "Протрузия?" and pending, with the correction fields still open. Dropping a
// correction clears its text and its decision but keeps the note. A reset clears the description
// and wordings too.
const TransitionCase kTransitions[] = {
    {"ConfirmFromPending",
     false,
     {},
     [](MRIReviewEditor& e) { press(e.confirmButton()); },
     recordOf(Decision::confirmed),
     false},
    {"ConfirmFromRejected", false, recordOf(Decision::rejected, {}, "Заметка"),
     [](MRIReviewEditor& e) { press(e.confirmButton()); }, recordOf(Decision::confirmed, {}, "Заметка"), false},
    {"RejectFromConfirmed", false, recordOf(Decision::confirmed), [](MRIReviewEditor& e) { press(e.rejectButton()); },
     recordOf(Decision::rejected), false},
    {"RejectAContourWithWording", true, recordOf(Decision::pending, {}, {}, "Очаг"),
     [](MRIReviewEditor& e) { press(e.rejectButton()); }, recordOf(Decision::rejected, {}, {}, "Очаг"), false},
    {"AcceptCorrectionFromPending", false, recordOf(Decision::pending, "Протрузия", "Уточнено"),
     [](MRIReviewEditor& e) { press(e.acceptCorrectionButton()); },
     recordOf(Decision::corrected, "Протрузия", "Уточнено"), true},
    {"AcceptCorrectionFromRejected", false, recordOf(Decision::rejected, "Протрузия", "Уточнено"),
     [](MRIReviewEditor& e) { press(e.acceptCorrectionButton()); },
     recordOf(Decision::corrected, "Протрузия", "Уточнено"), true},
    {"ConfirmWithoutProposalDoesNothing", true, {}, [](MRIReviewEditor& e) { press(e.confirmButton()); }, {}, false},
    {"TypingANoteAfterConfirming", false, recordOf(Decision::confirmed),
     [](MRIReviewEditor& e) { typeAtEnd(e.noteField(), "!"); }, recordOf(Decision::pending, {}, "!"), false},
    {"TypingIntoACorrectedCorrection", false, recordOf(Decision::corrected, "Протрузия", "Уточнено"),
     [](MRIReviewEditor& e) { typeAtEnd(e.correctionField(), "?"); },
     recordOf(Decision::pending, "Протрузия?", "Уточнено"), true},
    {"TypingTheDoctorsWording", true, recordOf(Decision::confirmed, {}, {}, "Очаг"),
     [](MRIReviewEditor& e) { typeAtEnd(e.manualField(), " L5"); }, recordOf(Decision::pending, {}, {}, "Очаг L5"),
     false},
    {"PickingAnotherKind", true, recordOf(Decision::rejected, {}, {}, "Очаг"),
     [](MRIReviewEditor& e) { review_test::pick(e.discEditor()->kindPicker(), "Грыжа диска"); },
     withDisc(recordOf(Decision::pending, {}, {}, "Очаг"), herniation()), false},
    {"DroppingTheCorrectionOfACorrected", false, recordOf(Decision::corrected, "Протрузия", "Уточнено"),
     [](MRIReviewEditor& e) { press(e.dropCorrectionButton()); }, recordOf(Decision::pending, {}, "Уточнено"), false},
    {"CancellingAStoredCorrection", false, recordOf(Decision::rejected, "Иное"),
     [](MRIReviewEditor& e) { press(e.dropCorrectionButton()); }, recordOf(Decision::pending), false},
    {"ResettingACorrected",
     true,
     withDisc(recordOf(Decision::corrected, "Иное", "Заметка", "Очаг"), herniation()),
     [](MRIReviewEditor& e) { press(e.resetButton()); },
     {},
     false},
};

// Joins the fixture with the parameter interface, so a TEST_P body can use both open() and
// GetParam().
class ReviewEditorTransition : public ReviewEditorTest, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(ReviewEditorTransition, WritesTheWholeRecordBack) {
    const TransitionCase& c = GetParam();
    open(c.contour ? review_test::reviewContour() : review_test::reviewGrading(), c.start);
    c.act(editor());
    // Compares the whole record, so an action that also disturbs a field it has no business with
    // fails here.
    EXPECT_EQ(record(), c.expected);
    // A record equal to the default must not stay in the session. Three rows end that way:
    // confirming without a proposal, cancelling a stored correction whose record has no note, and
    // the reset.
    EXPECT_EQ(session_.hasRecord(id_), c.expected != MRIReviewRecord());
    EXPECT_EQ(editor().correcting(), c.correcting);
    // The two modes exclude each other: the correction field and the confirm button swap places.
    // isVisible is true only when the parents are shown as well, so these checks need the editor
    // on a display.
    EXPECT_EQ(editor().correctionField()->isVisible(), c.correcting);
    EXPECT_EQ(editor().confirmButton()->isVisible(), !c.correcting);
    EXPECT_EQ(editor().decisionLabel()->text(), decisionStyle(c.expected.decision).label);
}

// The case name becomes part of the test name. GoogleTest requires such names to be unique and
// free of spaces and punctuation, hence the run-together names in the table.
INSTANTIATE_TEST_SUITE_P(Table, ReviewEditorTransition, ::testing::ValuesIn(kTransitions),
                         [](const auto& info) { return std::string(info.param.name); });

// One row: a stored record and which of the four buttons must be enabled for it. The correct
// button has no flag, since the test expects it enabled in every row.
struct OfferCase {
    const char* name;
    bool contour;
    MRIReviewRecord record;
    bool confirm, reject, accept, reset;
};

void PrintTo(const OfferCase& c, std::ostream* out) { *out << c.name; }

// Confirm and reject need a proposal and no correction text. Accepting needs a proposal, a note,
// and a correction that differs from the title. Blank text counts as none, and surrounding space
// is ignored: " Грыжа диска\n" still repeats the title "Грыжа диска", so it cannot be accepted.
// Reset asks only whether the record differs from the default, so a wording of mere spaces enables
// it although it is no proposal.
const OfferCase kOffers[] = {
    {"UntouchedContourHasNoProposal", true, {}, false, false, false, false},
    {"BlankWordingIsNoProposal", true, recordOf(Decision::pending, {}, {}, " \n "), false, false, false, true},
    {"ContourWithoutProposalNeverCorrected", true, recordOf(Decision::pending, "Грыжа", "Заметка"), false, false, false,
     true},
    {"ContourWording", true, recordOf(Decision::pending, {}, {}, "Очаг"), true, true, false, true},
    {"ContourDescription", true, withDisc({}, herniation()), true, true, false, true},
    {"UntouchedGrading", false, {}, true, true, false, false},
    {"BlankCorrectionStillConfirms", false, recordOf(Decision::pending, " \n"), true, true, false, true},
    {"CorrectionWithoutNote", false, recordOf(Decision::pending, "Протрузия"), false, false, false, true},
    {"CorrectionWithBlankNote", false, recordOf(Decision::pending, "Протрузия", " \t"), false, false, false, true},
    {"CorrectionRepeatingTheTitle", false, recordOf(Decision::pending, " Грыжа диска\n", "Заметка"), false, false,
     false, true},
    {"CorrectionWithNote", false, recordOf(Decision::pending, "Протрузия", "Заметка"), false, false, true, true},
    {"CorrectedRecord", false, recordOf(Decision::corrected, "Протрузия", "Заметка"), false, false, true, true},
};

class ReviewEditorOffer : public ReviewEditorTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(ReviewEditorOffer, EnablesTheDecisionsTheRecordAllows) {
    const OfferCase& c = GetParam();
    open(c.contour ? review_test::reviewContour() : review_test::reviewGrading(), c.record);
    EXPECT_EQ(editor().confirmButton()->isEnabled(), c.confirm);
    EXPECT_EQ(editor().rejectButton()->isEnabled(), c.reject);
    EXPECT_EQ(editor().acceptCorrectionButton()->isEnabled(), c.accept);
    EXPECT_EQ(editor().resetButton()->isEnabled(), c.reset);
    // Holds even for a contour without a proposal: correction mode can be entered there, while
    // accepting stays disabled.
    EXPECT_TRUE(editor().correctButton()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Table, ReviewEditorOffer, ::testing::ValuesIn(kOffers),
                         [](const auto& info) { return std::string(info.param.name); });

// Being in correction mode is a state of the editor, not of the record, so opening and leaving it
// must not create an entry in the session.
TEST_F(ReviewEditorTest, CorrectionModeOpensAndClosesWithoutTouchingTheRecord) {
    open(review_test::reviewGrading());
    press(editor().correctButton());
    EXPECT_TRUE(editor().correctionField()->isVisible());
    EXPECT_FALSE(editor().confirmButton()->isVisible());
    EXPECT_FALSE(session_.hasRecord(id_));
    // The same button has two captions: it cancels while there is no correction to take back, and
    // reads "Снять правку" once one has been accepted.
    EXPECT_EQ(editor().dropCorrectionButton()->text(), "Отмена");

    press(editor().dropCorrectionButton());
    EXPECT_FALSE(editor().correctionField()->isVisible());
    EXPECT_TRUE(editor().confirmButton()->isEnabled());
    EXPECT_FALSE(session_.hasRecord(id_));
}

TEST_F(ReviewEditorTest, ACorrectionHidesConfirmationUntilItIsDropped) {
    open(review_test::reviewGrading(), recordOf(Decision::confirmed));
    press(editor().correctButton());
    // One letter is enough to take the confirmation back, since the decision was made about a
    // record without this correction.
    typeAtEnd(editor().correctionField(), "П");
    EXPECT_EQ(record().decision, Decision::pending);
    EXPECT_FALSE(editor().confirmButton()->isVisible());
    // Erasing the text while typing keeps the fields open under the cursor.
    QTest::keyClick(editor().correctionField(), Qt::Key_Backspace);
    // The stored correction is empty again while the fields stay open, so their visibility cannot
    // be derived from the record alone.
    EXPECT_EQ(record().correction, "");
    EXPECT_TRUE(editor().correctionField()->isVisible());
    typeAtEnd(editor().correctionField(), "Протрузия");
    // The note is required: with a correction but a blank note the accept button is disabled and
    // the press below would change nothing.
    typeAtEnd(editor().noteField(), "Видна на T2");
    press(editor().acceptCorrectionButton());
    EXPECT_EQ(record(), recordOf(Decision::corrected, "Протрузия", "Видна на T2"));
    EXPECT_EQ(editor().dropCorrectionButton()->text(), "Снять правку");

    press(editor().dropCorrectionButton());
    // The note typed for the correction outlives it; just the correction and the decision go.
    EXPECT_EQ(record(), recordOf(Decision::pending, {}, "Видна на T2"));
    EXPECT_TRUE(editor().confirmButton()->isVisible());
    EXPECT_TRUE(editor().confirmButton()->isEnabled());
}

TEST_F(ReviewEditorTest, AStoredCorrectionKeepsTheFieldsOpenInANewEditor) {
    const MRIReviewItem grading = review_test::reviewGrading();
    open(grading);
    press(editor().correctButton());
    typeAtEnd(editor().correctionField(), "Протрузия");
    // The press on the correct button is forgotten with the old editor. What opens the fields now
    // is the correction text found in the session.
    reopen(grading);
    EXPECT_TRUE(editor().correctionField()->isVisible());
    EXPECT_EQ(editor().correctionField()->toPlainText(), "Протрузия");

    // A change from outside closes the fields, unlike erasing the text by typing, which leaves
    // them open for the user.
    session_.setRecord(id_, {});  // another view dropped the correction
    EXPECT_FALSE(editor().correctionField()->isVisible());
    EXPECT_TRUE(editor().confirmButton()->isVisible());
}

TEST_F(ReviewEditorTest, TheWordingFieldIsTitledByTheKindAndKeepsItsText) {
    open(review_test::reviewContour(), recordOf(Decision::confirmed, {}, {}, "Очаг"));
    EXPECT_EQ(editor().manualField()->placeholderText(), "Формулировка врача по контуру");
    // Picking a kind changes the role of the free text: from the whole wording to an addition to
    // the kind. The text itself must survive the switch.
    review_test::pick(editor().discEditor()->kindPicker(), "Узел Шморля");
    EXPECT_EQ(editor().manualField()->placeholderText(), "Дополнение врача");
    EXPECT_EQ(editor().manualField()->toPlainText(), "Очаг");
    EXPECT_EQ(record().decision, Decision::pending);
    // The proposal joins the kind and the doctor's text with " · ", in that order.
    EXPECT_EQ(record().proposal(editor().item()), "Узел Шморля · Очаг");
    // The title label is not created for a contour, so callers must expect null here and not a
    // hidden label.
    EXPECT_EQ(editor().gradingTitle(), nullptr);
}

TEST_F(ReviewEditorTest, RefreshLeavesTheFieldBeingTypedInAlone) {
    open(review_test::reviewGrading(), recordOf(Decision::pending, {}, "абвгд"));
    ReviewTextInput* note = editor().noteField();
    note->setFocus(Qt::MouseFocusReason);
    QTextCursor cursor = note->textCursor();
    // Places the cursor inside the five letters, since at the start or the end a text set anew
    // could leave it in the same place by chance.
    cursor.setPosition(2);
    note->setTextCursor(cursor);
    // The document's revision grows with each change of its content, even when the same text is
    // set again, so it reveals a rewrite that comparing the text would miss.
    const int revision = note->document()->revision();
    // Same note, other decision: the label has to follow while the field is left alone.
    session_.setRecord(id_, recordOf(Decision::confirmed, {}, "абвгд"));
    EXPECT_EQ(editor().decisionLabel()->text(), "Подтверждено");
    EXPECT_EQ(note->document()->revision(), revision);  // the text was not set again
    EXPECT_EQ(note->textCursor().position(), 2);

    // Now the text really differs, so the field must take it even though it is being typed in.
    // Position 2 still fits into the three letters and is kept.
    session_.setRecord(id_, recordOf(Decision::pending, {}, "абв"));
    EXPECT_EQ(note->toPlainText(), "абв");
    EXPECT_EQ(note->textCursor().position(), 2);
    EXPECT_EQ(record(), recordOf(Decision::pending, {}, "абв"));  // showing it wrote nothing back
}

struct WarningCase {
    const char* field;
    QString warning;  ///< empty: none shown
};

// Each field name of the dataset opens its own editor in turn; "Disc bulging" is the
// counterexample that has no warning.
TEST_F(ReviewEditorTest, AGradingShowsItsTitleAndWhatItCannotProve) {
    const QString herniated = QStringLiteral(
        "В аннотации есть только признак грыжи. Для размеров и локализации обведите сам очаг на снимке.");
    const QString schmorl = QStringLiteral("По этой отметке нельзя отдельно подтвердить узел Шморля.");
    const WarningCase cases[] = {
        {"Disc herniation", herniated}, {"UP endplate", schmorl}, {"LOW endplate", schmorl}, {"Disc bulging", {}}};
    for (const WarningCase& c : cases) {
        SCOPED_TRACE(c.field);
        open(review_test::reviewGrading(c.field, "Находка диска 3"));
        EXPECT_EQ(editor().gradingTitle()->text(), "Находка диска 3");
        // The warning label exists for a grading either way and is hidden when there is nothing to
        // say, so it can be read without a null check.
        EXPECT_EQ(editor().warning()->isVisible(), !c.warning.isEmpty());
        if (!c.warning.isEmpty()) EXPECT_EQ(editor().warning()->text(), c.warning);
        // The disc description and the doctor's wording belong to contours; for a grading both
        // widgets are absent, not hidden.
        EXPECT_EQ(editor().discEditor(), nullptr);
        EXPECT_EQ(editor().manualField(), nullptr);
    }
}

}  // namespace
}  // namespace varnholt
