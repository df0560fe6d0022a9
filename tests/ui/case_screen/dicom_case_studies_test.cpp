// The studies panel of a case card and of one rehearsal version: which sealed studies it
// lists and in what order, the row's line, the progress and the disabled "Открыть" while
// any transfer of the store runs (only the starting panel offers "Отмена"), a change of
// card cancelling silently, every failure shown as one sentence and cleared by the next
// open, and a study reopened in the viewer with the same instances it was sealed with.
#include <QDateTime>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "case_screen/case_screen_fixture.h"
#include "case_screen/case_study_items.h"
#include "case_screen/case_study_row.h"
#include "case_screen/dicom_case_studies.h"
#include "spin_until.h"
#include "theme/corvasse_button.h"
#include "theme/symbol_label.h"
#include "workspace/test_series.h"

namespace varnholt {
namespace {

namespace fs = std::filesystem;
using test::spinUntil;

// Drives the studies panel through its real child widgets and compares what they show with plain
// strings. The free helpers read rows, labels and controls back from a panel. The listing tests
// use records that exist only in memory, while the transfer tests seal small studies written to
// disk into a real store and open them again. Transfers end asynchronously, so those tests press a
// button, spin the event loop until the store and the viewer are both idle, and only then judge
// the outcome. Panels are local to a test body, so they go before the fixture's model they refer
// to.
constexpr char kCaseEmpty[] = "Откройте DICOM и выберите «Прикрепить» после сверки данных.";
constexpr char kVersionEmpty[] = "На момент создания версии сохранённых ссылок не было.";

// ---- reading the panel ----

std::vector<CaseStudyRow*> rowsOf(const DICOMCaseStudies& panel) {
    // The search is recursive and follows the order in which children were added, so comparing
    // titles also checks the order on screen only while the panel adds its rows from top to
    // bottom.
    const QList<CaseStudyRow*> rows = panel.findChildren<CaseStudyRow*>();  // made in the order shown
    return {rows.begin(), rows.end()};
}

std::vector<std::string> titlesOf(const DICOMCaseStudies& panel) {
    std::vector<std::string> titles;
    for (const CaseStudyRow* row : rowsOf(panel)) titles.push_back(row->titleLabel()->text().toStdString());
    return titles;
}

// Null when the panel lists no such study. Callers that dereference the result at once rely on
// having sealed or listed that study first.
CaseStudyRow* rowOf(const DICOMCaseStudies& panel, const UUID& id) {
    for (CaseStudyRow* row : rowsOf(panel))
        if (row->attachment().id == id) return row;
    return nullptr;
}

QLabel* label(const DICOMCaseStudies& panel, const char* name) {
    return panel.findChild<QLabel*>(QString::fromLatin1(name));
}

// A missing label and a hidden one both read as an empty string, so expecting QString() means
// "nothing is shown". It asks isHidden() rather than isVisible() because the listing tests never
// show their panel, and every child of an unshown window counts as not visible.
QString shownText(const DICOMCaseStudies& panel, const char* name) {
    QLabel* found = label(panel, name);
    return found && !found->isHidden() ? found->text() : QString();
}

QString headerOf(const DICOMCaseStudies& panel) {
    return panel.findChild<SymbolLabel*>(QStringLiteral("studiesHeader"))->text();
}

/// How one row's trailing control looks, as one comparable line.
std::string controlOf(const CaseStudyRow& row) {
    // The pieces come in a fixed order and the first two keep their trailing blank. A row that is
    // restoring in its own panel, with "Открыть" hidden, therefore reads "progress cancel " and
    // the expected strings must carry that blank too.
    std::string text;
    if (!row.progressBar()->isHidden()) text += "progress ";
    if (!row.cancelButton()->isHidden()) text += "cancel ";
    if (!row.openButton()->isHidden()) text += row.openButton()->isEnabled() ? "open" : "open disabled";
    return text;
}

std::vector<std::string> controlsOf(const DICOMCaseStudies& panel) {
    std::vector<std::string> controls;
    for (const CaseStudyRow* row : rowsOf(panel)) controls.push_back(controlOf(*row));
    return controls;
}

// ---- listing (no archives needed) ----

DICOMAttachment study(const UUID& caseID, const std::string& title) {
    // Only the record is made and nothing is sealed, so such a study can be listed but has no
    // archive to restore. The caseID decides which card counts it as its own.
    return DICOMAttachment::make(caseID, title, 3, "1.2.3", "PID", std::nullopt);
}

TEST(CaseStudiesListing, ListsTheCardsOwnStudiesNewestFirstAndAVersionOnlyWhatItRecorded) {
    PatientRehearsal card = test::routeCard();
    const DICOMAttachment a = study(card.id, "A"), b = study(card.id, "B"), c = study(card.id, "C");
    const DICOMAttachment foreign = study(UUID::random(), "чужое");
    RehearsalAttempt version = RehearsalAttempt::make(1, "model");

    struct Case {
        const char* name;
        std::optional<std::vector<DICOMAttachment>> studies;
        // The inner level separates a version that carries no list at all from one that recorded
        // an empty list. Both are expected to show the same empty sentence, but they reach the
        // panel as different values.
        std::optional<std::optional<std::vector<UUID>>> version;  ///< outer nothing: the case panel
        std::vector<std::string> titles;
        const char* header;
        QString empty;
    };
    // The stored lists run from oldest to newest and the panel shows them reversed: A, X, B, C
    // becomes C, B, A, with X dropped because it carries another card's id. A version filters
    // further, so A, B, C with the ids of A and C recorded gives C, A.
    const Case cases[] = {
        {"case, stored A X B C",
         std::vector{a, foreign, b, c},
         std::nullopt,
         {"C", "B", "A"},
         "Исследования DICOM",
         {}},
        {"case without a list", std::nullopt, std::nullopt, {}, "Исследования DICOM", kCaseEmpty},
        {"case with only another card's study",
         std::vector{foreign},
         std::nullopt,
         {},
         "Исследования DICOM",
         kCaseEmpty},
        {"version of A and C",
         std::vector{a, b, c},
         std::optional{std::optional{std::vector{a.id, c.id}}},
         {"C", "A"},
         "Исследования этой версии",
         {}},
        {"version naming another card's study",
         std::vector{a, foreign},
         std::optional{std::optional{std::vector{foreign.id}}},
         {},
         "Исследования этой версии",
         kVersionEmpty},
        {"version without a list",
         std::vector{a, b},
         std::optional{std::optional<std::vector<UUID>>{}},
         {},
         "Исследования этой версии",
         kVersionEmpty},
        {"version with an empty list",
         std::vector{a},
         std::optional{std::optional{std::vector<UUID>{}}},
         {},
         "Исследования этой версии",
         kVersionEmpty},
    };
    // The cards of this table are never put into the model's store, so what a panel lists has to
    // come from the card and version handed to its constructor.
    test::FakeCaseScreenModel model(std::nullopt);
    for (const Case& c : cases) {
        card.studies = c.studies;
        std::optional<RehearsalAttempt> shownVersion;
        if (c.version) {
            // One version object serves the whole table; its list is overwritten before each use,
            // so nothing carries over from the previous case.
            version.studyIDs = *c.version;
            shownVersion = version;
        }
        DICOMCaseStudies panel(model, card, shownVersion);
        EXPECT_EQ(titlesOf(panel), c.titles) << c.name;
        EXPECT_EQ(headerOf(panel), QString::fromUtf8(c.header)) << c.name;
        EXPECT_EQ(shownText(panel, "studiesEmpty"), c.empty) << c.name;
        EXPECT_EQ(shownText(panel, "studiesError"), QString()) << c.name;
    }
}

TEST(CaseStudiesListing, RowLineGivesTheCountInPlainDigitsAndTheLocalRussianDateAndTime) {
    DICOMAttachment attachment = study(UUID::random(), "МРТ");
    // A count above 999 is needed to notice digit grouping: a localised number would put a
    // separator after the 1.
    attachment.count = 1234;
    attachment.createdAt = Timestamp::fromUnixSeconds(1'700'000'000);  // 2023-11-14 22:13:20 UTC
    // The expected text is converted with the time zone of the machine running the test, so the
    // check holds anywhere. In UTC the line ends with "14.11.2023 22:13".
    const QDateTime local = QDateTime::fromSecsSinceEpoch(1'700'000'000).toLocalTime();
    EXPECT_EQ(studyDetailLine(attachment),
              QStringLiteral("Файлов 1234 · добавлено ") + local.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
}

// ---- transfers over a real store with studies sealed at test time ----

class CaseStudiesTransfers : public testing::Test {
protected:
    // Both cards are saved and the first one selected before any study is sealed, because a
    // restore for a card that is not selected in the store is refused. The save is checked with
    // EXPECT since a fatal ASSERT cannot be used in a constructor.
    CaseStudiesTransfers() {
        PatientWorkspace& store = model_.patients();
        PatientRehearsal card = test::routeCard();
        PatientRehearsal other = test::routeCard("Петров Пётр");
        caseID_ = card.id;
        otherID_ = other.id;
        store.setRecords({card, other});
        store.select(caseID_);
        EXPECT_TRUE(store.save());
        fs::create_directories(sources());
    }

    PatientWorkspace& store() { return model_.patients(); }
    // Looks the card up afresh on each call, so a test sees the studies and versions the store has
    // added since. The result refers into the store's records: copy what must survive a later
    // change. An unknown id throws, which fails the test, as a reference cannot be null.
    const PatientRehearsal& card(const UUID& id) {
        for (const PatientRehearsal& record : store().records())
            if (record.id == id) return record;
        throw std::runtime_error("no such card");
    }
    fs::path sources() { return model_.folder().root() / "sources"; }

    /// Writes a study of `files` frames, seals it into the first card and returns its
    /// attachment.
    DICOMAttachment seal(const std::string& title, int files = 2) {
        test::TestSeries written;
        // The counter gives each sealed study of a test its own Study Instance UID and, through
        // the suffix, its own series UID: the first ends in ".3.1" with the series ".3.1.1".
        written.studyUID = "1.2.826.0.1.3680043.10.3." + std::to_string(++sealed_);
        written.seriesUID = written.studyUID + ".1";
        written.files = files;
        const fs::path folder = sources() / title;
        fs::create_directories(folder);
        const std::vector<DICOMSeries> series = test::writeTestStudy(folder, {written});
        std::vector<DICOMDocument> documents;
        for (const DICOMDocumentRef& document : series.at(0).documents) documents.push_back(*document);
        const DICOMAttachment attachment =
            DICOMAttachment::make(caseID_, title, files, written.studyUID, "", written.seriesUID);
        // A null exception pointer means success, so `ended`, not `error`, tells that the attach
        // is over. Waiting here lets tests treat sealing as one step, although the event loop runs
        // and the store's signals reach open panels meanwhile.
        bool ended = false;
        std::exception_ptr error;
        store().attachDICOM(attachment, documents, platform::TaskHandle::make(), [&](std::exception_ptr e) {
            ended = true;
            error = e;
        });
        EXPECT_TRUE(spinUntil([&] { return ended; }));
        EXPECT_FALSE(error) << title;
        // Remembers the SOP Instance UIDs (0008,0018) under the attachment's id, so that a later
        // test can compare what the viewer shows with what was sealed. A set is used because the
        // order of files does not matter there.
        for (const DICOMDocument& document : documents)
            sopUIDs_[attachment.id.text()].insert(std::string(document.tags.at("00080018")));
        return attachment;
    }

    /// The first card's panel, of the version `version` when given.
    std::unique_ptr<DICOMCaseStudies> panel(std::optional<RehearsalAttempt> version = std::nullopt) {
        auto made = std::make_unique<DICOMCaseStudies>(model_, card(caseID_), std::move(version));
        made->resize(700, 400);
        made->show();
        return made;
    }

    /// Starts "Открыть" of `attachment` in `shown` and returns at once.
    static void pressOpen(const DICOMCaseStudies& shown, const UUID& attachment) {
        // A failed ASSERT leaves only this helper, not the test that called it; the failure is
        // still recorded.
        CaseStudyRow* row = rowOf(shown, attachment);
        ASSERT_TRUE(row);
        ASSERT_TRUE(row->openButton()->isEnabled());
        row->openButton()->click();
    }

    bool transferEnded() {
        // Both conditions are needed: the store finishes its transfer before the viewer has
        // imported the study, and "Открыть" stays disabled during that second stage.
        return spinUntil([this] { return !store().transferID() && !model_.viewer().busy(); });
    }

    test::FakeCaseScreenModel model_{std::nullopt};
    UUID caseID_;
    UUID otherID_;
    std::map<std::string, std::set<std::string>> sopUIDs_;
    int sealed_ = 0;
};

TEST_F(CaseStudiesTransfers, AVersionMadeBeforeAStudyListsNothingAfterItWhileTheCasePanelFollows) {
    ASSERT_TRUE(store().start(QStringLiteral("model")));
    // A copy, as the store's records change when studies are sealed and another version is started
    // below.
    const RehearsalAttempt early = card(caseID_).attempts.back();
    auto casePanel = panel();
    auto versionPanel = panel(early);
    EXPECT_EQ(shownText(*casePanel, "studiesEmpty"), QString::fromUtf8(kCaseEmpty));

    seal("Первое");
    seal("Второе");
    EXPECT_EQ(titlesOf(*casePanel), (std::vector<std::string>{"Второе", "Первое"}));
    EXPECT_EQ(titlesOf(*versionPanel), std::vector<std::string>{});
    EXPECT_EQ(shownText(*versionPanel, "studiesEmpty"), QString::fromUtf8(kVersionEmpty));

    ASSERT_TRUE(store().start(QStringLiteral("model")));  // a later version records both
    auto laterPanel = panel(card(caseID_).attempts.back());
    EXPECT_EQ(titlesOf(*laterPanel), (std::vector<std::string>{"Второе", "Первое"}));
}

TEST_F(CaseStudiesTransfers, ARestoreOfTheVersionPanelShowsItsProgressInBothPanelsButCancelOnlyInItsOwn) {
    const DICOMAttachment first = seal("Первое");
    seal("Второе");
    ASSERT_TRUE(store().start(QStringLiteral("model")));
    auto casePanel = panel();
    auto versionPanel = panel(card(caseID_).attempts.back());
    ASSERT_EQ(titlesOf(*versionPanel), (std::vector<std::string>{"Второе", "Первое"}));
    EXPECT_EQ(controlsOf(*casePanel), (std::vector<std::string>{"open", "open"}));

    pressOpen(*versionPanel, first.id);
    ASSERT_EQ(store().transferID(), first.id);
    // Rows run newest first, so the first entry is "Второе", merely disabled, and the second is
    // the study being restored.
    EXPECT_EQ(controlsOf(*versionPanel), (std::vector<std::string>{"open disabled", "progress cancel "}));
    EXPECT_EQ(controlsOf(*casePanel), (std::vector<std::string>{"open disabled", "progress "}));
    // A study this small may be restored before a fraction above zero is ever seen, so the wait
    // also accepts the end of the transfer, and the progress values are compared only if it is
    // still running.
    ASSERT_TRUE(spinUntil([&] { return store().transferFraction() > 0 || !store().transferID(); }));
    if (store().transferID()) {
        EXPECT_EQ(rowOf(*casePanel, first.id)->progressBar()->value(),
                  rowOf(*versionPanel, first.id)->progressBar()->value());
        EXPECT_GT(rowOf(*casePanel, first.id)->progressBar()->value(), 0);
    }

    // Until the viewer has imported the study, nothing opens either.
    ASSERT_TRUE(spinUntil([&] { return !store().transferID(); }));
    // The import may already be over when the wait returns, so this stage is checked only if it is
    // caught.
    if (model_.viewer().busy()) {
        EXPECT_EQ(controlsOf(*casePanel), (std::vector<std::string>{"open disabled", "open disabled"}));
    }
    ASSERT_TRUE(transferEnded());
    EXPECT_EQ(controlsOf(*casePanel), (std::vector<std::string>{"open", "open"}));
    EXPECT_EQ(controlsOf(*versionPanel), (std::vector<std::string>{"open", "open"}));
}

TEST_F(CaseStudiesTransfers, ATransferOfAStudyNoRowListsDisablesEveryOpenAndShowsNoProgress) {
    seal("Первое");
    auto casePanel = panel();
    std::vector<std::vector<std::string>> whileSealing;
    // `seal` returns only after the transfer has ended, so the state in between has to be recorded
    // from the signal. Qt calls slots in the order they were connected, so anything the panel
    // connected to this signal while being built has run before this reads the rows. The change
    // back to no transfer is skipped, hence exactly one record.
    QObject::connect(&store(), &PatientWorkspace::transferIDChanged, casePanel.get(), [&] {
        if (store().transferID()) whileSealing.push_back(controlsOf(*casePanel));
    });
    seal("Второе");
    ASSERT_EQ(whileSealing.size(), 1u);
    // One entry only: the study being sealed has no row until its attach succeeds.
    EXPECT_EQ(whileSealing[0], std::vector<std::string>{"open disabled"});
    EXPECT_EQ(controlsOf(*casePanel), (std::vector<std::string>{"open", "open"}));  // the new study listed
}

TEST_F(CaseStudiesTransfers, CancelAndAnotherCardEndTheRestoreWithoutAWord) {
    const DICOMAttachment sealedStudy = seal("Первое");
    struct Case {
        const char* name;
        std::function<void(DICOMCaseStudies&)> stop;
    };
    const Case cases[] = {
        {"Отмена", [&](DICOMCaseStudies& shown) { rowOf(shown, sealedStudy.id)->cancelButton()->click(); }},
        {"another card", [&](DICOMCaseStudies& shown) { shown.setPatient(card(otherID_), std::nullopt); }},
    };
    for (const Case& c : cases) {
        auto shown = panel();
        pressOpen(*shown, sealedStudy.id);
        // The stop follows the press without a turn of the event loop in between, so it comes
        // before the panel can handle any queued result of the restore.
        c.stop(*shown);
        ASSERT_TRUE(transferEnded()) << c.name;
        test::settle();
        // These checks are about things that must not happen, so they are made only after the
        // transfer has ended and pending work has had a chance to run.
        EXPECT_EQ(model_.section, QStringLiteral("patients")) << c.name;
        EXPECT_TRUE(model_.viewer().series().empty()) << c.name;
        EXPECT_EQ(shownText(*shown, "studiesError"), QString()) << c.name;
        for (const std::string& control : controlsOf(*shown)) EXPECT_EQ(control, "open") << c.name;
    }
}

TEST_F(CaseStudiesTransfers, EveryFailureShowsTheOneSentenceUntilTheNextOpenOrAnotherCard) {
    const DICOMAttachment sealedStudy = seal("Первое");
    const fs::path archive = model_.folder().folder() / kStudiesFolderName / sealedStudy.id.text();
    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::function<void()> mend;
    };
    // Flipping the same bit again undoes the damage.
    const auto flipByte = [&] {
        // Opening for both reading and writing keeps the file's contents and length; writing alone
        // would truncate it.
        std::fstream file(archive / "1.aes", std::ios::in | std::ios::out | std::ios::binary);
        file.seekg(40);
        const char byte = static_cast<char>(file.get());
        // Reading moved the position to 41, so it has to go back to 40 to overwrite the same byte.
        // The stream also requires a seek between a read and a write. With the XOR, 0x5A becomes
        // 0x5B, and a second call makes it 0x5A again.
        file.seekp(40);
        file.put(static_cast<char>(byte ^ 0x01));
    };
    // Each mend has to restore a working state, because the next case starts from it. The stored
    // key is captured while the table is built, before any spoil empties the keyring.
    const Case cases[] = {
        {"one byte of a sealed file flipped", flipByte, flipByte},
        {"the vault key gone from the keyring", [&] { model_.folder().keys->items.clear(); },
         [key = model_.folder().storedKey(), this] { model_.folder().putKey(key); }},
        {"another card selected in the store", [&] { store().select(otherID_); }, [&] { store().select(caseID_); }},
    };
    for (const Case& c : cases) {
        auto shown = panel();
        c.spoil();
        pressOpen(*shown, sealedStudy.id);
        ASSERT_TRUE(transferEnded()) << c.name;
        // Waited for separately, since a restore refused at once never starts a transfer and the
        // sentence may arrive after the store is idle.
        ASSERT_TRUE(spinUntil([&] { return !shownText(*shown, "studiesError").isEmpty(); })) << c.name;
        EXPECT_EQ(shownText(*shown, "studiesError"), QString::fromUtf8(kRestoreFailedMessage)) << c.name;
        EXPECT_EQ(controlsOf(*shown), std::vector<std::string>{"open"}) << c.name;
        EXPECT_EQ(model_.section, QStringLiteral("patients")) << c.name;

        shown->setPatient(card(caseID_), std::nullopt);  // the same card keeps it
        EXPECT_EQ(shownText(*shown, "studiesError"), QString::fromUtf8(kRestoreFailedMessage)) << c.name;

        c.mend();
        // After the mend this restore could succeed, so the panel is moved to another card
        // straight away. That cancels it and leaves the section at "patients", which the next case
        // expects.
        pressOpen(*shown, sealedStudy.id);
        EXPECT_EQ(shownText(*shown, "studiesError"), QString()) << c.name;  // cleared before it starts
        shown->setPatient(card(otherID_), std::nullopt);
        ASSERT_TRUE(transferEnded()) << c.name;
        test::settle();
        EXPECT_EQ(shownText(*shown, "studiesError"), QString()) << c.name;
    }
    EXPECT_EQ(card(caseID_).studies->size(), 1u);  // a failed restore changes no card
}

TEST(CaseStudiesFailure, AnotherCardClearsTheFailureText) {
    test::FakeCaseScreenModel model(std::nullopt);
    PatientRehearsal card = test::routeCard();
    card.studies = std::vector{study(card.id, "МРТ")};
    model.patients().setRecords({card});  // not selected: the restore is refused at once
    DICOMCaseStudies shown(model, card, std::nullopt);
    // No event loop runs between the click and the check, so the refusal has to be shown within
    // the click itself.
    rowOf(shown, card.studies->front().id)->openButton()->click();
    ASSERT_EQ(shownText(shown, "studiesError"), QString::fromUtf8(kRestoreFailedMessage));
    shown.setPatient(test::routeCard("Петров Пётр"), std::nullopt);
    EXPECT_EQ(shownText(shown, "studiesError"), QString());
    EXPECT_EQ(shownText(shown, "studiesEmpty"), QString::fromUtf8(kCaseEmpty));
}

TEST_F(CaseStudiesTransfers, AnOpenedStudyShowsTheSealedInstancesInTheViewerEvenWhenThePanelIsGone) {
    for (const bool panelStays : {true, false}) {
        const DICOMAttachment sealedStudy = seal(panelStays ? "Первое" : "Второе", 3);
        // The first pass leaves the section at "imaging"; without this reset the wait below would
        // be satisfied before the second study had opened.
        model_.section = QStringLiteral("patients");
        auto shown = panel();
        pressOpen(*shown, sealedStudy.id);
        // Destroying the panel, unlike giving it another card, must not cancel the restore: the
        // study still has to reach the viewer.
        if (!panelStays) shown.reset();
        ASSERT_TRUE(spinUntil([&] { return model_.section == QStringLiteral("imaging"); })) << panelStays;
        ASSERT_TRUE(transferEnded()) << panelStays;
        test::settle();

        // Collected over every series in the viewer, so in the second pass equality also shows
        // that the first study has been replaced, not added to.
        std::set<std::string> shownUIDs;
        for (const DICOMSeries& series : model_.viewer().series())
            for (const DICOMDocumentRef& document : series.documents) shownUIDs.insert(std::string(document->tags.at("00080018")));
        EXPECT_EQ(shownUIDs, sopUIDs_.at(sealedStudy.id.text())) << panelStays;
        ASSERT_TRUE(model_.viewer().activeSeries()) << panelStays;
        // Tag (0020,000e) is the Series Instance UID: the active series has to be the one the
        // attachment names as preferred.
        EXPECT_EQ(model_.viewer().activeSeries()->documents.front()->tags.at("0020000e"),
                  *sealedStudy.preferredSeriesUID)
            << panelStays;
        if (shown) {
            EXPECT_EQ(shownText(*shown, "studiesError"), QString());
            EXPECT_EQ(controlsOf(*shown), std::vector<std::string>{"open"});
        }
    }
}

}  // namespace
}  // namespace varnholt
