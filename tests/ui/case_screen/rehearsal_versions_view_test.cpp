// The rehearsal versions of a case card over a real case store: newest first with their
// verdicts and counters, one open panel at a time, the one debrief editor shared by every
// version, storing a debrief, and the de-identified draft read back from the assistant's
// stored queue.
#include <QCheckBox>
#include <QDate>
#include <QHoverEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string_view>

#include "assistant/corvasse_assistant.h"
#include "case_screen/case_screen_fixture.h"
#include "case_screen/debrief_block.h"
#include "case_screen/debrief_draft.h"
#include "case_screen/debrief_editor.h"
#include "case_screen/dicom_case_studies.h"
#include "case_screen/rehearsal_versions_view.h"
#include "case_screen/version_panel.h"
#include "case_screen/version_row.h"
#include "platform/utf8_text.h"
#include "russian_locale.h"
#include "theme/action_icon.h"
#include "theme/content_unavailable.h"
#include "typed_text.h"

namespace varnholt {
namespace {

using platform::utf8Text;

// Drives a RehearsalVersionsView with mouse clicks and key events, then checks both what its
// widgets show and what the store holds. The fixture puts two cards in the store, selects the
// first and connects recordsChanged to setPatient, so a test changes the store and reads the view
// without refreshing it. Versions are made through the store and found by number, which the
// helpers translate to the version id that rows and the panel carry. Two plain tests check
// versionDate and deidentifiedDraft without any view.
const QString kFullName = QStringLiteral("Иванов Иван Иванович");
const QString kModel = QStringLiteral("модель-А");

/// A session at `stage` whose journal has `entries` entries, the first `rejected` of them refused.
TrainingSession session(int64_t stage, int entries, int rejected, std::optional<Complication> event = std::nullopt) {
    TrainingSession made;
    made.stageIndex = stage;
    made.complication = event;
    // The refused entries come first: session(5, 7, 2) makes entries 0 and 1 refused and 2 to 6
    // accepted. With zero entries nothing is added.
    for (int entry = 0; entry < entries; ++entry)
        made.events.push_back(SessionEvent::make("access", "шаг", entry >= rejected));
    return made;
}

/// The versions view of the selected card, redrawn on every change of the store's
/// records, as the case screen does it.
class RehearsalVersions : public ::testing::Test {
protected:
    void SetUp() override {
        PatientRehearsal card = test::routeCard(kFullName.toStdString());
        cardID = card.id;
        other = test::routeCard("Петров Пётр Петрович");
        // The card under test must stay first, because card() reads the front record. `other` gets
        // no versions, so tests can use it as the empty card.
        store().setRecords({card, other});
        store().select(cardID);
        view = std::make_unique<RehearsalVersionsView>(model);
        // Passing the view as the context object makes Qt drop the connection when the view is
        // destroyed. If nothing is selected, the view keeps what it showed.
        QObject::connect(&store(), &PatientWorkspace::recordsChanged, view.get(), [this] {
            if (const PatientRehearsal* shown = store().selected()) view->setPatient(*shown);
        });
        // The selection was made before the connection existed, so the first card has to be handed
        // over by hand.
        view->setPatient(*store().selected());
        view->resize(900, 1600);
        view->show();
        // The tests read isVisible(), positions and focus, which need a window on the screen. A
        // fatal failure here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    PatientWorkspace& store() { return model.patients(); }
    // Fetched from the store at each call, so helpers see the versions as they are now and not as
    // they were in SetUp.
    const PatientRehearsal& card() { return store().records().front(); }

    /// Starts the next version of the card and records `played` into it.
    void addVersion(const TrainingSession& played = TrainingSession()) {
        // The assertion returns from this helper alone: if start fails, nothing is recorded and
        // the calling test goes on with the failure noted.
        ASSERT_TRUE(store().start(kModel));
        store().record(played);
    }
    void addVersions(int count) {
        for (int made = 0; made < count; ++made) addVersion();
    }

    /// The row of version `number`.
    VersionRow* row(int64_t number) {
        // Goes from the number to the stored version's id, then to the row carrying that id, so
        // the lookup does not depend on the order of the rows. A miss records a failure and
        // returns null.
        for (const RehearsalAttempt& version : card().attempts)
            if (version.number == number)
                for (VersionRow* shown : view->rows())
                    if (shown->versionID() == version.id) return shown;
        ADD_FAILURE() << "no row of version " << number;
        return nullptr;
    }
    const RehearsalAttempt& version(int64_t number) {
        for (const RehearsalAttempt& stored : card().attempts)
            if (stored.number == number) return stored;
        // A reference cannot stand for "not found", so a missing number throws, which ends the
        // test as failed.
        throw std::logic_error("no such version");
    }
    void open(int64_t number) {
        QTest::mouseClick(row(number), Qt::LeftButton);
        // Lets pending layout work run, so that positions read after the click are the new ones.
        QCoreApplication::processEvents();
    }
    // Empty when no panel is open. The panel's id is looked up among the first card's versions, so
    // a panel left over from another card counts as a failure and not as "closed".
    std::optional<int64_t> openNumber() {
        if (!view->panel()) return std::nullopt;
        for (const RehearsalAttempt& stored : card().attempts)
            if (stored.id == view->panel()->versionID()) return stored.number;
        ADD_FAILURE() << "the panel shows a version of no card";
        return std::nullopt;
    }

    // Called with no panel open as well, so the editor has to exist independently of the panels.
    DebriefEditor& editor() { return *view->debriefEditor(); }
    /// Types `text` into the editor, a line break as the Return key.
    void write(const QString& text) {
        QPlainTextEdit* field = editor().editor();
        field->setFocus();
        // Every piece after the first is preceded by Return: "\n" splits into two empty pieces and
        // gives one Return, while an empty text gives one empty piece and no Return.
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype line = 0; line < lines.size(); ++line) {
            if (line > 0) QTest::keyClick(field, Qt::Key_Return);
            test::type(field, lines[line]);
        }
    }
    void press(ActionIcon* tile) {
        QTest::mouseClick(tile, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    /// The assistant's queue as stored in its preferences file.
    std::vector<SurgeonFeedback> storedFeedback() {
        // Reads the file itself instead of asking the assistant, so the tests check the stored
        // form.
        QSettings preferences(QString::fromStdString((model.folder().root() / "assistant.ini").string()),
                              QSettings::IniFormat);
        // A missing key means that nothing was queued and is no error. A key whose value does not
        // decode fails the test and also gives an empty list.
        if (!preferences.contains(QLatin1String(kAssistantFeedbackKey))) return {};
        // Kept in a named variable because the string_view below points into its buffer.
        const QByteArray bytes = preferences.value(QLatin1String(kAssistantFeedbackKey)).toString().toUtf8();
        const auto queue = decodeStoredFeedback(std::string_view(bytes.constData(), size_t(bytes.size())));
        EXPECT_TRUE(queue) << "the stored queue does not read back";
        return queue.value_or(std::vector<SurgeonFeedback>{});
    }

    // Declared before the view, which refers to it: members are destroyed in reverse order, so the
    // view goes first.
    test::FakeCaseScreenModel model{std::nullopt};
    UUID cardID;
    PatientRehearsal other;
    std::unique_ptr<RehearsalVersionsView> view;
};

TEST_F(RehearsalVersions, ListsTheVersionsNewestFirstAndACardWithoutVersionsShowsTheEmptyState) {
    EXPECT_TRUE(view->rows().empty());
    EXPECT_TRUE(view->emptyState()->isVisible());
    EXPECT_EQ(view->emptyState()->title()->text(), QStringLiteral("Версий ещё нет"));
    EXPECT_EQ(view->emptyState()->description()->text(), QStringLiteral("Создайте первую учебную репетицию."));

    addVersions(3);
    QStringList titles;
    for (const VersionRow* shown : view->rows()) titles << shown->texts().front();
    EXPECT_EQ(titles, (QStringList{"Версия 3", "Версия 2", "Версия 1"}));
    EXPECT_FALSE(view->emptyState()->isVisible());
    // Rows get their places when the layout runs, so events are processed before y() is compared.
    QCoreApplication::processEvents();
    // Top to bottom on the screen as well.
    EXPECT_LT(row(3)->y(), row(2)->y());
    EXPECT_LT(row(2)->y(), row(1)->y());

    // Given straight to the view, while the store's selection stays on the first card.
    view->setPatient(other);
    EXPECT_TRUE(view->rows().empty());
    EXPECT_TRUE(view->emptyState()->isVisible());
}

TEST_F(RehearsalVersions, RowShowsTheVerdictTheCountersInPlainDigitsTheDayAndTheModel) {
    test::RussianLocale russian;  // a grouped count would read "1 200" here
    struct Case {
        const char* name;
        TrainingSession played;
        QString verdict;
        QString counters;
    };
    // The second case has a complication on a route at stage 12 of 12: the event decides the
    // verdict over the finished stages. Its last counter is still 0, because that counts refused
    // journal entries and not the complication.
    const Case cases[] = {
        {"stage 5, 7 entries, 2 refused", session(5, 7, 2), QStringLiteral("Репетиция не завершена"),
         QStringLiteral("5/12 этапов · 7 записей · 2 событий/отклонений")},
        {"critical event on a passed route", session(12, 3, 0, Complication::duralTear),
         QStringLiteral("Маршрут остановлен: требуется разбор события"),
         QStringLiteral("12/12 этапов · 3 записей · 0 событий/отклонений")},
        {"passed route", session(12, 0, 0), QStringLiteral("Учебные этапы отмечены; требуется разбор врача"),
         QStringLiteral("12/12 этапов · 0 записей · 0 событий/отклонений")},
        {"long journal", session(1, 1200, 1001), QStringLiteral("Репетиция не завершена"),
         QStringLiteral("1/12 этапов · 1200 записей · 1001 событий/отклонений")},
    };
    int64_t number = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        addVersion(each.played);
        // All cases go into one card, so the first becomes version 1 and the fourth version 4. The
        // number finds the right row although the newest is on top.
        const QStringList texts = row(++number)->texts();
        // Fixed positions are read next (2 verdict, 3 counters, 4 model), so a list of another
        // length has to stop the test here.
        ASSERT_EQ(texts.size(), 5);
        EXPECT_EQ(texts[2], each.verdict);
        EXPECT_EQ(texts[3], each.counters);
        EXPECT_EQ(texts[4], QStringLiteral("Модель: ") + kModel);
    }
}

TEST(VersionDate, IsTheRussianShortDateWhateverTheDefaultLocale) {
    // A default-constructed QLocale is a copy of the current default. It is put back at the end so
    // that later tests are not affected, and EXPECT_EQ does not return early past that.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The day and month differ, so a month-first format would give 03/05 and be noticed. Going
    // from local noon to seconds and back to local time stays on the same day.
    const QDateTime noon(QDate(2026, 3, 5), QTime(12, 0));  // local time, as the row shows it
    EXPECT_EQ(versionDate(Timestamp::fromUnixSeconds(double(noon.toSecsSinceEpoch()))), QStringLiteral("05.03.2026"));
    QLocale::setDefault(previous);
}

TEST_F(RehearsalVersions, OneVersionIsOpenAtATimeAndStaysOpenWithItsStudiesAcrossChanges) {
    addVersions(3);
    EXPECT_FALSE(view->panel());

    open(2);
    EXPECT_EQ(openNumber(), 2);
    EXPECT_TRUE(row(2)->isOpen());
    // The panel lies between its row and the next older one.
    EXPECT_GT(view->panel()->y(), row(2)->y());
    EXPECT_LT(view->panel()->y(), row(1)->y());

    open(3);
    EXPECT_EQ(openNumber(), 3);
    EXPECT_FALSE(row(2)->isOpen());
    EXPECT_TRUE(row(3)->isOpen());
    EXPECT_EQ(view->selectedAttempt(), version(3).id);

    // The addresses are kept to prove that the same widgets survive: rebuilding an equal-looking
    // panel would pass a check of the texts but lose the state inside it.
    const VersionPanel* panel = view->panel();
    const DICOMCaseStudies* studies = panel->studies();
    // A second click on the open row must leave it open; it does not work as a toggle.
    open(3);
    store().record(session(4, 1, 0));  // the simulator records into version 3
    EXPECT_EQ(view->panel(), panel);
    EXPECT_EQ(view->panel()->studies(), studies);
    EXPECT_EQ(row(3)->texts()[3], QStringLiteral("4/12 этапов · 1 записей · 0 событий/отклонений"));

    // Closing also forgets the choice, so selectedAttempt() becomes empty together with the panel.
    view->closePanel();
    EXPECT_FALSE(view->panel());
    EXPECT_FALSE(view->selectedAttempt());
    for (const VersionRow* shown : view->rows()) EXPECT_FALSE(shown->isOpen());
}

TEST_F(RehearsalVersions, EveryRowBrightensUnderThePointerAndTheOpenOneLiesOnMint) {
    addVersions(2);
    open(2);
    for (VersionRow* shown : {row(1), row(2)}) {
        SCOPED_TRACE(shown->text().toStdString());
        const QPointF inside(5, 5);
        const QPointF outside(-1, -1);
        // Hover is sent as hand-made events, so the test does not move the real pointer. The
        // arguments are the new position, its global position and the old position.
        QHoverEvent leave(QEvent::HoverLeave, outside, shown->mapToGlobal(outside), inside);
        QHoverEvent enter(QEvent::HoverEnter, inside, shown->mapToGlobal(inside), outside);
        QApplication::sendEvent(shown, &leave);  // wherever the screen's pointer is
        const QColor rest = shown->ground().rest;
        EXPECT_EQ(shown->groundNow(), rest);
        QApplication::sendEvent(shown, &enter);
        // Lightness is multiplied by opacity because a translucent ground can brighten through
        // alpha alone: white at 0.05 and at 0.10 has the same lightness of 1, but the products are
        // 0.05 and 0.10.
        EXPECT_GT(shown->groundNow().lightnessF() * shown->groundNow().alphaF(), rest.lightnessF() * rest.alphaF());
        QApplication::sendEvent(shown, &leave);
        EXPECT_EQ(shown->groundNow(), rest);
    }
    EXPECT_GT(row(2)->ground().rest.green(), row(2)->ground().rest.red()) << "mint";
    EXPECT_NE(row(1)->ground().rest, row(2)->ground().rest);
}

TEST_F(RehearsalVersions, AnOpenVersionOfAnotherCardOpensNothing) {
    addVersions(2);
    open(1);
    view->setPatient(other);
    EXPECT_FALSE(view->panel());
    // The editor outlives the panel it was in, so it must be hidden and not left floating over the
    // other card.
    EXPECT_FALSE(editor().isVisible());

    // The choice is the screen's, not the card's: back on the card, version 1 is open again.
    view->setPatient(card());
    EXPECT_EQ(openNumber(), 1);
}

TEST_F(RehearsalVersions, BothTilesAreActiveOnceTheEditorHoldsAnyCharacter) {
    addVersions(1);
    open(1);
    struct Case {
        const char* name;
        QString typed;
        bool active;
    };
    // The tiles follow the raw text, without trimming: spaces or a lone line break enable both,
    // although pressing them then stores or queues nothing.
    const Case cases[] = {
        {"empty", QString(), false},
        {"one letter", QStringLiteral("а"), true},
        {"spaces", QStringLiteral("   "), true},
        {"line break", QStringLiteral("\n"), true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        editor().editor()->clear();
        write(each.typed);
        EXPECT_EQ(editor().saveTile()->isEnabled(), each.active);
        EXPECT_EQ(editor().draftTile()->isEnabled(), each.active);
    }
}

TEST_F(RehearsalVersions, OneEditorServesEveryVersionAndSavingStoresTheDebriefInTheOpenOne) {
    addVersions(3);
    open(3);
    write(QStringLiteral("Доступ выбран верно"));
    editor().systemErrorToggle()->setChecked(true);

    // The text goes with the editor to the version opened next, and is stored there.
    open(2);
    EXPECT_TRUE(view->panel()->isAncestorOf(&editor()));
    EXPECT_TRUE(editor().isVisible());
    EXPECT_EQ(editor().comment(), QStringLiteral("Доступ выбран верно"));
    // Puts the focus on the tile that saving will disable. Qt moves the focus away from a widget
    // being disabled, which is the situation checked after the press.
    editor().saveTile()->setFocus();
    press(editor().saveTile());

    EXPECT_TRUE(editor().comment().isEmpty());
    // The emptied editor holds the focus: it does not wander off (and scroll the screen
    // with it) when the pressed tile goes dim.
    EXPECT_EQ(view->window()->focusWidget(), editor().editor());
    // Saving empties the text but leaves the tick, so it is cleared by hand before the second
    // debrief.
    EXPECT_TRUE(editor().systemError());
    EXPECT_FALSE(editor().saveTile()->isEnabled());
    ASSERT_EQ(version(2).reviews.size(), 1u);
    EXPECT_EQ(version(2).reviews[0].comment, "Доступ выбран верно");
    EXPECT_TRUE(version(2).reviews[0].systemErrorReported);
    // The text was typed while version 3 was open, yet nothing may land there: the version open at
    // the moment of saving receives it.
    EXPECT_TRUE(version(3).reviews.empty());

    editor().systemErrorToggle()->setChecked(false);
    write(QStringLiteral("Второй разбор"));
    press(editor().saveTile());
    // Asked for after the second save, so the list holds both blocks. The heading of each follows
    // the tick stored with it, not the toggle's present state.
    const std::vector<DebriefBlock*> debriefs = view->panel()->debriefs();
    ASSERT_EQ(debriefs.size(), 2u);  // oldest first
    EXPECT_EQ(debriefs[0]->heading(), QStringLiteral("Врач отметил ошибку системы"));
    EXPECT_EQ(debriefs[0]->comment(), QStringLiteral("Доступ выбран верно"));
    EXPECT_EQ(debriefs[1]->heading(), QStringLiteral("Разбор врача"));
    EXPECT_EQ(debriefs[1]->comment(), QStringLiteral("Второй разбор"));

    // The editor stays the screen's when its panel closes.
    view->closePanel();
    open(1);
    EXPECT_TRUE(view->panel()->isAncestorOf(&editor()));
    EXPECT_TRUE(view->panel()->debriefs().empty());
}

TEST_F(RehearsalVersions, SavingOnlySpacesStoresNothingAndEmptiesTheEditor) {
    addVersions(1);
    open(1);
    // Mixes spaces with a line break, so trimming has to cover both. Unlike the draft tile, saving
    // clears such text.
    write(QStringLiteral("  \n "));
    press(editor().saveTile());
    EXPECT_TRUE(version(1).reviews.empty());
    EXPECT_TRUE(editor().comment().isEmpty());
    EXPECT_TRUE(view->panel()->debriefs().empty());
}

TEST_F(RehearsalVersions, DraftQueuesTheCommentWithTheFullNameMaskedAndANameFreeContext) {
    addVersions(3);
    open(2);
    editor().systemErrorToggle()->setChecked(true);
    // Holds the full name in lower case and then the surname alone: the first is masked, the
    // second stays as typed.
    const QString typed = QStringLiteral("иванов иван иванович: корешок виден; Иванов жалоб не предъявляет");
    write(typed);
    press(editor().draftTile());

    const std::vector<SurgeonFeedback> queue = storedFeedback();
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(utf8Text(queue[0].comment), QStringLiteral("[пациент]: корешок виден; Иванов жалоб не предъявляет"));
    EXPECT_EQ(utf8Text(queue[0].context), QStringLiteral("Случай ") + utf8Text(card().pseudonym()) +
                                              QStringLiteral(", версия 2, L5–S1, Правая, S1. Требуется проверка "
                                                             "обезличивания и клинический разбор."));
    // A draft is not a debrief: text and tick stay in the editor, and the version gets no review.
    EXPECT_EQ(editor().comment(), typed);
    EXPECT_TRUE(editor().systemError());
    EXPECT_TRUE(version(2).reviews.empty());
    EXPECT_TRUE(view->panel()->debriefs().empty());

    // Spaces only: the assistant queues nothing, the editor keeps them.
    editor().editor()->clear();
    write(QStringLiteral("   "));
    press(editor().draftTile());
    // The one entry is still the first draft.
    EXPECT_EQ(storedFeedback().size(), 1u);
    EXPECT_EQ(editor().comment(), QStringLiteral("   "));
}

TEST(DebriefDraft, MasksOnlyTheWholeFullNameInAnyLetterCase) {
    struct Case {
        QString comment;
        QString fullName;
        QString draft;
    };
    // Covers two occurrences in one text, initials or a partial name left alone, a stored name in
    // lower case against a capitalised one, and a card without a name, where the comment must come
    // back unchanged.
    const Case cases[] = {
        {"ИВАНОВ ИВАН ИВАНОВИЧ и иванов иван иванович", kFullName, "[пациент] и [пациент]"},
        {"Иванов И. И. и Иван Иванович", kFullName, "Иванов И. И. и Иван Иванович"},
        {"Smith John: ok", "smith john", "[пациент]: ok"},
        {"без имени", QString(), "без имени"},
    };
    for (const Case& each : cases)
        EXPECT_EQ(deidentifiedDraft(each.comment, each.fullName), each.draft) << each.comment.toStdString();
}

}  // namespace
}  // namespace varnholt
