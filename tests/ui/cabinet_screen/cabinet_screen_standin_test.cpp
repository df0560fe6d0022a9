// The cabinet screen over a real workspace on the loopback stand-in, with short time
// limits: the header's states, the approval link and the tabs each account may list.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>

#include <chrono>

#include "../../app/spin_until.h"
#include "cabinet_screen/cabinet_connection_panel.h"
#include "cabinet_screen/cabinet_entry_column.h"
#include "cabinet_screen/cabinet_header.h"
#include "cabinet_screen/cabinet_links_view.h"
#include "cases/case_records.h"
#include "cases/patient_workspace.h"
#include "cabinet_screen/cabinet_plain_button.h"
#include "cabinet_screen/cabinet_screen_fixture.h"
#include "cabinet_screen/cabinet_workspace_view.h"
#include "cabinet_standin.h"
#include "platform/timestamp_time.h"
#include "theme/corvasse_button.h"
#include "theme/symbol_label.h"

namespace varnholt {
namespace {

// Short questions about the header. They use isVisibleTo(&view), which tells whether a widget
// would show if the view did, so the answers do not depend on the state of the window itself.
struct CabinetOnStandIn : test::CabinetScreenOnStandIn {
    QString headerTitle() const { return view.header()->title()->text(); }
    bool endShown() const { return view.header()->endButton()->isVisibleTo(&view); }
    bool indicatorShown() const { return view.header()->indicator()->isVisibleTo(&view); }

    QStringList tabLabels() const {
        QStringList labels;
        for (const CabinetPlainButton* tab : view.entryColumn()->tabButtons()) labels << tab->accessibleName();
        return labels;
    }
};

// Walks one session through its states in order: disconnected, waiting for approval, connected,
// disconnected again. The title changes only for the open session, so the waiting state is told
// apart by the indicator and the end button.
TEST_F(CabinetOnStandIn, headerFollowsPairingApprovalAndDisconnecting) {
    EXPECT_EQ(headerTitle(), QStringLiteral("Ombrisk · защищённое подключение"));
    EXPECT_FALSE(endShown());
    // Building and showing the screen must not contact the cabinet; the first request may come
    // only after the connect button is pressed.
    EXPECT_TRUE(standIn.requests().empty());

    startPairing();
    CabinetConnectionPanel* panel = view.connectionPanel();
    EXPECT_EQ(headerTitle(), QStringLiteral("Ombrisk · защищённое подключение"));
    EXPECT_TRUE(indicatorShown());
    EXPECT_TRUE(endShown());
    EXPECT_EQ(view.header()->endButton()->text(), QStringLiteral("Отмена"));
    EXPECT_TRUE(panel->approvalLink()->isVisibleTo(&view));
    EXPECT_FALSE(panel->connectButton()->isVisibleTo(&view));
    const auto expiresAt = model.cabinet().pending()->expiresAt;
    // The expected text is worked out from the pairing's own expiry: whole milliseconds since the
    // epoch, turned into local time, of which only the clock part is kept. An expiry at 12:30 UTC
    // thus reads 15:30 on a machine at UTC+3.
    const QTime expiry = QDateTime::fromMSecsSinceEpoch(
                             std::chrono::duration_cast<std::chrono::milliseconds>(expiresAt.time_since_epoch()).count())
                             .toLocalTime()
                             .time();
    EXPECT_EQ(panel->waitingLine()->text(), QStringLiteral("Ожидание подтверждения до ") +
                                                platform::russianLocale().toString(expiry, QLocale::ShortFormat));

    panel->approvalLink()->click();
    // The fake model records the address instead of starting a browser. The count is a fatal check
    // because front() on an empty vector is undefined.
    ASSERT_EQ(model.opened.size(), 1u);
    EXPECT_EQ(model.opened.front(), QUrl(QString::fromStdString(model.cabinet().pending()->approvalURL)));

    standIn.approve(standIn.pairs().back(), CabinetStandIn::doctor());
    ASSERT_TRUE(test::spinUntil([&] { return model.cabinet().connected() && !model.cabinet().busy(); }));
    EXPECT_EQ(headerTitle(), QStringLiteral("Ombrisk · сеанс открыт"));
    EXPECT_EQ(view.header()->endButton()->text(), QStringLiteral("Отключить"));
    EXPECT_FALSE(indicatorShown());
    EXPECT_TRUE(view.content()->isVisibleTo(&view));

    // The same button that cancelled a pairing now ends the session; only its label differs.
    view.header()->endButton()->click();
    ASSERT_TRUE(test::spinUntil([&] { return !model.cabinet().connected() && !model.cabinet().busy(); }));
    EXPECT_EQ(headerTitle(), QStringLiteral("Ombrisk · защищённое подключение"));
    EXPECT_FALSE(endShown());
    EXPECT_TRUE(view.connectionPanel()->connectButton()->isVisibleTo(&view));
}

// Cancelling before approval must leave nothing behind: no pending pairing, no running job, no end
// button, and a connect button that can be pressed again.
TEST_F(CabinetOnStandIn, cancellingAPairingBringsBackTheConnectButton) {
    startPairing();
    view.header()->endButton()->click();
    ASSERT_TRUE(test::spinUntil([&] { return !model.cabinet().busy() && !model.cabinet().pending(); }));
    EXPECT_TRUE(view.connectionPanel()->connectButton()->isVisibleTo(&view));
    EXPECT_TRUE(view.connectionPanel()->connectButton()->isEnabled());
    EXPECT_FALSE(endShown());
}

TEST(CabinetScreenTabs, tabsAndOwnImagesPerAccount) {
    struct Case {
        const StandInAccount& account;
        QStringList tabs;
        bool ownImages;
    };
    const QStringList doctorTabs{QStringLiteral("Пациенты и боль"), QStringLiteral("Карты"), QStringLiteral("Подготовка")};
    // The patient has no tabs, only the own-images button; the others have tabs and no such
    // button. The doctor who is also a researcher gets the doctor's three tabs followed by the
    // research one, four in that order.
    const Case cases[] = {
        {CabinetStandIn::patient(), {}, true},
        {CabinetStandIn::doctor(), doctorTabs, false},
        {CabinetStandIn::researcher(), {QStringLiteral("Исследования")}, false},
        {CabinetStandIn::doctorResearcher(), doctorTabs + QStringList{QStringLiteral("Исследования")}, false},
    };
    // The loop variable shares its name with the namespace, yet test::FakeCabinetScreenModel still
    // resolves: a name before :: is looked up only among namespaces, types and templates.
    for (const Case& test : cases) {
        CabinetStandIn standIn;
        test::FakeCabinetScreenModel model{test::quickCabinetOptions(standIn)};
        CabinetWorkspaceView view{model};
        view.show();
        view.connectionPanel()->connectButton()->click();
        ASSERT_TRUE(test::spinUntil([&] { return model.cabinet().pending().has_value(); })) << test.account.name;
        standIn.approve(standIn.pairs().back(), test.account);
        ASSERT_TRUE(test::spinUntil([&] { return model.cabinet().connected() && !model.cabinet().busy(); }))
            << test.account.name;

        QStringList labels;
        for (const CabinetPlainButton* tab : view.entryColumn()->tabButtons()) labels << tab->accessibleName();
        // Whole lists are compared, so a missing tab, an extra one or a changed order fails alike.
        EXPECT_EQ(labels, test.tabs) << test.account.name;
        CorvasseButton* ownImages = view.entryColumn()->ownImagesButton();
        EXPECT_EQ(ownImages->isVisibleTo(&view), test.ownImages) << test.account.name;
        if (test.ownImages) EXPECT_TRUE(ownImages->prominent()) << test.account.name;
    }
}

TEST_F(CabinetOnStandIn, switchingTabsClearsTheSearchAndChoosingAnEntryKeepsIt) {
    connectAs(CabinetStandIn::doctor());
    CabinetEntryColumn* column = view.entryColumn();
    ASSERT_GE(column->tabButtons().size(), 2u);
    ASSERT_FALSE(model.cabinet().items().empty());
    // A single space is a query that hides nothing, because title and subtitle are searched joined
    // by a space. All rows stay available to click, while the query is still not empty, so keeping
    // it and clearing it can be told apart.
    column->setQuery(QStringLiteral(" "));
    EXPECT_EQ(column->rowButtons().size(), model.cabinet().items().size());

    column->rowButtons().front()->click();
    ASSERT_TRUE(test::spinUntil([&] { return model.cabinet().selected().has_value() && !model.cabinet().busy(); }));
    EXPECT_EQ(column->query(), QStringLiteral(" "));
    EXPECT_EQ(view.emptyPane(), nullptr);

    column->tabButtons()[1]->click();
    ASSERT_TRUE(test::spinUntil([&] { return model.cabinet().tab() == CabinetKind::charts && !model.cabinet().busy(); }));
    EXPECT_EQ(column->query(), QString());
}

// Two cards are stored but only the first is selected. Each has its own links view, which shows
// how the account, the kind of link and the selection decide what is listed and what can be
// removed.
TEST_F(CabinetOnStandIn, aCardShowsOnlyTheAccountsLinksAndUnlinksTheSelectedCardsOnly) {
    connectAs(CabinetStandIn::doctor());
    const std::string subject = CabinetStandIn::doctor().subject;
    PatientRehearsal chosen = PatientRehearsal::make("Иванов Пётр", "левая", "L5", "L4–L5");
    // Of these three links only the first passes both filters: the second belongs to another
    // account, and the third is the doctor's own but of the projects kind, for which the doctor
    // has no tab.
    chosen.cabinetLinks = std::vector<CabinetLink>{
        {cabinetAccountFingerprint(subject), CabinetKind::charts, "4312"},
        {cabinetAccountFingerprint(CabinetStandIn::researcher().subject), CabinetKind::projects, "7"},
        {cabinetAccountFingerprint(subject), CabinetKind::projects, "77"},
    };
    PatientRehearsal other = PatientRehearsal::make("Сидорова Анна", "правая", "S1", "L5–S1");
    other.cabinetLinks = std::vector<CabinetLink>{{cabinetAccountFingerprint(subject), CabinetKind::plans, "9"}};
    PatientWorkspace& store = model.patients();
    store.setRecords({chosen, other});
    store.select(chosen.id);

    CabinetLinksView chosenLinks(model, chosen);
    CabinetLinksView otherLinks(model, other);
    ASSERT_EQ(chosenLinks.rows().size(), 1u) << "another account's link and a kind the doctor may not list are hidden";
    EXPECT_EQ(chosenLinks.rows().front().first->text(), QStringLiteral("Карты · 4312"));
    ASSERT_EQ(otherLinks.rows().size(), 1u);

    // A row pairs a label with its unlink button. This card is not the selected one, so pressing
    // the button must change nothing.
    otherLinks.rows().front().second->click();
    EXPECT_EQ(otherLinks.rows().size(), 1u) << "a card that is not the selected one keeps its link";

    chosenLinks.rows().front().second->click();
    EXPECT_TRUE(chosenLinks.rows().empty());
}

// Loads the second and last page of charts and checks that it extends the list instead of
// replacing it.
TEST_F(CabinetOnStandIn, theNextPageIsAppendedUnderItsButton) {
    connectAs(CabinetStandIn::doctor());
    CabinetEntryColumn* column = view.entryColumn();
    column->tabButtons()[1]->click();
    ASSERT_TRUE(test::spinUntil([&] { return model.cabinet().tab() == CabinetKind::charts && !model.cabinet().busy(); }));
    ASSERT_NE(column->moreButton(), nullptr);
    EXPECT_EQ(column->moreButton()->text(), QStringLiteral("Дальше"));
    EXPECT_TRUE(column->moreButton()->isEnabled());
    EXPECT_EQ(column->limitLine(), nullptr);
    // Taken as a number before the click, since the column's rows change when the next page
    // arrives. Had the first page 20 rows, 21 would be expected afterwards.
    const std::size_t firstPage = column->rowButtons().size();

    column->moreButton()->click();
    // No next page left and no job running means the last page is in; the button has then nothing
    // to fetch and is gone.
    ASSERT_TRUE(test::spinUntil([&] { return !model.cabinet().next() && !model.cabinet().busy(); }));
    EXPECT_EQ(column->rowButtons().size(), firstPage + 1);
    EXPECT_EQ(column->moreButton(), nullptr);
}

TEST(CabinetScreenUnreachable, theShippedOriginGivesTheConnectionNoteAndTheConnectButtonAgain) {
    // The origin the program ships with names a reserved host that never resolves.
    CabinetSessionOptions options;
    options.endpoint = *CabinetEndpoint::fromOrigin("https://cabinet.ombrisk.invalid");
    // Unlike the other tests this one keeps the session's default time limits and poll waits,
    // hence the far longer limit of 90000 on the wait below.
    test::FakeCabinetScreenModel model{options};
    CabinetWorkspaceView view{model};
    view.show();
    view.connectionPanel()->connectButton()->click();
    ASSERT_TRUE(test::spinUntil([&] { return !model.cabinet().busy(); }, 90000));
    EXPECT_EQ(view.noteLine()->text(), QStringLiteral("Не удалось связаться с кабинетом Ombrisk. Проверьте соединение."));
    EXPECT_TRUE(view.noteLine()->isVisibleTo(&view));
    EXPECT_TRUE(view.connectionPanel()->connectButton()->isVisibleTo(&view));
    EXPECT_TRUE(view.connectionPanel()->connectButton()->isEnabled());
    // The failed attempt must not leave a half-made pairing; together with the enabled button this
    // lets the user simply try again.
    EXPECT_FALSE(model.cabinet().pending());
}

}  // namespace
}  // namespace varnholt
