// The review panel on a display over a session of its own: what it shows for the items
// and records it is given, and what its pickers and buttons ask of the host. The host of
// these tests does what the field does on `focus`: it selects the item.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "reconstruction/spider_credit.h"
#include "review/mri_decision_style.h"
#include "review/mri_review_editor.h"
#include "review/review_editor_fixture.h"
#include "review/review_text_input.h"
#include "review/mri_review_panel.h"
#include "theme/eliding_combo_box.h"
#include "review/mri_review_summary.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_navigation_button.h"
#include "theme/corvasse_theme.h"
#include "theme/disclosure_group.h"
#include "theme/symbol_label.h"
#include "workspace/mri_review_measurements.h"
#include "workspace/mri_review_session.h"

namespace varnholt {
namespace {

using Decision = MRIReviewDecision;
using review_test::entries;
using review_test::pick;
using review_test::press;
using review_test::typeAtEnd;

// Shown as soon as one item is a dataset grading, with or without contours beside it and even over
// an external mask. The notices are compared word for word, so a change of wording in the panel
// has to be repeated here.
const QString kDatasetNotice = QStringLiteral(
    "SPIDER 29 · оценки авторов и решения врача общие для T1 и T2. Номер снизу не определяет уровень. "
    "В 3D выделяется весь диск. Границы изменений не размечены.");
// For items without a dataset grading while the mask comes from outside.
const QString kExternalNotice =
    QStringLiteral("Номер внешней метки не указывает на диагноз. Для гипотезы нужен контур врача.");
// For a series with no dataset grading and no external mask, whether it has contours or no items
// at all.
const QString kNoGradingsNotice = QStringLiteral(
    "Для этой серии нет проверенных оценок. Автоматический диагноз недоступен. Гипотезу можно указать у "
    "контура врача.");

// The observation converts to a review item on return. The last coordinate is ten times the disc
// number, 30 for disc 3, so different discs lie at different points.
MRIReviewItem grading(uint8_t disc, std::string field, std::string title, int value = 1) {
    return SPIDERObservation{disc, std::move(field), value, std::move(title), {0, 0, 10.0 * disc}};
}

/// The six gradings of one disc, in the dataset's order.
std::vector<MRIReviewItem> gradingsOf(uint8_t disc) {
    // The tests address these by index: 0 is Modic, 1 the upper endplate, 4 the bulging.
    // Reordering or inserting a grading shifts those, and also the contours that a test appends
    // after the six.
    return {grading(disc, "Modic", "Изменения Modic II", 2),
            grading(disc, "UP endplate", "Изменение верхней замыкательной пластинки"),
            grading(disc, "LOW endplate", "Изменение нижней замыкательной пластинки"),
            grading(disc, "Disc herniation", "Грыжа диска"),
            grading(disc, "Disc bulging", "Выбухание диска"),
            grading(disc, "Pfirrman grade", "Дегенерация по Pfirrmann · IV", 4)};
}

/// A square contour of `side` millimetres on the axial plane at z = 5.
MRIReviewItem contour(int number, double side = 10, std::string series = "1.2.3|T2") {
    // The corners run round the square and the first is not repeated at the end. Contours made
    // with the same side and series still have to differ in id, because the tests store separate
    // records for contour(1) and contour(2).
    return {MRIFinding::build(std::move(series), {{0, 0, 5}, {side, 0, 5}, {side, side, 5}, {0, side, 5}}), number};
}

// Leaves the doctor's wording empty; a test that needs a contour's proposal sets `manual` itself.
MRIReviewRecord decided(Decision decision, QString correction = {}, QString note = {}) {
    MRIReviewRecord record;
    record.decision = decision;
    record.correction = std::move(correction);
    record.note = std::move(note);
    return record;
}

/// Which of the optional actions the host gives.
struct Offered {
    // A false flag leaves the matching std::function empty, which is how the panel learns that the
    // host does not offer the action.
    bool mpr = true;
    bool outline = true;
};

/// The panel, 334 points wide, with the actions the test asks for; every call is kept.
class ReviewPanelTest : public ::testing::Test {
protected:
    // May be called repeatedly in one test: the panel is replaced, while the session and the lists
    // of calls carry over. The ASSERT at its end returns from this helper only; it marks the test
    // as failed but does not stop the caller.
    void open(std::vector<MRIReviewItem> items, bool external = false, Offered offered = {}) {
        MRIReviewPanelActions actions;
        // Closes the loop a real host closes: the panel asks for focus, the session's selection
        // changes, and the panel shows the new item in response. Without the setSelected call, a
        // pick would be noted but the current item would stay the same.
        actions.focus = [this](const MRIReviewItem& item) {
            focused_.push_back(item);
            session_.setSelected(item.id());
        };
        if (offered.mpr) actions.mpr = [this](const MRIReviewItem& item) { toMPR_.push_back(item); };
        if (offered.outline)
            actions.outline = [this](std::uint8_t label, const MRIReviewItem& item) {
                outlined_.emplace_back(label, item);
            };
        actions.startContour = [this] { ++contoursStarted_; };
        // Destroys the panel of a previous call before building the new one. The actions capture
        // the fixture, which outlives the panel.
        panel_.emplace(session_, std::move(actions));
        panel_->setItems(std::move(items), external);
        panel_->resize(334, 900);
        panel_->show();
        // Waits until the window is really on the display, so the layout and visibility read by
        // the tests are settled.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&*panel_));
    }

    MRIReviewPanel& panel() { return *panel_; }
    MRIReviewSummary& summary() { return *panel_->summary(); }
    // The whole text on display, caption and number together, such as "На проверке · 2".
    QString count(Decision decision) { return summary().decisionCount(decision)->text(); }

    // Declared before the panel and therefore destroyed after it, as the panel keeps working on
    // this session.
    MRIReviewSession session_;
    std::optional<MRIReviewPanel> panel_;
    // Filled by the panel's requests and not by direct setSelected calls, so its size counts how
    // often the panel asked. It is not cleared by another open().
    std::vector<MRIReviewItem> focused_;
    std::vector<MRIReviewItem> toMPR_;
    // The label comes first, then the item it was asked for.
    std::vector<std::pair<std::uint8_t, MRIReviewItem>> outlined_;
    int contoursStarted_ = 0;
};

// Follows one user through the two pickers. Regions group the gradings of a disc, while each
// contour is a region of its own.
TEST_F(ReviewPanelTest, SixGradingsOfOneDiscAndTwoContoursGiveThreeRegions) {
    std::vector<MRIReviewItem> items = gradingsOf(3);
    items.push_back(contour(1));
    // Lands at index 7, after the six gradings and the first contour; the region pick further down
    // relies on that.
    items.push_back(contour(2, 20));
    open(items);

    EXPECT_EQ(panel().title()->text(), "Проверка гипотез");
    EXPECT_EQ(entries(panel().regionPicker()), QStringList({"Диск № 3 снизу", "Контур № 1", "Контур № 2"}));
    // Nothing is selected in the session yet, so the panel shows the first item.
    EXPECT_EQ(panel().regionPicker()->currentText(), "Диск № 3 снизу");
    ASSERT_TRUE(panel().gradingPicker()->isVisible());
    EXPECT_EQ(entries(panel().gradingPicker()),
              QStringList({"Изменения Modic II", "Изменение верхней замыкательной пластинки",
                           "Изменение нижней замыкательной пластинки", "Грыжа диска", "Выбухание диска",
                           "Дегенерация по Pfirrmann · IV"}));
    EXPECT_EQ(panel().gradingPicker()->currentIndex(), 0);
    // The raw dataset entry: disc number, field name and value, here the 2 that gradingsOf gives
    // to Modic.
    EXPECT_EQ(panel().gradingLine()->text(), "IVD 3 · Modic = 2");

    // A grading: the host is asked to focus it, and once selected it is shown.
    pick(panel().gradingPicker(), "Выбухание диска");
    ASSERT_EQ(focused_.size(), 1u);
    EXPECT_EQ(focused_.back(), items[4]);
    // The panel did not switch by itself: current() follows the selection that the host's focus
    // action made.
    EXPECT_EQ(panel().current(), items[4]);
    EXPECT_EQ(panel().gradingPicker()->currentText(), "Выбухание диска");
    EXPECT_EQ(panel().gradingLine()->text(), "IVD 3 · Disc bulging = 1");

    // The region already shown, picked again, keeps the grading.
    pick(panel().regionPicker(), "Диск № 3 снизу");
    EXPECT_EQ(focused_.size(), 1u);
    EXPECT_EQ(panel().current(), items[4]);

    // A title wider than the closed picker is cut there and whole in its tooltip.
    const QString upper = QStringLiteral("Изменение верхней замыкательной пластинки");
    pick(panel().gradingPicker(), upper);
    panel().resize(220, 900);
    // The resize reaches the children through posted events; without handling them, the picker
    // would still report the text cut for the old width.
    QApplication::processEvents();
    // U+2026 is the ellipsis that marks a cut title.
    EXPECT_TRUE(panel().gradingPicker()->shownText().endsWith(QChar(0x2026)));
    EXPECT_EQ(panel().gradingPicker()->toolTip(), upper);
    panel().resize(900, 900);
    QApplication::processEvents();
    EXPECT_EQ(panel().gradingPicker()->shownText(), upper);
    // The tooltip has to go once the title fits, as it would just repeat what is already readable.
    EXPECT_TRUE(panel().gradingPicker()->toolTip().isEmpty());

    // A contour has no gradings.
    pick(panel().regionPicker(), "Контур № 2");
    EXPECT_EQ(focused_.back(), items[7]);
    EXPECT_EQ(panel().regionPicker()->currentText(), "Контур № 2");
    EXPECT_FALSE(panel().gradingPicker()->isVisible());
    EXPECT_FALSE(panel().gradingLine()->isVisible());

    // Back to the disc: its first grading, not the one viewed last.
    pick(panel().regionPicker(), "Диск № 3 снизу");
    // The endplate grading at index 1 was the last one viewed on this disc, so index 0 shows that
    // the panel does not remember it.
    EXPECT_EQ(focused_.back(), items[0]);
    EXPECT_EQ(panel().gradingPicker()->currentIndex(), 0);
    // Four requests: the bulging, the upper endplate, the second contour and the disc again.
    // Picking the region already on show added none.
    EXPECT_EQ(focused_.size(), 4u);
}

TEST_F(ReviewPanelTest, TheSelectionFallsBackToTheFirstItemAndTheEditorFollowsTheItem) {
    const std::vector<MRIReviewItem> items{contour(1), grading(4, "Disc herniation", "Грыжа диска")};
    // Set before the panel exists, so this covers a selection left over from elsewhere as well as
    // the fallback.
    session_.setSelected(contour(9).id());  // a contour that is not among the items
    open(items);
    EXPECT_EQ(panel().current(), items[0]);
    ASSERT_NE(panel().editor(), nullptr);
    EXPECT_EQ(panel().editor()->item(), items[0]);

    // A record of the item refreshes its editor but keeps it: the field typed in stays.
    const MRIReviewEditor* editor = panel().editor();
    // Pointers are compared here, not contents: a rebuilt editor would look the same but lose the
    // cursor and the focus of the user's field.
    session_.setRecord(items[0].id(), decided(Decision::pending, {}, "Заметка"));
    EXPECT_EQ(panel().editor(), editor);
    // The selection moves from the unknown contour to the item already on show through the
    // fallback. The current item does not change, so neither may the editor.
    session_.setSelected(items[0].id());
    EXPECT_EQ(panel().editor(), editor);

    session_.setSelected(items[1].id());
    ASSERT_NE(panel().editor(), nullptr);
    EXPECT_NE(panel().editor(), editor);
    EXPECT_EQ(panel().editor()->item(), items[1]);

    // Clearing the selection leads to the same fallback as an unknown id: the first item.
    session_.setSelected(std::nullopt);
    EXPECT_EQ(panel().current(), items[0]);
    EXPECT_EQ(panel().editor()->item(), items[0]);
    // The fallback is for display alone. Asking the host to focus here would move the user's
    // selection without a click.
    EXPECT_TRUE(focused_.empty());  // the panel never selects by itself
}

TEST_F(ReviewPanelTest, TheEditorWritesTheSessionAndKeepsTheFieldTypedIn) {
    const std::vector<MRIReviewItem> items{grading(3, "Disc herniation", "Грыжа диска"), contour(1)};
    open(items);
    MRIReviewEditor* editor = panel().editor();
    ASSERT_NE(editor, nullptr);

    panel().activateWindow();
    // Qt gives a widget the keyboard focus only in an active window, so without this wait the
    // hasFocus checks below could fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel()));

    // Every key writes the record; the panel refreshes the same editor, whose field keeps
    // the focus and the cursor.
    ReviewTextInput* note = editor->noteField();
    typeAtEnd(note, "Сравнить");
    EXPECT_EQ(panel().editor(), editor);
    EXPECT_TRUE(note->hasFocus());
    // The word has eight letters, so position 8 is its end. A field refilled on a refresh would
    // usually put the cursor back to 0.
    EXPECT_EQ(note->textCursor().position(), 8);
    EXPECT_EQ(session_.record(items[0].id()).note, "Сравнить");
    // A note alone is no decision: the item has a record by now but still counts as unreviewed.
    EXPECT_EQ(summary().reviewedCount()->text(), "Проверено 0 из 2");

    // A host handing over the same items again (it refreshes on every change of the
    // field) leaves the field being typed in alone.
    panel().setItems(items, false);
    // Handing over equal items must not rebuild anything, or the user would lose the field after
    // each key.
    EXPECT_EQ(panel().editor(), editor);
    EXPECT_TRUE(note->hasFocus());
    EXPECT_EQ(note->textCursor().position(), 8);

    press(editor->confirmButton());
    EXPECT_EQ(session_.record(items[0].id()).decision, Decision::confirmed);
    EXPECT_EQ(summary().reviewedCount()->text(), "Проверено 1 из 2");
    ASSERT_EQ(summary().rows().size(), 1u);
    // The note label exists only when the record has a note, so it is checked before it is read.
    ASSERT_NE(summary().rows()[0].note, nullptr);
    EXPECT_EQ(summary().rows()[0].note->text(), "Сравнить");

    // A record written elsewhere (the other pane of the study) shows in the same editor.
    session_.setRecord(items[0].id(), decided(Decision::rejected, {}, "Сравнить"));
    EXPECT_EQ(panel().editor(), editor);
    // The rows are fetched again after each change of a record; the heading joins the region's
    // name and the decision's label.
    EXPECT_EQ(summary().rows()[0].heading->text(), "Диск № 3 снизу · Отклонено");

    press(editor->resetButton());
    // The reset removes the note together with the decision, so nothing is left to store and the
    // summary row goes as well.
    EXPECT_FALSE(session_.hasRecord(items[0].id()));
    EXPECT_TRUE(summary().rows().empty());
}

// Two conditions are at work. The row as a whole depends on the MPR action; within it, the slices
// button also needs the outline action and a disc whose label can be expressed.
TEST_F(ReviewPanelTest, TheButtonRowNeedsMPRAndSlicesNeedADiscAndTheLabelCheck) {
    struct Case {
        const char* name;
        Offered offered;
        MRIReviewItem item;
        bool row;
        bool slices;
    };
    // The label passed on is 200 plus the disc number and has to fit into a uint8_t. Disc 55 gives
    // 255, the largest value there is; disc 56 would give 256, so it gets no slices button. The
    // third case shows that a missing MPR action hides the slices too, even though the outline
    // action is given.
    const Case cases[] = {
        {"disc, all actions", {true, true}, grading(5, "Modic", "Изменения Modic II"), true, true},
        {"contour, all actions", {true, true}, contour(1), true, false},
        {"disc without MPR", {false, true}, grading(5, "Modic", "Изменения Modic II"), false, false},
        {"disc without the label check", {true, false}, grading(5, "Modic", "Изменения Modic II"), true, false},
        {"disc 55", {true, true}, grading(55, "Modic", "Изменения Modic II"), true, true},
        {"disc 56 has no label", {true, true}, grading(56, "Modic", "Изменения Modic II"), true, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        open({row.item}, false, row.offered);
        EXPECT_EQ(panel().buttonRow()->isVisible(), row.row);
        // With the row hidden its buttons are hidden as well, so there is nothing further to
        // compare.
        if (!row.row) continue;
        EXPECT_TRUE(panel().fieldButton()->isVisible());
        EXPECT_TRUE(panel().mprButton()->isVisible());
        EXPECT_EQ(panel().slicesButton()->isVisible(), row.slices);
    }
}

TEST_F(ReviewPanelTest, TheButtonsHandTheCurrentItemToTheHost) {
    const std::vector<MRIReviewItem> items{grading(2, "Modic", "Изменения Modic II"),
                                           grading(5, "Disc herniation", "Грыжа диска"), contour(1)};
    open(items);
    // Selects an item that is not the first, to tell the current item from a mere items[0]. It
    // goes straight to the session, so it adds nothing to focused_.
    session_.setSelected(items[1].id());

    press(panel().slicesButton());
    ASSERT_EQ(outlined_.size(), 1u);
    // 200 + 5 for disc 5.
    EXPECT_EQ(outlined_[0].first, 205);
    EXPECT_EQ(outlined_[0].second, items[1]);
    press(panel().mprButton());
    ASSERT_EQ(toMPR_.size(), 1u);
    EXPECT_EQ(toMPR_[0], items[1]);
    press(panel().fieldButton());
    // The field button asks for focus even though the item is already the current one, which lets
    // the user bring it back into view.
    ASSERT_EQ(focused_.size(), 1u);
    EXPECT_EQ(focused_[0], items[1]);
    press(panel().contourButton());
    // Starting a contour passes no item, so a count is all there is to check.
    EXPECT_EQ(contoursStarted_, 1);
    EXPECT_EQ(panel().contourButton()->text(), "Разметить на снимке");
}

TEST_F(ReviewPanelTest, TheNoticeSaysWhereTheHypothesesComeFrom) {
    struct Case {
        const char* name;
        std::vector<MRIReviewItem> items;
        bool external;
        QString notice;
        bool orange;
    };
    // What decides is whether any dataset grading is among the items: the first case puts the
    // contour in front and still expects the dataset notice. The external flag makes a difference
    // only when there is no grading.
    const Case cases[] = {
        {"gradings and a contour",
         {contour(1), grading(1, "Modic", "Изменения Modic II")},
         false,
         kDatasetNotice,
         false},
        {"gradings over an external mask", {grading(1, "Modic", "Изменения Modic II")}, true, kDatasetNotice, false},
        {"contours over an external mask", {contour(1), contour(2)}, true, kExternalNotice, true},
        {"contours only", {contour(1)}, false, kNoGradingsNotice, true},
        {"nothing", {}, false, kNoGradingsNotice, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        open(row.items, row.external);
        EXPECT_EQ(panel().sourceNotice()->text(), row.notice);
        // Compares two truth values, so a notice that is orange when it should not be fails just
        // like one that is missing the colour.
        EXPECT_EQ(panel().sourceNotice()->palette().color(QPalette::WindowText) == CorvasseTheme::orange(), row.orange);
        // The credit belongs to the dataset's gradings, so it is visible exactly in the cases
        // whose notice is not orange.
        EXPECT_EQ(panel().attribution()->isVisible(), !row.orange);
        EXPECT_EQ(panel().currentSection()->isVisible(), !row.items.empty());
        // Without items there is no editor at all: editor() returns null and must be checked
        // before use.
        EXPECT_EQ(panel().editor() != nullptr, !row.items.empty());
        // These three do not depend on the items: a contour can be started even on a series that
        // has none.
        EXPECT_TRUE(panel().trainingNotice()->isVisible());
        EXPECT_TRUE(panel().contourButton()->isVisible());
        EXPECT_TRUE(panel().contourHint()->isVisible());
    }

    // Read from the panel of the last case, where the credit is hidden: its text is set regardless
    // of whether it is shown.
    const QString credit = panel().attribution()->text();
    EXPECT_TRUE(credit.contains(QString::fromUtf8(kTeachingDatasetCitation)));
    EXPECT_TRUE(credit.contains("CC BY 4.0"));
    EXPECT_TRUE(credit.contains(QString::fromUtf8(kTeachingDatasetAddress)));
    // The user has to be able to copy the citation out of the label.
    EXPECT_TRUE(panel().attribution()->textInteractionFlags() & Qt::TextSelectableByMouse);
}

TEST_F(ReviewPanelTest, CountsCoverTheItemsAndLeaveOtherSeriesOut) {
    const std::vector<MRIReviewItem> items{grading(1, "Modic", "Изменения Modic II"),
                                           grading(1, "Disc herniation", "Грыжа диска"),
                                           grading(2, "Modic", "Изменения Modic II"), contour(1), contour(2)};
    // Stored before the panel is opened, so the counts must be taken from what the session already
    // holds and not just from later changes.
    session_.setRecord(items[0].id(), decided(Decision::confirmed));
    session_.setRecord(items[1].id(), decided(Decision::rejected));
    session_.setRecord(items[3].id(), decided(Decision::corrected, "Грыжа L4–L5", "Сравнить с T1"));
    // Stored but still pending: counted as pending, not reviewed.
    session_.setRecord(items[4].id(), decided(Decision::pending, {}, "Уточнить"));
    // Records of another series of the study.
    session_.setRecord(grading(7, "Modic", "Изменения Modic II").id(), decided(Decision::confirmed));
    // Same number and size as items[3], but of another series: it must not be mistaken for the
    // contour in the list.
    session_.setRecord(contour(1, 10, "1.2.3|T1").id(), decided(Decision::rejected));
    open(items);

    // Reviewed are items 0, 1 and 3. The two pending ones are items[2], which has no record, and
    // items[4], whose record holds just a note. Together the four counts give the five items, and
    // the two foreign records appear in none of them.
    EXPECT_EQ(summary().reviewedCount()->text(), "Проверено 3 из 5");
    EXPECT_EQ(count(Decision::pending), "На проверке · 2");
    EXPECT_EQ(count(Decision::confirmed), "Подтверждено · 1");
    EXPECT_EQ(count(Decision::rejected), "Отклонено · 1");
    EXPECT_EQ(count(Decision::corrected), "Исправлено · 1");
    for (const Decision decision : {Decision::pending, Decision::confirmed, Decision::rejected, Decision::corrected}) {
        SCOPED_TRACE(decisionStyle(decision).label.toStdString());
        EXPECT_EQ(summary().decisionCount(decision)->symbolName(), decisionStyle(decision).symbol);
        EXPECT_EQ(summary().decisionCount(decision)->colour(), decisionStyle(decision).colour);
    }

    QStringList headings;
    for (const MRIReviewSummaryRow& row : summary().rows()) headings << row.heading->text();
    // The rows follow the order of the items, and undecided ones have no row, not even items[4]
    // with its note.
    EXPECT_EQ(headings,
              QStringList({"Диск № 1 снизу · Подтверждено", "Диск № 1 снизу · Отклонено", "Контур № 1 · Исправлено"}));

    // A row makes its item the current one.
    summary().group()->setExpanded(true);
    press(summary().rows()[2].button);
    ASSERT_EQ(focused_.size(), 1u);
    // The third row stands for items[3], not items[2]: the undecided grading in between has no
    // row. A row must therefore carry its own item and not use its position as an index.
    EXPECT_EQ(focused_[0], items[3]);
    EXPECT_EQ(panel().current(), items[3]);
}

TEST_F(ReviewPanelTest, SummaryRowsStrikeTheProposalUnlessConfirmed) {
    const std::vector<MRIReviewItem> items{grading(3, "Disc herniation", "Грыжа диска"),
                                           grading(3, "Disc bulging", "Выбухание диска"), contour(1)};
    open(items);
    EXPECT_EQ(summary().reviewedCount()->text(), "Проверено 0 из 3");
    EXPECT_EQ(count(Decision::pending), "На проверке · 3");
    // With no decision there is nothing to unfold, so the group is disabled, not merely empty.
    EXPECT_FALSE(summary().group()->isEnabled());
    EXPECT_TRUE(summary().rows().empty());

    MRIReviewRecord contourRecord = decided(Decision::corrected, "Протрузия L4–L5", "Сравнить с T1");
    // Gives the contour a proposal; without one the summary would have nothing to strike out next
    // to the correction.
    contourRecord.manual = "Грыжа L4–L5";
    session_.setRecord(items[0].id(), decided(Decision::confirmed));
    session_.setRecord(items[1].id(), decided(Decision::rejected));
    session_.setRecord(items[2].id(), contourRecord);
    ASSERT_TRUE(summary().group()->isEnabled());
    summary().group()->setExpanded(true);
    // Stops the test before the rows are indexed if one is missing.
    ASSERT_EQ(summary().rows().size(), 3u);

    // These references point into the summary's rows, so no record may be written while they are
    // in use: a change of the session can replace the rows.
    const MRIReviewSummaryRow& confirmed = summary().rows()[0];
    EXPECT_EQ(confirmed.proposal->text(), "Грыжа диска");
    EXPECT_FALSE(confirmed.proposal->font().strikeOut());
    // Parts that do not apply are null, not empty labels: no correction, no note, and no
    // measurements because a grading has no outline to measure.
    EXPECT_EQ(confirmed.correction, nullptr);
    EXPECT_EQ(confirmed.measurements, nullptr);
    EXPECT_EQ(confirmed.note, nullptr);

    const MRIReviewSummaryRow& rejected = summary().rows()[1];
    EXPECT_EQ(rejected.proposal->text(), "Выбухание диска");
    EXPECT_TRUE(rejected.proposal->font().strikeOut());
    EXPECT_EQ(rejected.correction, nullptr);

    const MRIReviewSummaryRow& corrected = summary().rows()[2];
    EXPECT_EQ(corrected.heading->text(), "Контур № 1 · Исправлено");
    // Taken from the record's own proposal() and not spelled out, so the summary and the editor
    // cannot drift apart in wording.
    EXPECT_EQ(corrected.proposal->text(), contourRecord.proposal(items[2]));
    EXPECT_TRUE(corrected.proposal->font().strikeOut());
    ASSERT_NE(corrected.correction, nullptr);
    EXPECT_EQ(corrected.correction->text(), "Протрузия L4–L5");
    EXPECT_TRUE(corrected.correction->font().bold());
    EXPECT_FALSE(corrected.correction->font().strikeOut());
    ASSERT_NE(corrected.measurements, nullptr);
    // std::get throws if the item is not a contour, so the index has to stay that of the contour
    // in the list above.
    EXPECT_EQ(corrected.measurements->text(), reviewMeasurements(std::get<MRIReviewContour>(items[2].source).finding));
    EXPECT_EQ(corrected.measurements->palette().color(QPalette::WindowText), CorvasseTheme::muted());
    ASSERT_NE(corrected.note, nullptr);
    EXPECT_EQ(corrected.note->text(), "Сравнить с T1");
    EXPECT_EQ(corrected.note->palette().color(QPalette::WindowText), CorvasseTheme::muted());
    EXPECT_TRUE(corrected.button->isVisible());

    // Each heading in its decision's symbol and colour.
    const Decision decisions[] = {Decision::confirmed, Decision::rejected, Decision::corrected};
    for (std::size_t row = 0; row < std::size(decisions); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(summary().rows()[row].heading->symbolName(), decisionStyle(decisions[row]).symbol);
        EXPECT_EQ(summary().rows()[row].heading->colour(), decisionStyle(decisions[row]).colour);
    }
}

TEST_F(ReviewPanelTest, TheSummaryStaysUnfoldedAcrossItemsAndAResetLeavesIt) {
    const std::vector<MRIReviewItem> items{grading(3, "Disc herniation", "Грыжа диска"), contour(1)};
    open(items);
    session_.setRecord(items[0].id(), decided(Decision::confirmed));
    session_.setRecord(items[1].id(), decided(Decision::rejected));
    // Unfolds by the header, as the user does, where the other tests set the state directly.
    press(summary().group()->header());
    ASSERT_TRUE(summary().group()->expanded());

    pick(panel().regionPicker(), "Контур № 1");
    // Picking a region changes the current item and its editor; the summary has to keep its state
    // through that.
    EXPECT_TRUE(summary().group()->expanded());
    ASSERT_EQ(summary().rows().size(), 2u);

    // The editor's reset stores the default record, which the session drops.
    session_.setRecord(items[0].id(), MRIReviewRecord{});
    EXPECT_EQ(summary().reviewedCount()->text(), "Проверено 1 из 2");
    EXPECT_EQ(count(Decision::pending), "На проверке · 1");
    ASSERT_EQ(summary().rows().size(), 1u);
    EXPECT_EQ(summary().rows()[0].heading->text(), "Контур № 1 · Отклонено");

    session_.setRecord(items[1].id(), MRIReviewRecord{});
    EXPECT_TRUE(summary().rows().empty());
    // Removing the last decision brings the summary back to its first state: no rows, group
    // disabled, none of two reviewed.
    EXPECT_FALSE(summary().group()->isEnabled());
    EXPECT_EQ(summary().reviewedCount()->text(), "Проверено 0 из 2");
}

}  // namespace
}  // namespace varnholt
