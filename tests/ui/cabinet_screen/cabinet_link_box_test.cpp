// The box that links a cabinet entry to the selected case: what it offers for each state
// of the case store and of the screen's confirmation, the case's name per kind, and a save
// that the store refuses.
#include "cabinet_screen/cabinet_link_box.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <filesystem>
#include <fstream>

#include "cabinet/cabinet_link.h"
#include "cabinet_screen/cabinet_detail_pane.h"
#include "cabinet_screen/cabinet_screen_fixture.h"
#include "cases/case_records.h"
#include "cases/patient_workspace.h"
#include "theme/symbol_label.h"

namespace varnholt {
namespace {

// The id is the same for each entry, so boxes differ only by kind and grant. Without a grant the
// entry has to wait for its detail before it can be linked.
CabinetEntry entryOf(CabinetKind kind, std::optional<std::string> grant = std::nullopt) {
    return CabinetEntry{"42", kind, "Запись", "Подзаголовок", std::move(grant)};
}

// The view holds on to the model, so the model is declared first and destroyed last. Each test
// creates its own box as a local, which therefore goes before both.
struct LinkBox : ::testing::Test {
    test::FakeCabinetScreenModel model;
    CabinetWorkspaceView screen{model};
    PatientRehearsal patient = PatientRehearsal::make("Иванов Пётр", "левая", "L5", "L4–L5");

    // Puts the record into the store first and then selects it by its id. Boxes that already exist
    // are expected to follow the change.
    void selectPatient() {
        model.patients().setRecords({patient});
        model.patients().select(patient.id);
    }
    QString pseudonym() const { return QString::fromStdString(patient.pseudonym()); }
};

TEST_F(LinkBox, withoutASelectedCaseOnlyTheWayToTheCaseScreen) {
    CabinetLinkBox box(model, screen, entryOf(CabinetKind::patients, "grant-1"));
    ASSERT_NE(box.createButton(), nullptr);
    EXPECT_EQ(box.createButton()->text(), QStringLiteral("Создать операцию"));
    EXPECT_EQ(box.createButton()->symbolName(), QStringLiteral("person.badge.plus"));
    EXPECT_EQ(box.caseLine(), nullptr);
    EXPECT_EQ(box.linkButton(), nullptr);
    box.createButton()->click();
    // The flag tells whether the cabinet section is shown, so false means that the click has led
    // away from it.
    EXPECT_FALSE(model.cabinetSection);

    selectPatient();
    EXPECT_EQ(box.createButton(), nullptr) << "selecting a case elsewhere replaces the button";
    ASSERT_NE(box.linkButton(), nullptr);
}

// Sets the confirmation, reads the question and cancels, once for each kind, with all boxes
// sharing the one screen.
TEST_F(LinkBox, theCaseNameAndTheQuestionFollowTheKind) {
    selectPatient();
    const QString full = QStringLiteral("Операция · Иванов Пётр · ") + pseudonym();
    const QString clinical =
        QStringLiteral("Сверьте выбранного пациента и запись кабинета. Сохранить ссылку в этой операции?");
    struct Case {
        CabinetKind kind;
        QString caseLine;
        QString question;
    };
    // The three clinical kinds show the patient's name and the pseudonym. A project shows the
    // pseudonym alone, in keeping with its question, which says that no patient data goes to the
    // project.
    const Case cases[] = {
        {CabinetKind::patients, full, clinical},
        {CabinetKind::charts, full, clinical},
        {CabinetKind::plans, full, clinical},
        {CabinetKind::projects, QStringLiteral("Операция · ") + pseudonym(),
         QStringLiteral("Сохранить ссылку на проект локально? Данные пациента в проект не отправляются.")},
    };
    for (const Case& test : cases) {
        const auto kind = static_cast<int>(test.kind);
        CabinetLinkBox box(model, screen, entryOf(test.kind));
        ASSERT_NE(box.caseLine(), nullptr) << kind;
        EXPECT_EQ(box.caseLine()->text(), test.caseLine) << kind;
        // Set on the screen instead of by a click, because an entry without a grant can have its
        // link button disabled until its detail has loaded, as the chart in the next test shows.
        screen.setConfirm(patient.id);
        ASSERT_NE(box.question(), nullptr) << kind;
        EXPECT_EQ(box.question()->text(), test.question) << kind;
        EXPECT_EQ(box.linkButton(), nullptr) << kind;
        ASSERT_NE(box.saveButton(), nullptr) << kind;
        EXPECT_EQ(box.saveButton()->text(), QStringLiteral("Сохранить связь"));
        EXPECT_EQ(box.cancelButton()->text(), QStringLiteral("Отмена"));
        // Cancelling must clear the confirmation on the screen and not just in this box, otherwise
        // the next round would start with the question already open.
        box.cancelButton()->click();
        EXPECT_EQ(screen.confirm(), std::nullopt) << kind;
        ASSERT_NE(box.linkButton(), nullptr) << kind;
    }
}

// Two boxes stand on one screen at the same time, which shows what belongs to the entry (whether
// it can be linked) and what belongs to the screen (the confirmation).
TEST_F(LinkBox, onlyAGrantCanBeLinkedBeforeItsDetailHasLoaded) {
    selectPatient();
    CabinetLinkBox grant(model, screen, entryOf(CabinetKind::patients, "grant-1"));
    CabinetLinkBox chart(model, screen, entryOf(CabinetKind::charts));
    EXPECT_EQ(grant.linkButton()->text(), QStringLiteral("Связать с операцией"));
    EXPECT_TRUE(grant.linkButton()->isEnabled());
    EXPECT_FALSE(chart.linkButton()->isEnabled());

    grant.linkButton()->click();
    // The screen remembers the id of the case, not of the entry, so a click in one box opens the
    // question in the other as well.
    EXPECT_EQ(screen.confirm(), patient.id);
    EXPECT_NE(grant.question(), nullptr);
    EXPECT_NE(chart.question(), nullptr) << "the confirmation is the screen's, for the case";

    PatientRehearsal other = PatientRehearsal::make("Сидорова Анна", "правая", "S1", "L5–S1");
    // The first patient stays in the store, so the question disappears because of the new
    // selection and not because its case is gone.
    model.patients().setRecords({patient, other});
    model.patients().select(other.id);
    EXPECT_EQ(grant.question(), nullptr) << "another selected case hides the question";
    ASSERT_NE(grant.linkButton(), nullptr);
    EXPECT_EQ(grant.caseLine()->text(),
              QStringLiteral("Операция · Сидорова Анна · ") + QString::fromStdString(other.pseudonym()));
}

TEST_F(LinkBox, aStoredLinkShowsTheSavedLabelAndAFailedSaveTheNote) {
    const CabinetEntry entry = entryOf(CabinetKind::patients, "grant-1");
    selectPatient();
    CabinetLinkBox box(model, screen, entry);

    // The store cannot write: its folder's parent is a file.
    const std::filesystem::path parent = model.caseFolder().parent_path();
    // Clears whatever is there, then makes sure the folder above exists, since an output stream
    // creates a file but no folders. The temporary stream closes at the end of its statement, so
    // the file is in place before the click.
    std::filesystem::remove_all(parent);
    std::filesystem::create_directories(parent.parent_path());
    std::ofstream(parent) << "not a folder";
    // The first click opens the question, and only then is there a save button for the second
    // click.
    box.linkButton()->click();
    box.saveButton()->click();
    EXPECT_EQ(model.cabinet().note(), QStringLiteral("Ссылка не сохранена"));
    // A refused save ends the confirmation too, so the box returns to its link button and the user
    // can start again.
    EXPECT_EQ(screen.confirm(), std::nullopt);
    EXPECT_NE(box.linkButton(), nullptr);
    EXPECT_FALSE(model.patients().selected()->cabinetLinks.has_value()) << "the case's links stay as they were";

    // With the file gone the folder can be created again. The note is emptied so that finding it
    // empty after the second attempt proves that this save reported nothing.
    std::filesystem::remove(parent);
    model.cabinet().setNote({});
    box.linkButton()->click();
    box.saveButton()->click();
    EXPECT_EQ(model.cabinet().note(), QString());
    ASSERT_NE(box.savedLabel(), nullptr);
    EXPECT_EQ(box.savedLabel()->text(), QStringLiteral("Ссылка сохранена в операции"));
    EXPECT_EQ(box.linkButton(), nullptr);
    // Exactly one link is expected, so the refused attempt must not have left one behind. An
    // absent list would not equal this vector either.
    EXPECT_EQ(model.patients().selected()->cabinetLinks,
              std::vector<CabinetLink>{makeCabinetLink(model.cabinet().subject(), entry)});

    CabinetLinkBox again(model, screen, entry);
    EXPECT_NE(again.savedLabel(), nullptr) << "a link stored before shows as saved";
}

using LinkOnStandIn = test::CabinetScreenOnStandIn;

// Follows a link through a real sign-in and a loaded detail, where the link button is enabled
// without setting anything by hand.
TEST_F(LinkOnStandIn, aLoadedCaseIsLinkedToTheSelectedCardUnderTheAccount) {
    connectAs(CabinetStandIn::doctor());
    PatientRehearsal card = PatientRehearsal::make("Иванов Пётр", "левая", "L5", "L4–L5");
    model.patients().setRecords({card});
    model.patients().select(card.id);
    // Card and entry carry different names, Иванов Пётр and Иванова Мария Петровна, and the link
    // is still accepted: comparing them is left to the user, whom the question asks to do it.
    chooseEntry(0, QStringLiteral("Иванова Мария Петровна"));
    CabinetLinkBox* box = view.detailPane()->linkBox();
    ASSERT_NE(box->linkButton(), nullptr);
    EXPECT_TRUE(box->linkButton()->isEnabled());
    box->linkButton()->click();
    box->saveButton()->click();
    EXPECT_NE(box->savedLabel(), nullptr);
    const CabinetEntry entry = *model.cabinet().selected();
    const auto& links = model.patients().selected()->cabinetLinks;
    ASSERT_TRUE(links.has_value());
    ASSERT_EQ(links->size(), 1u);
    // The subject comes from the signed-in account's own data and not from the model, so a link
    // stored under another account would be noticed.
    EXPECT_EQ(links->front(), makeCabinetLink(CabinetStandIn::doctor().subject, entry));
    EXPECT_TRUE(belongsTo(links->front(), CabinetStandIn::doctor().subject));
    EXPECT_EQ(links->front().id, entry.id);

    // Choosing the entry again, the box is made anew and knows the link.
    chooseEntry(0, QStringLiteral("Орлов Дмитрий Сергеевич"));
    // The other entry shows no saved label although the card now has a link, so the match is made
    // per entry and not per card.
    EXPECT_EQ(view.detailPane()->linkBox()->savedLabel(), nullptr);
    chooseEntry(0, QStringLiteral("Иванова Мария Петровна"));
    EXPECT_NE(view.detailPane()->linkBox()->savedLabel(), nullptr);
}

}  // namespace
}  // namespace varnholt
