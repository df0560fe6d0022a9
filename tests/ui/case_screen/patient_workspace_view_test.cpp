// The case screen: the new-case form (defaults, the diagnosis search and its pick, the
// create tile's rule and the create action, a failed save, the direction's rule), the
// selected card's header lines and tiles, a remembered selection that names no card,
// and the card's parts that must outlive a change of the records.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "case_screen/case_card_view.h"
#include "case_screen/case_list.h"
#include "case_screen/case_screen_fixture.h"
#include "case_screen/new_case_form.h"
#include "case_screen/patient_workspace_view.h"
#include "case_screen/rehearsal_versions_view.h"
#include "case_screen/version_panel.h"
#include "case_screen/version_row.h"
#include "cases/patient_workspace.h"
#include "settle_widgets.h"
#include "theme/action_icon.h"
#include "theme/content_unavailable.h"
#include "theme/ground_button.h"
#include "theme/growing_text_input.h"
#include "theme/symbol_label.h"
#include "typed_text.h"

namespace varnholt {
namespace {

using test::TestDirection;

// Two spine directions serve M51.1, listed around one that is not of the spine; no
// direction serves G56.0.
std::vector<TestDirection> registry() {
    // The order of this list is part of the test data. M51.1 falls under both spine entries by its
    // M51 category, and DiagnosisPick expects the earlier one, spine-decompression, to win.
    // Swapping the two spine entries would change the expected direction in several tests.
    return {
        {QStringLiteral("spine-decompression"), QStringLiteral("Декомпрессия"), {QStringLiteral("M51")}, {}},
        {QStringLiteral("neuro-oncology"), QStringLiteral("Нейроонкология"), {QStringLiteral("C71")}, {}},
        {QStringLiteral("spine-fusion"),
         QStringLiteral("Спондилодез"),
         {QStringLiteral("M51"), QStringLiteral("M48")},
         {}},
    };
}

/// `count` user-visible characters of two UTF-16 units each (a letter and a combining acute).
QString accentedLetters(int count) { return QStringLiteral("е\u0301").repeated(count); }

// Drives a real PatientWorkspaceView over a fake model. Tests act through mouse and key events,
// then compare three places that must agree: the widgets, the form's own values and the store's
// records.
class CaseScreen : public ::testing::Test {
protected:
    // Makes the model but not the screen, so that a test can still change the vault, the
    // preferences or the whole model before it calls show().
    void SetUp() override { model = std::make_unique<test::FakeCaseScreenModel>(registry()); }
    void TearDown() override {
        // The screen goes first because it was built on a reference to the model. Delivering the
        // deferred deletions right after it lets widgets released with deleteLater() die while the
        // model still exists, since the model lives until the fixture itself is destroyed.
        screen.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The ASSERT here returns from this helper alone. A test whose window was not exposed carries
    // on with its next line, although it is already marked as failed.
    void show() {
        screen = std::make_unique<PatientWorkspaceView>(*model);
        screen->resize(1350, 1000);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        settle();
    }
    static void settle() { test::settleWidgets(); }

    NewCaseFormView& form() const { return *screen->form(); }
    PatientWorkspace& store() const { return model->patients(); }

    // Rows added to a shown list appear once the event loop has run.
    void typeName(const QString& text) {
        // Typing adds to what the field holds and does not replace it. A test that wants a fresh
        // text has to select the old one first, as fill() and setLevel() do.
        test::type(form().nameField(), text);
        settle();
    }
    void typeQuery(const QString& text) {
        test::type(form().queryField(), text);
        settle();
    }
    void typeGoal(const QString& text) {
        test::type(form().goalField(), text);
        settle();
    }
    // The codes of the result rows now on display, in row order. A row carries its code as its
    // object name, and hidden rows are skipped, so an empty list means that no result is offered,
    // not that no row widget exists.
    QStringList resultCodes() const {
        QStringList codes;
        for (GroundButton* row : form().resultRows())
            if (row->isVisibleTo(screen.get())) codes << row->objectName();
        return codes;
    }
    /// Presses the result row of `code`, which must be shown.
    void pickResult(const QString& code) {
        for (GroundButton* row : form().resultRows())
            if (row->objectName() == code) {
                // The search ends with this click. Picking a result hides the results, so the
                // remaining rows are not looked at again.
                QTest::mouseClick(row, Qt::LeftButton);
                settle();
                return;
            }
        ADD_FAILURE() << "no result " << code.toStdString();
    }
    /// Chooses the direction `id` in the picker, as a click in its list does.
    void chooseDirection(const QString& id) {
        QComboBox* picker = form().directionPicker();
        const int index = picker->findData(id);
        ASSERT_GE(index, 0) << id.toStdString();
        picker->setCurrentIndex(index);
        // QComboBox emits activated() for a user's choice and not for setCurrentIndex(), so the
        // signal is sent by hand. Without it, a form that listens for the user's choice would not
        // notice the change.
        emit picker->activated(index);
        settle();
    }
    void setLevel(const QString& level) {
        // Selecting the old level first makes the typed one replace it; otherwise "L4–L5" would be
        // added to "L5–S1".
        form().levelField()->selectAll();
        test::type(form().levelField(), level);
    }
    /// Fills name, diagnosis (by its result) and aim, leaving the rest as it is.
    void fill(const QString& name, const QString& code = QStringLiteral("M51.1"),
              const QString& goal = QStringLiteral("Декомпрессия корешка")) {
        typeName(name);
        // The form keeps its diagnosis after a card is created, so a second fill() with the same
        // code skips the search. The test is on the picked code, not on the query's text: a query
        // edited after the pick is not repaired here, and the create tile would stay disabled.
        if (form().form().diagnosisCode != code) {
            form().queryField()->selectAll();
            typeQuery(code);
            pickResult(code);
        }
        // The aim also survives a create. Typing it again would append a second copy to the first.
        if (form().goalField()->toPlainText().isEmpty()) typeGoal(goal);
    }
    // Also pressed while the tile is disabled: CreateTile does so to show that no card results.
    void pressCreate() {
        QTest::mouseClick(form().createTile(), Qt::LeftButton);
        settle();
    }
    std::vector<std::string> storedNames() const {
        std::vector<std::string> names;
        for (const PatientRehearsal& card : store().records()) names.push_back(card.fullName);
        return names;
    }
    // Reads the picker, not the form's value. The two can differ: with no registry the picker has
    // no items and this gives an empty string, while form().form().directionID still holds a
    // direction.
    QString directionID() const { return form().directionPicker()->currentData().toString(); }
    bool rootShown() const { return form().rootRow()->isVisibleTo(screen.get()); }
    /// The card with these texts, stored and selected.
    void selectCard(PatientRehearsal card) {
        // The id is copied out before the card is moved into the store, because the moved-from
        // card must not be read afterwards.
        const UUID id = card.id;
        // Replaces the whole list, so cards stored earlier in the test are gone.
        store().setRecords({std::move(card)});
        store().select(id);
        settle();
    }

    // Declared before the screen so that it is destroyed after it, which matters if TearDown has
    // not already released the screen.
    std::unique_ptr<test::FakeCaseScreenModel> model;
    std::unique_ptr<PatientWorkspaceView> screen;
};

// Pins the starting values that later tests build on: CreateTile expects this level, side, root
// and direction on its stored card without ever setting them.
TEST_F(CaseScreen, ANewScreenStartsOnTheSimulatorsRoute) {
    show();
    EXPECT_EQ(directionID(), QStringLiteral("spine-decompression"));
    EXPECT_EQ(form().levelField()->text(), QStringLiteral("L5–S1"));
    EXPECT_EQ(form().sidePicker()->currentText(), QStringLiteral("Правая"));
    EXPECT_TRUE(rootShown());
    EXPECT_EQ(form().rootPicker()->currentText(), QStringLiteral("S1"));
    EXPECT_TRUE(form().nameField()->text().isEmpty());
    EXPECT_TRUE(form().queryField()->text().isEmpty());
    EXPECT_TRUE(form().goalField()->toPlainText().isEmpty());
    EXPECT_TRUE(resultCodes().isEmpty());
    EXPECT_FALSE(form().titleLine()->isVisibleTo(screen.get()));
    EXPECT_FALSE(form().createTile()->isEnabled());
    EXPECT_TRUE(screen->emptyState()->isVisible());
    EXPECT_EQ(screen->emptyState()->title()->text(), QStringLiteral("Выберите или создайте карточку"));
    EXPECT_EQ(screen->emptyState()->description()->text(),
              QStringLiteral("ФИО остаётся в локальном зашифрованном хранилище."));
    EXPECT_EQ(screen->statusLine()->text(), QStringLiteral("Карточки хранятся локально в зашифрованном файле."));
    EXPECT_EQ(screen->leftColumn()->width(), 320);
}

// The create tile needs a picked code and a query equal to it. The test walks the query through
// "M51.1" typed, "M51.1" picked, "M51." after a Backspace and "M51.1" again; the tile is enabled
// at the second and fourth stage.
TEST_F(CaseScreen, OnlyAPressedResultPicksTheDiagnosisAndAnEditedQueryUndoesItUntilItMatchesAgain) {
    show();
    typeName(QStringLiteral("Иванов Иван"));
    typeGoal(QStringLiteral("Декомпрессия"));
    typeQuery(QStringLiteral("M51.1"));
    EXPECT_EQ(resultCodes(), QStringList{QStringLiteral("M51.1")});
    EXPECT_FALSE(form().createTile()->isEnabled()) << "typed, not picked";

    pickResult(QStringLiteral("M51.1"));
    EXPECT_EQ(form().queryField()->text(), QStringLiteral("M51.1"));
    EXPECT_TRUE(resultCodes().isEmpty());
    EXPECT_TRUE(form().titleLine()->isVisibleTo(screen.get()));
    EXPECT_EQ(form().titleLine()->text(), QStringLiteral("Грыжа"));
    EXPECT_TRUE(form().createTile()->isEnabled());

    // Leaves "M51.", which still finds the one result but no longer equals the picked code. The
    // pick and its title line remain; the tile is what reacts.
    QTest::keyClick(form().queryField(), Qt::Key_Backspace);
    settle();
    EXPECT_EQ(resultCodes(), QStringList{QStringLiteral("M51.1")});
    EXPECT_FALSE(form().createTile()->isEnabled());
    EXPECT_EQ(form().form().diagnosisCode, QStringLiteral("M51.1")) << "the pick stays";
    EXPECT_TRUE(form().titleLine()->isVisibleTo(screen.get()));

    // Completes the query to "M51.1" again. It matches the pick that was kept, so the results
    // close and the tile is enabled without a second press.
    typeQuery(QStringLiteral("1"));
    settle();
    EXPECT_TRUE(resultCodes().isEmpty());
    EXPECT_TRUE(form().createTile()->isEnabled());
}

TEST_F(CaseScreen, TheAimGrowsFromTwoLinesToFourAndScrollsBeyond) {
    show();
    GrowingTextInput* goal = form().goalField();
    // Lines typed so far → lines shown.
    const std::vector<std::pair<int, int>> steps{{1, 2}, {2, 2}, {3, 3}, {4, 4}, {6, 4}};
    // Counts across the steps, so each step adds just the missing lines: going from 4 to 6 types
    // lines five and six into the same field.
    int typed = 0;
    std::vector<int> heights;
    for (const auto& [lines, shown] : steps) {
        for (; typed < lines; ++typed) {
            // Return is pressed between lines and not before the first, so six lines hold five
            // breaks, which is the text compared at the end.
            if (typed > 0) QTest::keyClick(goal, Qt::Key_Return);
            test::type(goal, QStringLiteral("строка"));
        }
        settle();
        EXPECT_EQ(goal->shownLines(), shown) << lines;
        heights.push_back(goal->height());
    }
    // The heights stand in the order of the steps: for 1, 2, 3, 4 and 6 typed lines. Equal at both
    // ends and growing in between shows the lower bound of two lines and the upper bound of four
    // in pixels, not just in the reported line count.
    EXPECT_EQ(heights[0], heights[1]);
    EXPECT_LT(heights[1], heights[2]);
    EXPECT_LT(heights[2], heights[3]);
    EXPECT_EQ(heights[3], heights[4]) << "no taller than four lines";
    EXPECT_EQ(form().form().goal, QStringLiteral("строка\nстрока\nстрока\nстрока\nстрока\nстрока"));
}

// What the create tile allows and what pressing it makes.
struct CreateCase {
    const char* label;
    std::function<void(test::FakeCaseScreenModel&)> before;  ///< before the screen is made
    QString name;
    bool pick;          ///< the result "M51.1" pressed; else only typed
    bool goalOfBreaks;  ///< the aim is two line breaks; else a text
    bool enabled;
    std::optional<std::string> stored;  ///< the card's name; nothing: no card
};
void PrintTo(const CreateCase& c, std::ostream* out) { *out << c.label; }

class CreateTile : public CaseScreen, public ::testing::WithParamInterface<CreateCase> {};

TEST_P(CreateTile, AllowsAndMakesExactlyWhatTheRuleSays) {
    const CreateCase& c = GetParam();
    // Has to run before show(), so that the screen is built on the store in its changed state.
    if (c.before) c.before(*model);
    show();
    typeName(c.name);
    typeQuery(QStringLiteral("M51.1"));
    if (c.pick) pickResult(QStringLiteral("M51.1"));
    if (c.goalOfBreaks) {
        // The two Returns give an aim that is not empty but holds nothing except line breaks,
        // which the tile must refuse like a blank one.
        QTest::keyClick(form().goalField(), Qt::Key_Return);
        QTest::keyClick(form().goalField(), Qt::Key_Return);
    } else {
        typeGoal(QStringLiteral("  Декомпрессия S1 "));
    }
    settle();
    EXPECT_EQ(form().createTile()->isEnabled(), c.enabled);

    // Pressed in every case, disabled tile included, so that the store's contents are checked as
    // well as the tile's look.
    pressCreate();
    if (!c.stored) {
        EXPECT_TRUE(store().records().empty());
        EXPECT_TRUE(screen->cases()->rows().empty());
        // This is the over-long name: the create action starts, makes no card and still empties
        // the name field. With a disabled tile nothing runs, so the field is not checked.
        if (c.enabled) {
            EXPECT_TRUE(form().nameField()->text().isEmpty()) << "emptied on an early stop too";
        }
        return;
    }
    ASSERT_EQ(store().records().size(), 1u);
    const PatientRehearsal& card = store().records().back();
    // The name is stored trimmed, "  Петров Пётр  " becoming "Петров Пётр", while the aim on the
    // next line keeps its outer spaces.
    EXPECT_EQ(card.fullName, *c.stored);
    EXPECT_EQ(card.operationGoal, "  Декомпрессия S1 ") << "the aim as typed";
    EXPECT_EQ(card.level, "L5–S1");
    EXPECT_EQ(card.side, "Правая");
    EXPECT_EQ(card.root, "S1");
    EXPECT_EQ(card.diagnosisCode, "M51.1");
    EXPECT_EQ(card.diagnosisTitle, "Грыжа");
    EXPECT_EQ(card.directionID, "spine-decompression");
    EXPECT_EQ(store().selectedID(), card.id);
    EXPECT_EQ(store().activeAttemptID(), std::nullopt);
    EXPECT_EQ(store().status(), QStringLiteral("Карточка сохранена локально"));
    EXPECT_EQ(screen->statusLine()->text(), QStringLiteral("Карточка сохранена локально"));
    // Reads the vault file back with the stored key, so this checks what was written and not the
    // records in memory.
    EXPECT_EQ(model->folder().readVault(model->folder().storedKey()).size(), 1u) << "written to the vault";
    EXPECT_TRUE(form().nameField()->text().isEmpty());
    EXPECT_EQ(form().queryField()->text(), QStringLiteral("M51.1")) << "the rest of the form stays";
    ASSERT_EQ(screen->cases()->rows().size(), 1u);
    EXPECT_TRUE(screen->cases()->highlighted(screen->cases()->rows().back()));
    EXPECT_FALSE(screen->emptyState()->isVisible());
    ASSERT_NE(screen->card(), nullptr);
    EXPECT_EQ(screen->card()->nameLine()->text(), QString::fromStdString(*c.stored));
}

// 200 visible characters but 1 + 199 × 2 = 399 UTF-16 units. A limit that counted QString::size()
// would reject this name; the test needs it accepted, so the count must be of visible characters.
// The case that uses it adds a space on each side, which shows that trimming comes before
// counting.
const std::string kLetters200 = (QStringLiteral("Ж") + accentedLetters(199)).toStdString();

INSTANTIATE_TEST_SUITE_P(
    Cases, CreateTile,
    ::testing::Values(
        CreateCase{"PickedWithNameAndAim", nullptr, QStringLiteral("  Петров Пётр  "), true, false, true,
                   "Петров Пётр"},
        CreateCase{"CodeTypedNotPressed", nullptr, QStringLiteral("Петров Пётр"), false, false, false, std::nullopt},
        CreateCase{"NameOfSpaces", nullptr, QStringLiteral("    "), true, false, false, std::nullopt},
        CreateCase{"AimOfLineBreaks", nullptr, QStringLiteral("Петров Пётр"), true, true, false, std::nullopt},
        CreateCase{"TwoHundredCharacters", nullptr,
                   QStringLiteral(" ") + QString::fromStdString(kLetters200) + QStringLiteral(" "), true, false, true,
                   kLetters200},
        CreateCase{"TwoHundredAndOneCharacters", nullptr, QStringLiteral("Ж") + accentedLetters(200), true, false, true,
                   std::nullopt},
        CreateCase{"VaultUnavailable",
                   [](test::FakeCaseScreenModel& model) {
                       // Puts text that is no vault in the vault's place and restarts the store so
                       // that it meets the file. Name, diagnosis and aim are all filled in for
                       // this case, so the unusable vault alone accounts for the disabled tile.
                       model.folder().writeVault(std::string("не хранилище"));
                       model.restartStore();
                   },
                   QStringLiteral("Петров Пётр"), true, false, false, std::nullopt}),
    [](const ::testing::TestParamInfo<CreateCase>& info) { return std::string(info.param.label); });

// A failed save withdraws the new card: the list as it was, its last card selected.
struct FailedSave {
    const char* label;
    int cardsBefore;
};
void PrintTo(const FailedSave& c, std::ostream* out) { *out << c.label; }

class FailedCreate : public CaseScreen, public ::testing::WithParamInterface<FailedSave> {};

// Runs with no earlier card and with two, because the fallback differs: with none the selection is
// empty and the invitation shows; with two the last card becomes selected, whichever was selected
// before.
TEST_P(FailedCreate, LeavesExactlyThePreviousCardsWithTheLastSelected) {
    show();
    for (int index = 0; index < GetParam().cardsBefore; ++index) {
        // The number in the name lets the final check tell the cards apart: with two of them, the
        // selected one must read "Карточка 1".
        fill(QStringLiteral("Карточка ") + QString::number(index));
        pressCreate();
    }
    std::vector<UUID> before;
    for (const PatientRehearsal& card : store().records()) before.push_back(card.id);
    ASSERT_EQ(int(before.size()), GetParam().cardsBefore);
    if (!before.empty()) {
        // Moves the selection to the first card. If the last one were still selected, a failed
        // create that left the selection alone would pass the test too.
        QTest::mouseClick(screen->cases()->rows().front(), Qt::LeftButton);  // not the last
        settle();
    }

    // Set after the earlier cards are saved, so that only the new card's save meets the failing
    // key store.
    model->folder().keys->failing = true;
    fill(QStringLiteral("Новая карточка"));
    // Makes sure the press reaches the save. A disabled tile would also leave the list unchanged,
    // and the comparison below would prove nothing.
    ASSERT_TRUE(form().createTile()->isEnabled());
    pressCreate();

    std::vector<UUID> after;
    for (const PatientRehearsal& card : store().records()) after.push_back(card.id);
    // Compares ids in order, so a lost, replaced or reordered card fails the test, not just a
    // wrong count.
    EXPECT_EQ(after, before);
    EXPECT_EQ(screen->cases()->rows().size(), before.size());
    EXPECT_EQ(store().activeAttemptID(), std::nullopt);
    EXPECT_EQ(screen->statusLine()->text(), QStringLiteral("Не удалось сохранить карточки в локальном хранилище."));
    EXPECT_TRUE(form().nameField()->text().isEmpty());
    if (before.empty()) {
        EXPECT_EQ(store().selectedID(), std::nullopt);
        EXPECT_TRUE(screen->emptyState()->isVisible());
        return;
    }
    EXPECT_EQ(store().selectedID(), before.back());
    // Checks every row, so that the last is highlighted and no other is: for two cards, index 0
    // must be false and index 1 true.
    for (std::size_t index = 0; index < before.size(); ++index)
        EXPECT_EQ(screen->cases()->highlighted(screen->cases()->rows()[index]), index + 1 == before.size()) << index;
    EXPECT_EQ(screen->card()->nameLine()->text(), QStringLiteral("Карточка ") + QString::number(before.size() - 1));
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedCreate,
                         ::testing::Values(FailedSave{"NoCardsBefore", 0}, FailedSave{"TwoCardsBefore", 2}),
                         [](const ::testing::TestParamInfo<FailedSave>& info) {
                             return std::string(info.param.label);
                         });

TEST_F(CaseScreen, ADirectionOutsideTheSpineClearsTheLevelAndTheRootAndASpineDirectionRestoresOnlyThatLevel) {
    show();
    struct Step {
        const char* label;
        std::function<void()> act;
        QString level;
        bool root;
    };
    // Each step starts from the state the one before left, so their order matters. Leaving the
    // spine turns L5–S1 into "Не задана", and returning brings L5–S1 back. A level typed by hand,
    // L4–L5, survives a move between spine directions because there is nothing to restore, but
    // leaving the spine clears it as well.
    const std::vector<Step> steps{
        {"not spine", [&] { chooseDirection(QStringLiteral("neuro-oncology")); }, QStringLiteral("Не задана"), false},
        {"spine again", [&] { chooseDirection(QStringLiteral("spine-fusion")); }, QStringLiteral("L5–S1"), true},
        {"own level", [&] { setLevel(QStringLiteral("L4–L5")); }, QStringLiteral("L4–L5"), true},
        {"other spine", [&] { chooseDirection(QStringLiteral("spine-decompression")); }, QStringLiteral("L4–L5"), true},
        {"own level gone", [&] { chooseDirection(QStringLiteral("neuro-oncology")); }, QStringLiteral("Не задана"),
         false},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(form().levelField()->text(), step.level) << step.label;
        // The field and the form's value are compared separately, so a level changed on display
        // but not in the data to be stored would be caught.
        EXPECT_EQ(form().form().level, step.level) << step.label;
        EXPECT_EQ(rootShown(), step.root) << step.label;
    }

    // A card made outside the spine has no root.
    fill(QStringLiteral("Сидоров"), QStringLiteral("C71"));
    // The form is still on neuro-oncology from the last step, and C71 leads to that same
    // direction, so the card is stored with the cleared level and with "Не применимо" for the
    // root.
    pressCreate();
    ASSERT_EQ(store().records().size(), 1u);
    EXPECT_EQ(store().records().back().root, "Не применимо");
    EXPECT_EQ(store().records().back().level, "Не задана");
    EXPECT_EQ(store().records().back().directionID, "neuro-oncology");
}

// What a pressed result does to the direction (and, through it, to the level).
struct PickCase {
    const char* label;
    const char* from;  ///< the direction chosen before
    const char* code;
    const char* direction;
    const char* level;
};
void PrintTo(const PickCase& c, std::ostream* out) { *out << c.label; }

class DiagnosisPick : public CaseScreen, public ::testing::WithParamInterface<PickCase> {};

// A pick moves the direction to the first registry entry serving the code, even when the current
// one serves it too: from spine-fusion, M51.1 still goes to spine-decompression. With no serving
// entry, as for G56.0, the direction stays.
TEST_P(DiagnosisPick, MovesTheDirectionToTheFirstCandidateOnly) {
    const PickCase& c = GetParam();
    show();
    // The starting direction is set before the diagnosis, since the pick may override it. Starting
    // at neuro-oncology also clears the level, so BackIntoTheSpine checks that the pick restores
    // L5–S1 just as a change in the picker does.
    chooseDirection(QString::fromLatin1(c.from));
    typeQuery(QString::fromLatin1(c.code));
    pickResult(QString::fromLatin1(c.code));
    EXPECT_EQ(directionID(), QString::fromLatin1(c.direction));
    EXPECT_EQ(form().form().directionID, QString::fromLatin1(c.direction));
    EXPECT_EQ(form().levelField()->text(), QString::fromUtf8(c.level));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiagnosisPick,
    ::testing::Values(PickCase{"SeveralCandidates", "spine-fusion", "M51.1", "spine-decompression", "L5–S1"},
                      PickCase{"NoCandidate", "neuro-oncology", "G56.0", "neuro-oncology", "Не задана"},
                      PickCase{"OutOfTheSpine", "spine-decompression", "C71", "neuro-oncology", "Не задана"},
                      PickCase{"BackIntoTheSpine", "neuro-oncology", "M51.1", "spine-decompression", "L5–S1"}),
    [](const ::testing::TestParamInfo<PickCase>& info) { return std::string(info.param.label); });

TEST_F(CaseScreen, WithoutARegistryThePickerIsEmptyAndAPickKeepsTheDirection) {
    // Replaces the model from SetUp. This must come before show(), because a screen already made
    // would refer to the destroyed model.
    model = std::make_unique<test::FakeCaseScreenModel>(std::nullopt);
    show();
    EXPECT_EQ(form().directionPicker()->count(), 0);
    fill(QStringLiteral("Петров"));
    // Read from the form and not through directionID(), which has no picker item to read here. The
    // default direction has to hold without any registry to confirm it, and it ends up on the
    // stored card.
    EXPECT_EQ(form().form().directionID, QStringLiteral("spine-decompression"));
    EXPECT_TRUE(rootShown());
    pressCreate();
    ASSERT_EQ(store().records().size(), 1u);
    EXPECT_EQ(store().records().back().directionID, "spine-decompression");
}

// The header of the selected card, for cards missing some of their texts.
struct HeaderCase {
    const char* label;
    std::optional<std::string> code;
    std::optional<std::string> title;
    std::optional<std::string> goal;
    const char* diagnosisLine;
    const char* goalLine;
};
void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.label; }

class CardHeader : public CaseScreen, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(CardHeader, ShowsTheCardsTextsOrTheirStandIns) {
    const HeaderCase& c = GetParam();
    show();
    // make() takes side, root and level in that order, while the summary line shows level, side
    // and root. The values differ from each other, so a mix-up would show.
    selectCard(PatientRehearsal::make("Иванов Иван", "Левая", "L5", "L4–L5", c.code, c.title, c.goal));
    ASSERT_NE(screen->card(), nullptr);
    const PatientRehearsal& card = store().records().front();
    EXPECT_EQ(screen->card()->nameLine()->text(), QStringLiteral("Иванов Иван"));
    EXPECT_EQ(screen->card()->summaryLine()->text(),
              QString::fromStdString(card.pseudonym()) + QStringLiteral(" · L4–L5 · Левая · L5"));
    EXPECT_EQ(screen->card()->diagnosisLine()->text(), QString::fromUtf8(c.diagnosisLine));
    EXPECT_EQ(screen->card()->goalLine()->text(), QString::fromUtf8(c.goalLine));
    EXPECT_EQ(screen->card()->goalLine()->symbolName(), QStringLiteral("scope"));
    EXPECT_FALSE(screen->emptyState()->isVisible());
    EXPECT_TRUE(screen->cases()->highlighted(screen->cases()->rows().front()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CardHeader,
    ::testing::Values(HeaderCase{"NoCodeNoAim", std::nullopt, std::nullopt, std::nullopt, "МКБ-10 не задан · ",
                                 "Цель вмешательства не задана"},
                      HeaderCase{"CodeWithoutTitle", "M51.1", std::nullopt, "Декомпрессия", "M51.1 · ", "Декомпрессия"},
                      HeaderCase{"Everything", "M51.1", "Грыжа", "Декомпрессия", "M51.1 · Грыжа", "Декомпрессия"}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.label); });

TEST_F(CaseScreen, ARememberedSelectionThatNamesNoCardShowsTheInvitationAndHighlightsNoRow) {
    const QByteArray key = test::randomKey();
    // The key, the vault sealed with it and the remembered selection all have to be in place
    // before restartStore(), which makes the store read them. The remembered id is a random one
    // and so matches no card in the vault.
    model->folder().putKey(key);
    model->folder().writeVault({test::routeCard()}, key);
    model->folder().preferences()->setValue(QString::fromLatin1(kSelectedCaseKey),
                                            QString::fromStdString(UUID::random().text()));
    model->restartStore();
    show();
    ASSERT_EQ(store().records().size(), 1u);
    // The store keeps the unmatched id as its selection, so having a selection does not mean
    // having a card. Code that shows the selected card must look it up and cope with finding none.
    ASSERT_TRUE(store().selectedID().has_value());
    EXPECT_TRUE(screen->emptyState()->isVisible());
    EXPECT_EQ(screen->card(), nullptr);
    ASSERT_EQ(screen->cases()->rows().size(), 1u);
    EXPECT_FALSE(screen->cases()->highlighted(screen->cases()->rows().front()));

    // Pressing the row selects the card it names.
    QTest::mouseClick(screen->cases()->rows().front(), Qt::LeftButton);
    settle();
    EXPECT_EQ(store().selectedID(), store().records().front().id);
    EXPECT_FALSE(screen->emptyState()->isVisible());
    ASSERT_NE(screen->card(), nullptr);
    EXPECT_TRUE(screen->card()->isVisible());
    EXPECT_TRUE(screen->cases()->highlighted(screen->cases()->rows().front()));
}

// The card's tiles and what each asks of the window.
struct TileCase {
    const char* label;
    // A pointer to the accessor, not to a tile, because the card view does not exist yet when the
    // parameters are made.
    ActionIcon* (CaseCardView::*tile)() const;
    const char* title;
    const char* symbol;
    bool accent;
    const char* section;
};
void PrintTo(const TileCase& c, std::ostream* out) { *out << c.label; }

class CardTile : public CaseScreen, public ::testing::WithParamInterface<TileCase> {};

TEST_P(CardTile, LeadsWhereItSays) {
    const TileCase& c = GetParam();
    show();
    selectCard(test::routeCard());
    // The parentheses are needed: a call binds tighter than ->*, so without them the pointer
    // itself would be called.
    ActionIcon* tile = (screen->card()->*c.tile)();
    EXPECT_EQ(tile->title(), QString::fromUtf8(c.title));
    EXPECT_EQ(tile->systemImage(), QString::fromLatin1(c.symbol));
    EXPECT_EQ(tile->accent(), c.accent);
    ASSERT_TRUE(tile->isVisible());
    QTest::mouseClick(tile, Qt::LeftButton);
    settle();
    // The tile does not change the screen itself; it asks the model for a section, which the fake
    // records by name.
    EXPECT_EQ(model->section, QString::fromLatin1(c.section));
}

INSTANTIATE_TEST_SUITE_P(Cases, CardTile,
                         ::testing::Values(TileCase{"NewVersion", &CaseCardView::newVersionTile, "Новая версия",
                                                    "plus.square.on.square", true, "practice"},
                                           TileCase{"Materials", &CaseCardView::materialsTile, "Материалы",
                                                    "books.vertical", false, "library"},
                                           TileCase{"DICOM", &CaseCardView::dicomTile, "DICOM и МРТ",
                                                    "square.stack.3d.up", false, "imaging"},
                                           TileCase{"DirectionModel", &CaseCardView::directionTile,
                                                    "Модель направления", "square.stack.3d.up.fill", false,
                                                    "specialties"}),
                         [](const ::testing::TestParamInfo<TileCase>& info) { return std::string(info.param.label); });

TEST_F(CaseScreen, NewVersionAsksTheRootModelAndAStoreRefusalStaysOnTheScreenWithItsReason) {
    show();
    selectCard(
        PatientRehearsal::make("Иванов", "Левая", "S1", "L5–S1", "M51.1", "Грыжа", "Цель", "spine-decompression"));
    QTest::mouseClick(screen->card()->newVersionTile(), Qt::LeftButton);
    settle();
    // Exactly one request reached the model although the store turned it down. The section then
    // reads "patients", whereas the route card in CardTile leads to "practice", and the store's
    // reason appears in the status line.
    EXPECT_EQ(model->attemptsStarted, 1);
    EXPECT_EQ(model->section, QStringLiteral("patients"));
    EXPECT_TRUE(screen->statusLine()->text().startsWith(QStringLiteral("Сейчас исполняется только учебный маршрут")));
}

TEST_F(CaseScreen, TheCardsStudiesVersionsAndCabinetBlockFollowTheSelectedCard) {
    show();
    PatientRehearsal first = test::routeCard("Первый");
    PatientRehearsal second = test::routeCard("Второй");
    store().setRecords({first, second});
    store().select(first.id);
    settle();
    CaseCardView* card = screen->card();
    ASSERT_NE(card, nullptr);
    // These pointers are compared again after the selection changes. The card view, its studies
    // and its versions view must be the same objects with new contents, not new widgets.
    DICOMCaseStudies* studies = card->studies();
    RehearsalVersionsView* versions = screen->versions();
    EXPECT_EQ(card->cabinetBlock()->accessibleName(), QString::fromStdString(first.pseudonym()));

    QTest::mouseClick(screen->cases()->rows().back(), Qt::LeftButton);
    settle();
    store().setRecords(store().records());  // e.g. the simulator recorded a session
    settle();
    EXPECT_EQ(screen->card(), card);
    EXPECT_EQ(card->studies(), studies) << "a running restore must not be lost";
    EXPECT_EQ(screen->versions(), versions);
    EXPECT_EQ(card->nameLine()->text(), QStringLiteral("Второй"));
    EXPECT_EQ(card->cabinetBlock()->accessibleName(), QString::fromStdString(second.pseudonym()));
    // The cabinet block, unlike the views above, belongs to one card. After the switch there must
    // be a single one in the whole screen, so the first card's block may not linger beside the
    // second's.
    EXPECT_EQ(screen->findChildren<QWidget*>(QStringLiteral("cabinetBlock")).size(), 1);
}

TEST_F(CaseScreen, TheCabinetBlockIsMadeOncePerCardNotOnEveryChangeOfTheRecords) {
    show();
    selectCard(test::routeCard());
    QWidget* block = screen->card()->cabinetBlock();
    ASSERT_NE(block, nullptr);
    // The store changes three times in a row before the event loop runs once. The block must come
    // through all of it as the same widget, since the selected card is still the same.
    ASSERT_TRUE(store().start(QStringLiteral("модель")));  // each of these changes the records
    store().record(TrainingSession());
    store().setRecords(store().records());
    settle();
    EXPECT_EQ(screen->card()->cabinetBlock(), block);
    EXPECT_EQ(screen->findChildren<QWidget*>(QStringLiteral("cabinetBlock")).size(), 1);
}

// The screen with a route card of three versions made by the store, beside another card.
class CaseScreenVersions : public CaseScreen {
protected:
    void SetUp() override {
        CaseScreen::SetUp();
        show();
        // The route card is placed second, so front() is the other card and back() the one with
        // versions; the tests below find them by these positions.
        store().setRecords({test::routeCard("Другой Пациент"), test::routeCard()});
        cardID = store().records().back().id;
        // Selecting comes before starting, because start() adds its version to the selected card.
        // The third one started is the active version, into which record() writes.
        store().select(cardID);
        for (int made = 0; made < 3; ++made) ASSERT_TRUE(store().start(QStringLiteral("модель")));
        settle();
        // versionRow() turns a number into an index as 3 − number, so version 3 is row 0 and
        // version 1 is row 2. This holds for exactly three rows; a test that adds a version would
        // get the wrong row. A failure here keeps the test body from running.
        ASSERT_EQ(screen->versions()->rows().size(), 3u);
    }

    /// The screen's row of version `number` (the rows run 3, 2, 1).
    VersionRow* versionRow(int number) const { return screen->versions()->rows()[3 - number]; }
    void openVersion(int number) {
        QTest::mouseClick(versionRow(number), Qt::LeftButton);
        settle();
        ASSERT_NE(screen->versions()->panel(), nullptr);
        // The row is looked up again after the click and not kept from before, so the check does
        // not depend on the click leaving the row widgets in place.
        ASSERT_EQ(screen->versions()->selectedAttempt(), versionRow(number)->versionID());
    }
    /// Presses the case list's row of the card `id`.
    void pressCard(const UUID& id) {
        // Relies on the case list showing its rows in the order of the store's records: the index
        // found in one is used in the other. at() throws if the list has fewer rows than the store
        // has cards.
        const std::vector<GroundButton*> rows = screen->cases()->rows();
        const auto& records = store().records();
        for (size_t index = 0; index < records.size(); ++index)
            if (records[index].id == id) {
                QTest::mouseClick(rows.at(index), Qt::LeftButton);
                settle();
                return;
            }
        ADD_FAILURE() << "no row of the card";
    }

    UUID cardID;
};

TEST_F(CaseScreenVersions, PressingAnyCardEvenTheShownOneClosesTheOpenVersion) {
    const UUID otherID = store().records().front().id;
    struct Press {
        const char* label;
        UUID card;
    };
    for (const Press& press : {Press{"another card", otherID}, Press{"the same card", cardID}}) {
        SCOPED_TRACE(press.label);
        // Each round sets up its own start: the first ends with the other card shown, so the card
        // with versions has to be selected again before version 2 can be opened.
        pressCard(cardID);
        openVersion(2);
        pressCard(press.card);
        EXPECT_EQ(store().selectedID(), press.card);
        // Both the selection and the panel are checked, since a panel could be closed while its
        // version stayed selected.
        EXPECT_EQ(screen->versions()->selectedAttempt(), std::nullopt);
        EXPECT_EQ(screen->versions()->panel(), nullptr);
    }
}

TEST_F(CaseScreenVersions, ASessionRecordedIntoTheActiveVersionShowsOnItsRow) {
    openVersion(3);
    EXPECT_EQ(versionRow(3)->texts()[3], QStringLiteral("0/12 этапов · 0 записей · 0 событий/отклонений"));
    TrainingSession played;
    // The row's text follows from these values: stage 4 gives "4/12", three events give 3 records,
    // and the single event that was not accepted gives 1 deviation.
    played.stageIndex = 4;
    for (bool accepted : {false, true, true}) played.events.push_back(SessionEvent::make("access", "шаг", accepted));
    store().record(played);  // version 3 is the store's active one
    settle();
    EXPECT_EQ(versionRow(3)->texts()[3], QStringLiteral("4/12 этапов · 3 записей · 1 событий/отклонений"));
    // Version 2 must stay at zero, which shows that the session went into one version and not into
    // the card as a whole.
    EXPECT_EQ(versionRow(2)->texts()[3], QStringLiteral("0/12 этапов · 0 записей · 0 событий/отклонений"));
    EXPECT_EQ(screen->versions()->selectedAttempt(), versionRow(3)->versionID()) << "the panel stays open";
}

TEST(CaseScreenPreview, ACardMadeInTheFormLivesInMemoryOnlyWhileTheStatusSaysSaved) {
    // Built outside the fixture because it needs the preview flag. The model is declared before
    // the screen, so the screen, which refers to it, is destroyed first.
    test::FakeCaseScreenModel model(registry(), /*preview*/ true);
    ASSERT_EQ(model.patients().records().size(), 1u) << "the preview's synthetic card";
    PatientWorkspaceView screen(model);
    screen.resize(1350, 1000);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    NewCaseFormView& form = *screen.form();
    test::type(form.nameField(), QStringLiteral("Петров Пётр"));
    test::type(form.queryField(), QStringLiteral("M51.1"));
    test::settleWidgets();
    // Unlike pickResult(), this loop does not report a missing row. The check that the create tile
    // is enabled, a few lines down, fails in that case, since a typed but unpicked code leaves it
    // disabled.
    for (GroundButton* row : form.resultRows())
        if (row->objectName() == QLatin1String("M51.1")) QTest::mouseClick(row, Qt::LeftButton);
    test::type(form.goalField(), QStringLiteral("Декомпрессия корешка"));
    test::settleWidgets();
    ASSERT_TRUE(form.createTile()->isEnabled());
    QTest::mouseClick(form.createTile(), Qt::LeftButton);
    test::settleWidgets();

    ASSERT_EQ(model.patients().records().size(), 2u);
    const PatientRehearsal& made = model.patients().records().back();
    EXPECT_EQ(made.fullName, "Петров Пётр");
    EXPECT_EQ(model.patients().selectedID(), made.id);
    // The status has the same wording as after a real save, so it cannot tell whether anything was
    // written; the checks of the vault and the key store below do that.
    EXPECT_EQ(model.patients().status(), QStringLiteral("Карточка сохранена локально"));
    EXPECT_EQ(screen.statusLine()->text(), QStringLiteral("Карточка сохранена локально"));
    EXPECT_FALSE(std::filesystem::exists(model.folder().vault())) << "preview mode writes no vault";
    EXPECT_TRUE(model.folder().keys->items.empty()) << "nor a key";
    ASSERT_NE(screen.card(), nullptr);
    EXPECT_EQ(screen.card()->nameLine()->text(), QStringLiteral("Петров Пётр"));
}

}  // namespace
}  // namespace varnholt
