// The case store's work on the selected card: rehearsal versions with their route check
// and numbering, the journal of the active version, doctor reviews, cabinet links, the
// assistant's context line, the preview card of "--qa-patient" and what it notifies.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "cases/attempt_assessment.h"
#include "cases/case_store_fixture.h"
#include "simulator/complication.h"

namespace varnholt {
namespace {

using test::CaseStoreFolder;
using test::routeCard;

// The tests drive one PatientWorkspace through changes to its selected card and check each change
// twice where it matters, in memory and in the vault as read back from disk. Most begin with
// storeWith(), whose first save creates the key that later reads of the vault need. The keyring is
// switched to failing only after that, which makes the next save fail. The tests then tell two
// kinds of change apart: a new version and a cabinet link are taken back when their save fails,
// while a journal entry and a review stay in memory.
const QString kSaveFailed = QStringLiteral("Не удалось сохранить карточки в локальном хранилище.");
const QString kRouteRefused = QStringLiteral(
    "Сейчас исполняется только учебный маршрут M51.1, L5–S1, S1 справа. Для выбранного диагноза "
    "сохранена карточка; сценарий этого вмешательства ещё не реализован.");

/// A store over `folder` holding `card`, selected, saved once.
std::unique_ptr<PatientWorkspace> storeWith(CaseStoreFolder& folder, const PatientRehearsal& card) {
    auto store = folder.open();
    store->setRecords({card});
    // The card must be in the records before it is selected. Selecting makes no version active, so
    // a test that needs one has to call start() itself.
    store->select(card.id);
    // An expectation and not an assertion, because GoogleTest's fatal assertions work only in
    // functions returning void.
    EXPECT_TRUE(store->save());
    return store;
}

RehearsalAttempt versionNumbered(int64_t number) { return RehearsalAttempt::make(number, "model"); }

TEST(CaseVersions, TheNewVersionIsNumberedOneAboveTheHighest) {
    struct Case {
        std::vector<int64_t> numbers;
        int64_t next;
    };
    // The rows rule out simpler ways of numbering: {1, 2, 5} gives 6 and not 4, as counting would,
    // and {5, 1} gives 6 and not 2, as going by the last one would.
    const Case cases[] = {{{}, 1}, {{1, 2, 5}, 6}, {{3}, 4}, {{5, 1}, 6}};
    for (const Case& c : cases) {
        CaseStoreFolder folder;
        PatientRehearsal card = routeCard();
        for (int64_t number : c.numbers) card.attempts.push_back(versionNumbered(number));
        const auto store = storeWith(folder, card);

        ASSERT_TRUE(store->start(QStringLiteral("spine-model")));
        // Stops the test before active() is dereferenced, should no version have become active.
        ASSERT_NE(store->active(), nullptr);
        EXPECT_EQ(store->active()->number, c.next);
        EXPECT_EQ(store->active()->modelID, "spine-model");
        EXPECT_EQ(store->selected()->attempts.back().id, store->active()->id);
        EXPECT_EQ(store->status(), QStringLiteral("Создана версия %1 учебной репетиции").arg(c.next));
        // On disk as well.
        const auto stored = folder.readVault(folder.storedKey());
        // One version more than the card came with, so {1, 2, 5} leaves four on disk: start()
        // saves by itself.
        EXPECT_EQ(stored[0].attempts.size(), c.numbers.size() + 1);
    }
}

TEST(CaseVersions, ANewVersionListsTheCardsOwnStudiesAndCopiesItsLinks) {
    CaseStoreFolder folder;
    PatientRehearsal card = routeCard();
    const DICOMAttachment own = DICOMAttachment::make(card.id, "МРТ", 3, "1.2.3", "P1", std::nullopt);
    // Attached to a random patient ID, so it does not belong to this card although it sits in the
    // card's list.
    const DICOMAttachment foreign = DICOMAttachment::make(UUID::random(), "КТ", 1, "1.2.4", "P2", std::nullopt);
    // The foreign study comes first, so that taking the first entry instead of comparing owners
    // would be noticed.
    card.studies = std::vector{foreign, own};
    card.cabinetLinks = std::vector<CabinetLink>{{"account", CabinetKind::plans, "12"}};
    const auto store = storeWith(folder, card);
    ASSERT_TRUE(store->start(QStringLiteral("m")));
    EXPECT_EQ(store->active()->studyIDs, std::vector<UUID>{own.id});
    EXPECT_EQ(store->active()->cabinetLinks, card.cabinetLinks);

    CaseStoreFolder bare;
    const auto plain = storeWith(bare, routeCard());
    ASSERT_TRUE(plain->start(QStringLiteral("m")));
    EXPECT_EQ(plain->active()->studyIDs, std::vector<UUID>{});  // an empty list, not nothing
    // Links are copied as they are: a card that never had any gives its version none at all,
    // whereas the study list is always made.
    EXPECT_EQ(plain->active()->cabinetLinks, std::nullopt);
}

struct OffRoute {
    const char* name;
    // Alters one property of a card that is otherwise on the route, so a refusal can be traced to
    // that property.
    std::function<void(PatientRehearsal&)> change;
    bool accepted;
};

// Lets GoogleTest print the row's name in a failure instead of the raw bytes of the struct.
void PrintTo(const OffRoute& row, std::ostream* out) { *out << row.name; }

class CaseVersionRoute : public ::testing::TestWithParam<OffRoute> {};

TEST_P(CaseVersionRoute, OnlyTheBuiltRouteGetsAVersion) {
    CaseStoreFolder folder;
    PatientRehearsal card = routeCard();
    GetParam().change(card);
    // storeWith() also expects its save to succeed, so a card off the route may be kept; only a
    // version for it is refused.
    const auto store = storeWith(folder, card);
    const int adds = folder.keys->adds;

    EXPECT_EQ(store->start(QStringLiteral("m")), GetParam().accepted);
    if (GetParam().accepted) {
        EXPECT_EQ(store->selected()->attempts.size(), 1u);
        // Ends the accepted rows here; everything below describes a refusal.
        return;
    }
    EXPECT_EQ(store->status(), kRouteRefused);
    EXPECT_TRUE(store->selected()->attempts.empty());
    EXPECT_EQ(store->activeAttemptID(), std::nullopt);
    // Read from disk, to show that the refused version was not written and then removed from
    // memory only.
    EXPECT_TRUE(folder.readVault(folder.storedKey())[0].attempts.empty());
    EXPECT_EQ(folder.keys->adds, adds);
}

// The comparison is exact: a side in another form and a hyphen in place of the dash in the level
// are both refused. The goal only has to be there and not be empty, so three spaces pass while an
// empty text does not.
const OffRoute kRoutes[] = {
    {"OnRoute", [](PatientRehearsal&) {}, true},
    {"GoalOfSpacesCounts", [](PatientRehearsal& c) { c.operationGoal = "   "; }, true},
    {"SideInLowerCase", [](PatientRehearsal& c) { c.side = "справа"; }, false},
    {"LeftSide", [](PatientRehearsal& c) { c.side = "Левая"; }, false},
    {"OtherLevel", [](PatientRehearsal& c) { c.level = "L4–L5"; }, false},
    {"LevelWithHyphen", [](PatientRehearsal& c) { c.level = "L5-S1"; }, false},
    {"OtherRoot", [](PatientRehearsal& c) { c.root = "L5"; }, false},
    {"OtherDiagnosis", [](PatientRehearsal& c) { c.diagnosisCode = "M51.2"; }, false},
    {"NoDiagnosis", [](PatientRehearsal& c) { c.diagnosisCode.reset(); }, false},
    {"OtherDirection", [](PatientRehearsal& c) { c.directionID = "spine-fusion"; }, false},
    {"NoDirection", [](PatientRehearsal& c) { c.directionID.reset(); }, false},
    {"NoGoal", [](PatientRehearsal& c) { c.operationGoal.reset(); }, false},
    {"EmptyGoal", [](PatientRehearsal& c) { c.operationGoal = ""; }, false},
};

INSTANTIATE_TEST_SUITE_P(Table, CaseVersionRoute, ::testing::ValuesIn(kRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CaseVersions, NoVersionWithoutASelectedCardAndNoMessage) {
    CaseStoreFolder folder;
    const auto store = folder.open();
    const PatientRehearsal card = routeCard();
    store->setRecords({card});
    // Remembered before the attempts, because a missing card is refused without a message, unlike
    // a card off the route, which gets one.
    const QString status = store->status();
    EXPECT_FALSE(store->start(QStringLiteral("m")));  // nothing selected
    store->select(UUID::random());                    // a card that does not exist
    EXPECT_FALSE(store->start(QStringLiteral("m")));
    EXPECT_EQ(store->status(), status);
    EXPECT_TRUE(store->records()[0].attempts.empty());
}

TEST(CaseVersions, AVersionWhoseSaveFailsIsTakenBack) {
    CaseStoreFolder folder;
    PatientRehearsal card = routeCard();
    card.attempts.push_back(versionNumbered(1));
    const auto store = storeWith(folder, card);
    // Set only now, since storeWith() needs a working keyring for its first save.
    folder.keys->failing = true;
    EXPECT_FALSE(store->start(QStringLiteral("m")));
    EXPECT_EQ(store->status(), kSaveFailed);
    // Still the single version the card came with: the new one was added for the save and removed
    // again when it failed.
    EXPECT_EQ(store->selected()->attempts.size(), 1u);
    EXPECT_EQ(store->activeAttemptID(), std::nullopt);
}

TEST(CaseJournal, TheSessionGoesIntoTheActiveVersionUntilItIsReviewed) {
    CaseStoreFolder folder;
    const auto store = storeWith(folder, routeCard());
    TrainingSession session;
    // Makes the session differ from a fresh one; otherwise the comparisons below would pass even
    // if nothing had been recorded.
    session.inject(Complication::venousBleeding);

    store->record(session);  // no active version yet: nothing to record into
    EXPECT_TRUE(store->selected()->attempts.empty());

    ASSERT_TRUE(store->start(QStringLiteral("m")));
    // A copy, because record() changes the version that active() points to.
    const Timestamp made = store->active()->updatedAt;
    store->record(session);
    EXPECT_EQ(store->active()->session, session);
    // Not strictly later, since both times may fall on the same tick of the clock.
    EXPECT_GE(store->active()->updatedAt, made);
    // Copied out by value: the list returned by readVault() is gone at the end of this statement,
    // and a reference into it would dangle.
    const TrainingSession stored = folder.readVault(folder.storedKey())[0].attempts[0].session;
    EXPECT_EQ(stored.complication, Complication::venousBleeding);  // the vault keeps whole seconds only
    EXPECT_EQ(stored.events.size(), session.events.size());

    // The first review closes the version's journal. The session recorded next differs from the
    // stored one, so an overwrite would show.
    store->review(store->active()->id, QStringLiteral("Разбор"), false);
    TrainingSession later = session;
    later.finishForReview();
    store->record(later);
    EXPECT_EQ(store->active()->session, session);  // frozen
}

TEST(CaseJournal, ARecordWhoseSaveFailsStaysInMemory) {
    CaseStoreFolder folder;
    const auto store = storeWith(folder, routeCard());
    ASSERT_TRUE(store->start(QStringLiteral("m")));
    folder.keys->failing = true;
    TrainingSession session;
    session.finishForReview();
    // record() returns nothing, so the status is the only sign of the failed save. The journal
    // entry is kept, where a new version would have been taken back.
    store->record(session);
    EXPECT_EQ(store->active()->session, session);
    EXPECT_EQ(store->status(), kSaveFailed);
}

TEST(CaseReviews, ABlankCommentIsIgnoredAndAnyOtherIsKeptAsTyped) {
    CaseStoreFolder folder;
    PatientRehearsal card = routeCard();
    // Numbers 1 and 4 differ from the list positions plus one for the second version, and neither
    // version is active when the store opens.
    card.attempts = {versionNumbered(1), versionNumbered(4)};
    const UUID older = card.attempts[0].id;
    const auto store = storeWith(folder, card);

    // Holds a no-break space and an em space beside the ASCII ones, so blank has to mean blank by
    // Unicode and not only by ASCII.
    store->review(older, QStringLiteral(" \n\t\u00A0\u2003"), true);
    EXPECT_TRUE(store->selected()->attempts[0].reviews.empty());

    // Trimming serves only to judge whether the comment is blank; what is stored keeps its leading
    // spaces and the line break.
    store->review(older, QStringLiteral("  Перепроверить уровень \n"), true);  // not the active one: allowed
    ASSERT_EQ(store->selected()->attempts[0].reviews.size(), 1u);
    const AttemptReview& review = store->selected()->attempts[0].reviews[0];
    EXPECT_EQ(review.comment, "  Перепроверить уровень \n");
    EXPECT_TRUE(review.systemErrorReported);
    EXPECT_EQ(store->status(), QStringLiteral("Разбор врача сохранён в версии 1"));
    EXPECT_EQ(folder.readVault(folder.storedKey())[0].attempts[0].reviews.size(), 1u);

    const QString status = store->status();
    store->review(UUID::random(), QStringLiteral("Нет такой версии"), false);
    // An unknown version is passed over in silence, leaving the message of the last successful
    // review.
    EXPECT_EQ(store->status(), status);

    folder.keys->failing = true;
    // The ID comes from the test's own copy of the card, which shares its version IDs with the
    // card the store was given.
    store->review(card.attempts[1].id, QStringLiteral("Второй"), false);
    EXPECT_EQ(store->selected()->attempts[1].reviews.size(), 1u);  // kept in memory
    EXPECT_EQ(store->status(), kSaveFailed);
}

TEST(CaseCabinetLinks, AddingMovesToTheEndAndRemovingTheLastLeavesAnEmptyList) {
    CaseStoreFolder folder;
    const PatientRehearsal card = routeCard();
    const auto store = storeWith(folder, card);
    // The two links agree in account and number and differ only in kind, so the test also shows
    // that the kind is part of what makes a link the same.
    const CabinetLink chart{"account", CabinetKind::charts, "1"}, plan{"account", CabinetKind::plans, "1"};

    EXPECT_TRUE(store->setCabinetLink(chart, card.id, true));
    EXPECT_TRUE(store->setCabinetLink(plan, card.id, true));
    EXPECT_TRUE(store->setCabinetLink(chart, card.id, true));
    // Adding chart, plan and chart again gives plan, chart: the repeated link is moved and not
    // doubled.
    EXPECT_EQ(store->selected()->cabinetLinks, (std::vector{plan, chart}));
    EXPECT_EQ(folder.readVault(folder.storedKey())[0].cabinetLinks, (std::vector{plan, chart}));

    EXPECT_TRUE(store->setCabinetLink(plan, card.id, false));
    EXPECT_TRUE(store->setCabinetLink(chart, card.id, false));
    // An empty list, not the absent value that a card without links starts with.
    EXPECT_EQ(store->selected()->cabinetLinks, std::vector<CabinetLink>{});
}

TEST(CaseCabinetLinks, RefusedForAnotherCardAndTakenBackWhenTheSaveFails) {
    CaseStoreFolder folder;
    const PatientRehearsal card = routeCard(), other = routeCard("Другой Пациент");
    const auto store = storeWith(folder, card);
    // Replaces the whole list but keeps the first card selected, so the other card is present and
    // refused only because it is not the selected one.
    store->setRecords({card, other});
    const CabinetLink link{"account", CabinetKind::patients, "9"};

    EXPECT_FALSE(store->setCabinetLink(link, other.id, true));
    EXPECT_EQ(store->records()[1].cabinetLinks, std::nullopt);

    folder.keys->failing = true;
    EXPECT_FALSE(store->setCabinetLink(link, card.id, true));
    // Back to no list at all, exactly as before the attempt, and not to an empty list.
    EXPECT_EQ(store->selected()->cabinetLinks, std::nullopt);
    EXPECT_EQ(store->status(), kSaveFailed);
}

TEST(CaseContext, TheAssistantLineNamesNoPatient) {
    CaseStoreFolder folder;
    const auto store = folder.open();
    // Without a selected card there is a fixed sentence and no half-filled line.
    EXPECT_EQ(store->modelContext(), QStringLiteral("Учебная сессия без карточки пациента"));

    PatientRehearsal card = routeCard("Секретов Секрет");
    const auto full = storeWith(folder, card);
    const QString pseudonym = QString::fromStdString(card.pseudonym());
    // The line is compared in full, so an added field would fail the test as well. Version 0
    // stands for no active version.
    EXPECT_EQ(full->modelContext(), QStringLiteral("Псевдоним случая: ") + pseudonym +
                                        QStringLiteral("; МКБ-10 M51.1; цель Декомпрессия корешка S1 справа; "
                                                       "направление spine-decompression; уровень L5–S1; сторона "
                                                       "Правая; корешок S1; версия 0. ФИО исключено из контекста."));
    ASSERT_TRUE(full->start(QStringLiteral("m")));
    EXPECT_TRUE(full->modelContext().contains(QStringLiteral("; версия 1. ФИО")));
    EXPECT_FALSE(full->modelContext().contains(QStringLiteral("Секретов")));

    CaseStoreFolder other;
    // Leaves out diagnosis, direction and goal. The first two are replaced by wording that says
    // so, while the goal just leaves a gap before its semicolon. Neither the name nor the heading
    // may appear.
    PatientRehearsal bare = PatientRehearsal::make("Имя", "Левая", "L5", "L4–L5", std::nullopt, "Заголовок", "");
    const auto sparse = storeWith(other, bare);
    EXPECT_EQ(sparse->modelContext(), QStringLiteral("Псевдоним случая: ") + QString::fromStdString(bare.pseudonym()) +
                                          QStringLiteral("; МКБ-10 не задан; цель ; направление не выбрано; уровень "
                                                         "L4–L5; сторона Левая; корешок L5; версия 0. ФИО исключено "
                                                         "из контекста."));
}

TEST(CaseContext, TheAnonymousRecordFollowsTheActiveVersion) {
    CaseStoreFolder folder;
    const PatientRehearsal card = routeCard();
    const auto store = storeWith(folder, card);
    // A selected card is not enough; the anonymous record needs an active version too.
    EXPECT_EQ(store->anonymous(), std::nullopt);
    ASSERT_TRUE(store->start(QStringLiteral("m")));
    // Checked before the dereferences below, which are undefined on an empty optional.
    ASSERT_TRUE(store->anonymous());
    EXPECT_EQ(store->anonymous()->caseID, card.id);
    EXPECT_EQ(store->anonymous()->attemptID, store->active()->id);
    store->select(card.id);  // selecting again leaves no version active
    EXPECT_EQ(store->anonymous(), std::nullopt);
}

TEST(CasePreview, OneSyntheticCardInMemoryAndNothingWrittenAnywhere) {
    CaseStoreFolder folder;
    {
        // The true asks for the preview mode. The store lives in this inner block, so the checks
        // after it also cover anything written while it is destroyed.
        const auto store = folder.open(true);
        EXPECT_TRUE(store->qaMode());
        EXPECT_TRUE(store->vaultAvailable());
        EXPECT_EQ(store->status(), QStringLiteral("СИНТЕТИЧЕСКИЙ UI-ПРИМЕР. Карточка существует только в памяти; "
                                                  "файл и Keychain не используются."));
        ASSERT_EQ(store->records().size(), 1u);
        const PatientRehearsal& card = store->records()[0];
        EXPECT_EQ(card.fullName, "Учебный пациент · синтетический пример");
        EXPECT_EQ(store->selectedID(), card.id);
        ASSERT_EQ(card.attempts.size(), 3u);
        // The last of the three versions is active from the start, unlike after an ordinary
        // opening, where none is.
        EXPECT_EQ(store->activeAttemptID(), card.attempts[2].id);
        ASSERT_EQ(card.attempts[0].reviews.size(), 1u);
        EXPECT_TRUE(card.attempts[0].reviews[0].systemErrorReported);
        EXPECT_EQ(card.attempts[0].session.complication, Complication::obscuredView);
        EXPECT_TRUE(card.attempts[0].session.ended);
        // The second version shows a critical incident that no doctor has reviewed yet, so the
        // preview covers that state next to the reviewed one.
        EXPECT_TRUE(assessAttempt(card.attempts[1]).criticalIncident);
        EXPECT_TRUE(card.attempts[1].reviews.empty());
        EXPECT_EQ(card.attempts[2].session, TrainingSession{});
        for (const RehearsalAttempt& attempt : card.attempts)
            EXPECT_EQ(attempt.modelID, "TEST ONLY — модель не запущена");

        // Copied because the calls below change the store's cards, and the reference taken above
        // should not be relied on after that.
        const UUID cardID = card.id;
        store->record(TrainingSession{});
        ASSERT_TRUE(store->start(QStringLiteral("m")));  // the synthetic card is on the route
        // Three synthetic versions, so the next number is 3 + 1 = 4. The calls around this one go
        // through the usual operations that would save, and they report success although nothing
        // may reach the disk.
        EXPECT_EQ(store->active()->number, 4);
        store->review(store->active()->id, QStringLiteral("Разбор"), false);
        EXPECT_TRUE(store->setCabinetLink({"a", CabinetKind::charts, "1"}, cardID, true));
        store->select(cardID);
        EXPECT_TRUE(store->save());
    }
    EXPECT_EQ(folder.keys->reads + folder.keys->adds, 0);
    // Looks at the parent, so that even an empty folder left by the preview would be found.
    EXPECT_FALSE(std::filesystem::exists(folder.folder().parent_path()));
    EXPECT_FALSE(std::filesystem::exists(folder.root() / "preferences.ini"));
}

TEST(CaseObservation, RecordsAlwaysNotifyAndTheOtherFieldsOnlyOnChange) {
    CaseStoreFolder folder;
    const auto store = folder.open();
    // The spies are attached after opening, so signals sent while the store loads are not counted.
    QSignalSpy records(store.get(), &PatientWorkspace::recordsChanged);
    QSignalSpy selected(store.get(), &PatientWorkspace::selectedIDChanged);
    QSignalSpy active(store.get(), &PatientWorkspace::activeAttemptIDChanged);
    QSignalSpy status(store.get(), &PatientWorkspace::statusChanged);

    const UUID id = UUID::random();
    // The second pass sets the same values again. The card list is empty to begin with and still
    // notifies twice, while the other three notify only in the first pass, when their value really
    // changes.
    for (int twice = 0; twice < 2; ++twice) {
        store->setRecords({});
        store->setSelectedID(id);
        store->setActiveAttemptID(id);
        store->setStatus(QStringLiteral("Сообщение"));
    }
    EXPECT_EQ(records.count(), 2);
    for (const QSignalSpy* once : {&selected, &active, &status}) EXPECT_EQ(once->count(), 1);
}

}  // namespace
}  // namespace varnholt
