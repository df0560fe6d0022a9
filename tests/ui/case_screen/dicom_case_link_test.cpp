// The link sheet on a real case store: the name check, what enables the confirmation and
// the attach button, the sheet kept open while it saves, cancelling, the empty state, and
// a study sealed into a card.
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>

#include "case_screen/link_identity_box.h"
#include "cases/patient_workspace.h"
#include "cases/study_transfers.h"
#include "file_bytes.h"
#include "link_sheet_fixture.h"
#include "theme/line_limited_label.h"

namespace varnholt {
namespace {

using test::LinkSheetFixture;
using test::TestSeries;

// One row of the name check: a study name in DICOM form, its parts joined by a caret, against a
// card name as typed with spaces. `warns` says whether choosing that card must bring up the
// notice.
struct NameCase {
    const char* study;  ///< Patient Name as stored
    const char* card;   ///< the card's full name
    bool warns;
};

TEST_F(LinkSheetFixture, WarnsWhenTheNamesDifferBeyondLetterCaseWithoutBlockingTheAttach) {
    // The rows pin how little is forgiven: a caret counts as a space and letter case is ignored,
    // so "IVANOV^PETR" matches "ivanov petr". Swapped parts, a trailing space, a doubled space and
    // Ё against Е each count as a difference and warn.
    const std::vector<NameCase> cases{
        {"IVANOV^PETR", "ivanov petr", false}, {"IVANOV^PETR", "petr ivanov", true},
        {"IVANOV^PETR", "ivanov petr ", true}, {"ИВАНОВ^ПЁТР", "иванов пётр", false},
        {"ИВАНОВ^ПЁТР", "Иванов Петр", true},  {"ИВАНОВ^ПЕТР", "Иванов Пётр", true},
        {"IVANOV^PETR", "ivanov  petr", true},
    };
    for (const NameCase& entry : cases) {
        SCOPED_TRACE(std::string(entry.study) + " / " + entry.card);
        // Cards pile up in the one store from row to row, so the card is chosen by the id that
        // `addCard` returned and not by its place in the list.
        openPatient(entry.study);
        const UUID card = addCard(entry.card);
        showSheet();
        EXPECT_FALSE(noticeShown()) << "no warning before a card is chosen";
        choose(card);
        EXPECT_EQ(noticeShown(), entry.warns);
        if (entry.warns) {
            EXPECT_EQ(sheet->notice()->text(),
                      QStringLiteral("ФИО различаются. Сверьте ID пациента, дату рождения и источник исследования."));
        }
        // The notice only informs: in the warning rows too, ticking the confirmation must be
        // enough to enable the attach button.
        confirm();
        EXPECT_TRUE(sheet->attachButton()->isEnabled());
        // The next row opens another study and adds a card, so this sheet goes first and the next
        // one is built from the new state.
        sheet.reset();
    }
}

// One way to disturb a form that is already complete. `change` receives the fixture, so a row can
// reach both the sheet and the model behind it; `toggle` and `attach` are the enabled states
// expected afterwards.
struct EnablingCase {
    const char* name;
    std::function<void(LinkSheetFixture&)> change;
    bool toggle;
    bool attach;
};

TEST_F(LinkSheetFixture, EnablesTheToggleAndTheAttachButtonOnlyWhenEverythingHolds) {
    openPatient("Petrov^Ivan");
    const UUID card = addCard("Petrov Ivan");
    // The two controls have different conditions. The toggle needs only a chosen card, so it stays
    // enabled when unticked or while the viewer is busy; the attach button needs the card, the
    // tick and an idle viewer together.
    const std::vector<EnablingCase> cases{
        {"everything in order", [](LinkSheetFixture&) {}, true, true},
        {"no card chosen", [](LinkSheetFixture& f) { f.choose(std::nullopt); }, false, false},
        {"not confirmed", [](LinkSheetFixture& f) { f.sheet->confirmation()->setChecked(false); }, true, false},
        {"the viewer imports", [](LinkSheetFixture& f) { DICOMWorkspaceTestSeam::setBusy(f.model.viewer(), true); },
         true, false},
    };
    for (const EnablingCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        // The busy row leaves its flag set on the shared viewer. Clearing it before each sheet
        // keeps the rows independent of their order.
        DICOMWorkspaceTestSeam::setBusy(model.viewer(), false);
        showSheet();
        choose(card);
        confirm();
        entry.change(*this);
        EXPECT_EQ(sheet->confirmation()->isEnabled(), entry.toggle);
        EXPECT_EQ(sheet->attachButton()->isEnabled(), entry.attach);
        sheet.reset();
    }
    // The loop clears the flag only at the start of a pass, so what the last row set has to be
    // undone here.
    DICOMWorkspaceTestSeam::setBusy(model.viewer(), false);
}

TEST_F(LinkSheetFixture, AnUnavailableVaultShowsTheStoresStatusAndKeepsTheAttachOff) {
    openPatient("Petrov^Ivan");
    // A vault sealed under another key than the keyring's does not open.
    model.folder().putKey(test::randomKey());
    model.folder().writeVault({test::routeCard()}, test::randomKey());
    // Restarting makes the store meet the mismatched vault. It destroys the previous store object,
    // so the `store` reference may be taken only after this call, and the sheet is made later
    // still.
    model.restartStore();
    PatientWorkspace& store = model.patients();
    ASSERT_FALSE(store.vaultAvailable());
    // A card is put in directly because the vault gives none. Without it the sheet would show its
    // empty state, and a disabled attach button would say nothing about the vault.
    store.setRecords({test::routeCard("Petrov Ivan")});
    showSheet();
    // Index 0 is the prompt to choose a card, so index 1 is the only card. With card and tick both
    // in place, the closed vault is what is left to keep the button off.
    sheet->picker()->setCurrentIndex(1);
    sheet->confirmation()->setChecked(true);
    EXPECT_FALSE(sheet->attachButton()->isEnabled());
    auto* status = sheet->findChild<QLabel*>(QStringLiteral("vaultStatus"));
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->text(), store.status());
    EXPECT_FALSE(store.status().isEmpty());
}

// Drives the attach into two different failures by choosing when the keyring starts to fail, then
// checks that the form, the card list and the vault file are the same as before the click.
TEST_F(LinkSheetFixture, AFailedAttachShowsItsTextAndLeavesTheCardsTheVaultAndTheFormAsTheyWere) {
    struct Case {
        const char* name;
        bool keyringFailsBeforeTheSeal;  ///< else once the seal has its key, so only the card's save fails
        QString shown;
    };
    const Case cases[] = {
        {"the keyring refuses the archive's key", true, QString::fromUtf8(kAttachFailedMessage)},
        {"the card's save fails", false, QString::fromUtf8(kAttachSaveFailedMessage)},
    };
    openPatient("Petrov^Ivan");
    addCard("Другая карточка");
    const UUID card = addCard("Petrov Ivan");
    // Reads the ids afresh on each call and in store order, so comparing two results catches a
    // card that was added, lost or moved.
    const auto cardIDs = [&] {
        std::vector<std::string> ids;
        for (const PatientRehearsal& record : model.patients().records()) ids.push_back(record.id.text());
        return ids;
    };
    const std::vector<std::string> cards = cardIDs();
    // Taken after both cards are saved. Comparing raw bytes also catches a rewrite of the file
    // that would still decode to the same cards.
    const std::string vault = readBytes(model.folder().vault());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row ends with the keyring failing; it has to work again before the next
        // attempt is set up.
        model.folder().keys->failing = false;
        showSheet();
        choose(card);
        confirm();
        if (c.keyringFailsBeforeTheSeal) model.folder().keys->failing = true;
        sheet->attachButton()->click();
        // A running transfer right after the click shows that the seal has passed its key request.
        // Failing the keyring only now lets the archive be sealed and moves the error to saving
        // the card. This relies on the click returning before the transfer has ended.
        if (!c.keyringFailsBeforeTheSeal) {
            ASSERT_TRUE(model.patients().transferID().has_value()) << "the seal runs";
            model.folder().keys->failing = true;
        }
        ASSERT_TRUE(test::spinUntil([&] { return !sheet->saving(); }));
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(errorShown(), c.shown);
        EXPECT_EQ(sheet->picker()->currentData().toString(), QString::fromStdString(card.text()));
        EXPECT_TRUE(sheet->confirmation()->isChecked());
        EXPECT_EQ(cardIDs(), cards);
        for (const PatientRehearsal& record : model.patients().records())
            EXPECT_FALSE(record.studies.has_value()) << record.fullName;
        EXPECT_EQ(readBytes(model.folder().vault()), vault);
        EXPECT_FALSE(model.viewer().status().startsWith(QString::fromUtf8(kAttachedStatusPrefix)));
        sheet.reset();
    }
    model.folder().keys->failing = false;
}

TEST_F(LinkSheetFixture, TheStorageNoteTellsAPreviewCopyFromOneKeptOnTheDevice) {
    struct Case {
        bool preview;
        QString note;
    };
    const Case cases[] = {
        {false, QStringLiteral("Зашифрованная копия останется на устройстве. Новые версии репетиции сохранят ссылку "
                               "на неё.")},
        {true, QStringLiteral("Режим примера. Копия доступна в этой сессии.")},
    };
    // The study is written once and shown to both models, since the rows differ only in the mode
    // of the store.
    ASSERT_TRUE(studyFolder.isValid());
    TestSeries series = test::oneFileSeries("1.1", "MR");
    const std::vector<DICOMSeries> study = test::writeLinkStudy(studyFolder.path().toStdString(), {{series}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preview ? "preview" : "on the device");
        // Preview mode is fixed when the model opens its store, so each row needs a model of its
        // own. The fixture's helpers act on the fixture's model, which is why the study, the
        // selection and the card are set by hand here.
        test::FakeCaseScreenModel shown(std::nullopt, c.preview);
        ASSERT_EQ(shown.patients().qaMode(), c.preview);
        DICOMWorkspaceTestSeam::setSeries(shown.viewer(), study);
        shown.viewer().selectForPanel(study.front().id, std::nullopt, std::nullopt);
        shown.patients().setRecords({test::routeCard("Petrov Ivan")});
        // Declared after `shown`, so the sheet is destroyed before the model it was built on.
        DICOMCaseLink linking(shown);
        linking.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&linking));
        auto* note = linking.findChild<QLabel*>(QStringLiteral("storageNote"));
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(note->text(), c.note);
    }
}

TEST_F(LinkSheetFixture, TheCardsAimTakesAtMostThreeLinesEndingInAnEllipsis) {
    openPatient("Petrov^Ivan");
    std::vector<PatientRehearsal> records{test::routeCard("Petrov Ivan")};
    std::string aim;
    // Sixty words of 13 characters with the space give 780 characters, meant to be far more than
    // three lines can hold.
    for (int word = 0; word < 60; ++word) aim += "декомпрессия ";
    records.front().operationGoal = aim;
    model.patients().setRecords(records);
    showSheet();
    choose(records.front().id);
    auto* box = sheet->findChild<LinkIdentityBox*>();
    ASSERT_NE(box, nullptr);
    const QStringList lines = box->goal()->shownLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.back().endsWith(u'…')) << lines.back().toStdString();
    // The label must be exactly three line spacings high, so the cut text reserves no empty room
    // below it.
    EXPECT_EQ(box->goal()->height(), 3 * QFontMetrics(box->goal()->font()).lineSpacing());
}

TEST_F(LinkSheetFixture, AnotherTransferOfTheStoreDisablesTheAttachUntilItEnds) {
    openPatient("Petrov^Ivan");
    const UUID card = addCard("Petrov Ivan");
    showSheet();
    choose(card);
    confirm();
    ASSERT_TRUE(sheet->attachButton()->isEnabled());

    // A transfer started elsewhere, e.g. a restore from a studies list.
    const LinkSource source = LinkSource::make(model.viewer());
    bool ended = false;
    // Started on the store directly, past the sheet, so the sheet can learn of it only from the
    // store. The callback writes to the local `ended`, which is why the test waits for it before
    // returning.
    model.patients().attachDICOM(DICOMAttachment::make(card, "другое", int64_t(source.documents.size()),
                                                       source.studyUID, source.patientID, source.seriesUID),
                                 source.documents, platform::TaskHandle::make(),
                                 [&](std::exception_ptr) { ended = true; });
    ASSERT_TRUE(model.patients().transferID().has_value());
    // The button is off although `saving()` stays false: the sheet must tell a transfer of its own
    // from one that merely occupies the store.
    EXPECT_FALSE(sheet->attachButton()->isEnabled());
    EXPECT_FALSE(sheet->saving());
    ASSERT_TRUE(test::spinUntil([&] { return ended; }));
    // The button comes back with no further input, so the chosen card and the tick have to survive
    // the other transfer.
    EXPECT_TRUE(sheet->attachButton()->isEnabled());
}

TEST_F(LinkSheetFixture, ChoosingAnotherCardUnticksTheToggleAndClearsTheError) {
    openPatient("Petrov^Ivan");
    const UUID first = addCard("Petrov Ivan");
    const UUID second = addCard("Sidorov Petr");
    showSheet();
    choose(first);
    confirm();
    // A failed attach leaves its text under the form: cancel one.
    sheet->attachButton()->click();
    // During a save this button cancels the transfer and leaves the sheet open, which gives the
    // test an error text to clear.
    sheet->cancelButton()->click();
    ASSERT_TRUE(test::spinUntil([&] { return !sheet->saving(); }));
    ASSERT_EQ(errorShown(), QStringLiteral("Прикрепление отменено."));
    EXPECT_TRUE(sheet->confirmation()->isChecked()) << "a failure keeps the confirmation";

    // A tick vouches for one particular card, so it must not carry over to another. The error text
    // belonged to the earlier attempt and goes with it.
    choose(second);
    EXPECT_FALSE(sheet->confirmation()->isChecked());
    EXPECT_EQ(errorShown(), QString());
    EXPECT_FALSE(sheet->attachButton()->isEnabled());
    choose(std::nullopt);
    EXPECT_FALSE(sheet->confirmation()->isEnabled());
}

TEST_F(LinkSheetFixture, PreselectsTheStoresSelectedCard) {
    openPatient("Petrov^Ivan");
    addCard("Первый");
    const UUID second = addCard("Petrov Ivan");
    // Selected before the sheet is made, and it is the second card, so a sheet that simply took
    // the first one would fail.
    model.patients().select(second);
    showSheet();
    EXPECT_EQ(sheet->picker()->currentData().toString(), QString::fromStdString(second.text()));
    EXPECT_EQ(sheet->picker()->itemText(0), QStringLiteral("Выберите карточку"));
    // Two cards and the prompt at index 0 make three entries.
    EXPECT_EQ(sheet->picker()->count(), 3);
    // Preselecting saves a choice but does not confirm it; the tick is still up to the user.
    EXPECT_FALSE(sheet->confirmation()->isChecked());
}

TEST_F(LinkSheetFixture, RefusesEveryInteractiveCloseWhileSavingAndCancelsWithOtmena) {
    openPatient("Petrov^Ivan");
    const UUID card = addCard("Petrov Ivan");
    showSheet();
    choose(card);
    confirm();
    sheet->attachButton()->click();
    ASSERT_TRUE(sheet->saving());
    EXPECT_TRUE(sheet->progressBar()->isVisible());
    EXPECT_FALSE(sheet->picker()->isEnabled());
    EXPECT_FALSE(sheet->confirmation()->isEnabled());
    EXPECT_FALSE(sheet->attachButton()->isEnabled());

    // Three routes are tried in turn, the Esc key, the window's close and a direct `reject()`,
    // because each could dismiss the dialog separately.
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    EXPECT_TRUE(sheet->isVisible()) << "Esc";
    EXPECT_FALSE(sheet->close()) << "the window's close button";
    EXPECT_TRUE(sheet->isVisible());
    sheet->reject();
    EXPECT_TRUE(sheet->isVisible()) << "reject";

    sheet->cancelButton()->click();
    EXPECT_TRUE(sheet->isVisible()) << "Отмена only cancels while saving";
    // Cancelling is only a request: the sheet goes on saving until the transfer has ended, so the
    // outcome can be read only after this wait.
    ASSERT_TRUE(test::spinUntil([&] { return !sheet->saving(); }));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(errorShown(), QStringLiteral("Прикрепление отменено."));
    EXPECT_FALSE(sheet->progressBar()->isVisible());
    EXPECT_FALSE(model.patients().records().front().studies.has_value()) << "nothing was attached";
    EXPECT_EQ(model.viewer().status().startsWith(QStringLiteral("Исследование прикреплено")), false);

    sheet->cancelButton()->click();
    EXPECT_FALSE(sheet->isVisible()) << "a second Отмена closes";
}

TEST_F(LinkSheetFixture, SealsTheStudyIntoTheChosenCardAndCloses) {
    test::TestSeries mr = test::oneFileSeries("1.1", "MR");
    mr.files = 2;
    // Three series of one patient. The CT with one file and the MR with two share a study UID,
    // while the third has another, so 3 of the 4 files belong in the archive. The same patient ID
    // on all of them shows that the study UID decides. The last argument, "1.1", returns below as
    // the preferred series.
    openStudy({{test::oneFileSeries("1.0", "CT"), {test::patientID("P-7")}},
               {mr, {test::patientID("P-7")}},
               {test::oneFileSeries("9.1", "MR", "1.2.826.0.1.3680043.10.99"), {test::patientID("P-7")}}},
              "1.1");
    addCard("Другая карточка");
    const UUID card = addCard("Petrov Ivan");
    showSheet();
    choose(card);
    confirm();
    // Copied before the click, so the stored title is compared with what the sheet offered at that
    // moment.
    const QString title = sheet->source()->title;
    sheet->attachButton()->click();
    // Success is seen by the sheet closing itself, unlike a failure or a cancel, where it stays
    // open.
    ASSERT_TRUE(test::spinUntil([&] { return !sheet->isVisible(); }));
    EXPECT_FALSE(sheet->saving());

    const PatientRehearsal& stored = model.patients().records().back();
    ASSERT_EQ(stored.id, card);
    ASSERT_TRUE(stored.studies.has_value());
    ASSERT_EQ(stored.studies->size(), 1u);
    const DICOMAttachment& attachment = stored.studies->front();
    EXPECT_EQ(attachment.caseID, card);
    EXPECT_EQ(attachment.title, title.toStdString());
    EXPECT_EQ(title, QStringLiteral("CT + MR · 15.04.2023"));
    EXPECT_EQ(attachment.count, 3) << "the other study's file is not sealed";
    EXPECT_EQ(attachment.studyUID, "1.2.826.0.1.3680043.10.3");
    EXPECT_EQ(attachment.sourcePatientID, "P-7");
    EXPECT_EQ(attachment.preferredSeriesUID, std::optional<std::string>("1.1"));
    EXPECT_FALSE(model.patients().records().front().studies.has_value()) << "the other card";
    EXPECT_EQ(model.viewer().status(),
              QStringLiteral("Исследование прикреплено · ") + QString::fromStdString(stored.pseudonym()));
    // The sealed copy lies in a directory named after the attachment's id, not after the card or
    // the study.
    EXPECT_TRUE(std::filesystem::is_directory(model.folder().folder() / "studies" / attachment.id.text()));
}

TEST_F(LinkSheetFixture, AnAttachThatEndsAfterTheSheetIsGoneTouchesNothingOfIt) {
    openPatient("Petrov^Ivan");
    const UUID card = addCard("Petrov Ivan");
    showSheet();
    choose(card);
    confirm();
    const QString before = model.viewer().status();
    sheet->attachButton()->click();
    ASSERT_TRUE(model.patients().transferID().has_value());
    // Destroys the sheet while its transfer runs. The transfer belongs to the store and goes on,
    // so its completion must not reach into the sheet that is gone.
    sheet.reset();
    // With no sheet left to ask, the store's own transfer id tells when the work has ended.
    ASSERT_TRUE(test::spinUntil([&] { return !model.patients().transferID(); }));
    // Runs what is still queued, so a late completion would have changed the viewer's status
    // before it is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(model.viewer().status(), before);
    ASSERT_TRUE(model.patients().records().back().studies.has_value()) << "the store finished the attach";
}

TEST_F(LinkSheetFixture, WithoutCardsOffersTheCaseScreen) {
    openPatient("Petrov^Ivan");
    showSheet();
    ASSERT_NE(sheet->toPatientsButton(), nullptr);
    EXPECT_TRUE(sheet->toPatientsButton()->isVisible());
    EXPECT_FALSE(sheet->picker()->isVisible());
    EXPECT_FALSE(sheet->attachButton()->isEnabled());
    // The model starts in "patients", so the section is moved away first; otherwise the last check
    // would pass without any switch.
    model.section = QStringLiteral("imaging");
    sheet->toPatientsButton()->click();
    EXPECT_FALSE(sheet->isVisible());
    // One entry means `showPatients()` was called exactly once.
    EXPECT_EQ(model.statusOnShow.size(), 1u);
    EXPECT_EQ(model.section, QStringLiteral("patients"));
}

TEST_F(LinkSheetFixture, AFailedSnapshotShowsItsTextAndNoForm) {
    // The selected series "1.1" has an empty study UID, so no source can be taken from it, even
    // though the series beside it has a usable one.
    openStudy({{test::oneFileSeries("1.1", "MR", "")}, {test::oneFileSeries("1.2", "CT")}}, "1.1");
    addCard("Petrov Ivan");
    showSheet();
    EXPECT_FALSE(sheet->source().has_value());
    EXPECT_EQ(errorShown(), QString::fromUtf8(kNoStudyUIDMessage));
    // The picker is not created at all here, whereas with no cards it exists but is hidden. Code
    // that touches the form must allow for both.
    EXPECT_EQ(sheet->picker(), nullptr);
    EXPECT_FALSE(sheet->attachButton()->isEnabled());
    sheet->cancelButton()->click();
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(LinkSheetFixture, TheTeachingStudyShowsItsNoticeBeforeACardIsChosen) {
    ASSERT_TRUE(studyFolder.isValid());
    const auto series = test::teachingStudySeries(studyFolder.path().toStdString());
    ASSERT_EQ(series.size(), 1u);
    openSeries(series, series.front().first().seriesID());
    addCard("Иванов Иван");
    showSheet();
    ASSERT_TRUE(sheet->source().has_value());
    // Shown with no card chosen, unlike the name warning, which needs a card to compare with.
    EXPECT_TRUE(noticeShown());
    EXPECT_EQ(sheet->notice()->text(),
              QStringLiteral("Открытый учебный случай SPIDER 29. В карточку будет добавлена учебная копия."));
    EXPECT_EQ(sheet->confirmation()->text(), QStringLiteral("Подтверждаю выбор карточки для учебной копии"));
    EXPECT_FALSE(sheet->confirmation()->isEnabled());
    // The notice stays the teaching one after the choice, and the card now unlocks the
    // confirmation as it does for an ordinary study.
    choose(model.patients().records().front().id);
    EXPECT_TRUE(noticeShown()) << "no name check for the teaching conversion";
    EXPECT_TRUE(sheet->confirmation()->isEnabled());
}

}  // namespace
}  // namespace varnholt
