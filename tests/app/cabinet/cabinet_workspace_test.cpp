// The cabinet workspace against the loopback stand-in: where each account lands, paging,
// choosing, the galleries' preconditions, pain-history reads, the pairing's resilience,
// failures and disconnecting.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cabinet/cabinet_scenario.h"
#include "cabinet/session_failure.h"
#include "standin_demo.h"
#include "support/cancelled.h"

namespace varnholt {
namespace {

using test::CabinetScenario;
using test::settle;
using test::spinUntil;
using K = CabinetKind;

QString sentence(SessionFailure failure) { return QString::fromUtf8(sessionFailureText(failure)); }
const QString kGeneral = QString::fromUtf8(CabinetWorkspace::kGeneralFailure);

StandInFault withStatus(int status) {
    StandInFault fault;
    fault.status = status;
    return fault;
}
StandInFault withBody(std::string body) {
    StandInFault fault;
    fault.body = std::move(body);
    return fault;
}
// The answer then speaks for a different subject than the connected one, which the workspace
// treats as an expired session.
StandInFault ofAnotherAccount() {
    StandInFault fault;
    fault.otherSubject = true;
    return fault;
}
// Slows an answer down, so that a test can act while it is still on its way.
StandInFault trickled(std::chrono::milliseconds pause) {
    StandInFault fault;
    fault.trickle = pause;
    return fault;
}

using CabinetWorkspaceFlow = CabinetScenario;

// Pairs six accounts one after another on the same model. The patient role decides the landing:
// with it the own gallery opens and no list is loaded, even for a doctor who also has tabs;
// without it the first tab's list is loaded. An account with neither role gets a note in place of
// content.
TEST_F(CabinetWorkspaceFlow, EachAccountIsOfferedTheKindsOfItsRolesAndLandsWhereTheyLead) {
    const struct {
        const StandInAccount& account;
        std::vector<CabinetKind> tabs;
        bool ownImages;
        std::optional<CabinetKind> listed;
        const char* note;
    } cases[] = {
        {CabinetStandIn::doctorResearcher(), {K::patients, K::charts, K::plans, K::projects}, false, K::patients, ""},
        {CabinetStandIn::researcher(), {K::projects}, false, K::projects, ""},
        {CabinetStandIn::doctor(), {K::patients, K::charts, K::plans}, false, K::patients, ""},
        {CabinetStandIn::patient(), {}, true, std::nullopt, ""},
        {CabinetStandIn::patientDoctor(), {K::patients, K::charts, K::plans}, true, std::nullopt, ""},
        {CabinetStandIn::noRole(), {}, false, std::nullopt, "У аккаунта нет роли врача или исследователя."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account.name);
        connectAs(c.account);
        EXPECT_TRUE(cabinet().connected());
        EXPECT_EQ(cabinet().subject(), c.account.subject);
        EXPECT_EQ(cabinet().tabs(), c.tabs);
        EXPECT_EQ(cabinet().personal(), c.ownImages);
        // The own gallery has to vanish again when the next account has no patient role.
        EXPECT_EQ(cabinet().images().has_value(), c.ownImages);
        if (c.ownImages) {
            EXPECT_FALSE(cabinet().images()->files.empty());
        }
        // The else branch also proves that the list of the account before was not carried over.
        if (c.listed) {
            EXPECT_EQ(cabinet().tab(), *c.listed);
            EXPECT_FALSE(cabinet().items().empty());
        } else {
            EXPECT_TRUE(cabinet().items().empty());
        }
        EXPECT_EQ(cabinet().note(), QString::fromUtf8(c.note));
        EXPECT_FALSE(cabinet().pending());
    }
}

// The cursor for projects is the id of the last entry, sent as "before". The test serves a made-up
// second page that overlaps the first and returns the same cursor, to check that entries are not
// doubled and that paging ends.
TEST_F(CabinetWorkspaceFlow, PagingClearsTheSelectionAddsEachEntryOnceAndStopsAtACursorThatComesBack) {
    const StandInAccount& account = CabinetStandIn::researcher();
    connectAs(account);
    ASSERT_EQ(cabinet().items().size(), 2u);
    EXPECT_EQ(cabinet().items()[0].id, "12");
    EXPECT_EQ(cabinet().items()[1].id, "7");
    ASSERT_EQ(cabinet().next(), std::optional<std::string>("7"));
    // A selection with a loaded detail is needed here, so that the paging below has something to
    // clear.
    cabinet().choose(cabinet().items()[0], viewer());
    ASSERT_TRUE(settled());
    ASSERT_TRUE(cabinet().detail());

    // The page before 7 names 7 again, and hands back the cursor it was sent.
    const nlohmann::json page = {
        {"schema", "ombrisk.native-cabinet/v1"},
        {"subject", account.subject},
        {"projects",
         {{{"id", 3}, {"title", "Третий проект"}, {"updated_at", "2026-11-02"}},
          {{"id", 7}, {"title", "Седьмой ещё раз"}, {"updated_at", "2026-11-03"}}}},
        {"next_before", 7},
    };
    standin.setBody("GET", "/api/native/v1/research/projects/", page.dump());
    standin.forgetRequests();
    // The last argument asks for the next page to be added; false, as elsewhere, starts the list
    // afresh.
    cabinet().list(K::projects, viewer(), true);
    // Cleared by the call itself, before the page has arrived.
    EXPECT_FALSE(cabinet().selected());
    EXPECT_FALSE(cabinet().detail());
    ASSERT_TRUE(settled());

    std::vector<std::string> ids;
    for (const CabinetEntry& entry : cabinet().items()) ids.push_back(entry.id);
    // The list held 12 and 7 and the page brought 3 and 7. The new 3 goes to the end, while the
    // repeated 7 keeps its old place and is not added again.
    EXPECT_EQ(ids, (std::vector<std::string>{"12", "7", "3"}));
    EXPECT_EQ(cabinet().items()[1].title, listed("7").title);
    // The page was asked for with before=7 and answered 7 again. Following that cursor would fetch
    // the same page for ever, so it counts as the end.
    EXPECT_FALSE(cabinet().next());
    ASSERT_EQ(standin.requests().size(), 1u);
    EXPECT_EQ(standin.requests()[0].target, "/api/native/v1/research/projects/?before=7");
    EXPECT_EQ(cabinet().note(), QString());
}

// Charts use page numbers where projects use ids: the first page offers "2" as its cursor, it is
// sent as page=2, and the last page offers none.
TEST_F(CabinetWorkspaceFlow, ChartsPageByNumberUntilTheLastPage) {
    connectAs(CabinetStandIn::doctor());
    standin.forgetRequests();
    cabinet().list(K::charts, viewer(), false);
    ASSERT_TRUE(settled());
    ASSERT_EQ(cabinet().next(), std::optional<std::string>("2"));
    cabinet().list(K::charts, viewer(), true);
    ASSERT_TRUE(settled());
    std::vector<std::string> ids;
    for (const CabinetEntry& entry : cabinet().items()) ids.push_back(entry.id);
    // The second page is added after the first, in the order served.
    EXPECT_EQ(ids, (std::vector<std::string>{std::string(standin::kChartID), std::string(standin::kSecondChartID)}));
    EXPECT_FALSE(cabinet().next());
    ASSERT_EQ(standin.requests().size(), 2u);
    EXPECT_EQ(standin.requests()[1].target, "/api/native/v1/doctor/charts/?page=2");
}

// choose() accepts an entry that is not in the current list, provided its kind is among the
// account's tabs. The chart switches the tab and loads its detail; the project, which a doctor has
// no tab for, leaves the tab, the selection and the detail as they were.
TEST_F(CabinetWorkspaceFlow, ChoosingAnotherKindSwitchesTheTabAndAKindOutsideTheRolesChangesNothing) {
    connectAs(CabinetStandIn::doctor());
    ASSERT_EQ(cabinet().tab(), K::patients);
    ASSERT_FALSE(cabinet().items().empty());

    const CabinetEntry chart{std::string(standin::kChartID), K::charts, "Карта", "", std::nullopt};
    cabinet().choose(chart, viewer());
    EXPECT_EQ(cabinet().tab(), K::charts);
    // The patients listed before do not belong under the charts tab, so they go, and choosing does
    // not load the charts in their place.
    EXPECT_TRUE(cabinet().items().empty());
    EXPECT_EQ(cabinet().selected(), chart);
    EXPECT_TRUE(cabinet().busy());
    ASSERT_TRUE(settled());
    ASSERT_TRUE(cabinet().detail());
    // This number is what later allows the gallery of the chart's patient to be opened.
    EXPECT_EQ(cabinet().detail()->filePatientID, std::optional<int64_t>(standin::kChartPatientNumber));

    standin.forgetRequests();
    const CabinetEntry project{"12", K::projects, "Проект", "", std::nullopt};
    cabinet().choose(project, viewer());
    EXPECT_FALSE(cabinet().busy());
    // Gives a request that should not exist time to appear before the log is checked.
    settle();
    EXPECT_EQ(cabinet().selected(), chart);
    EXPECT_TRUE(cabinet().detail());
    EXPECT_EQ(cabinet().tab(), K::charts);
    EXPECT_TRUE(standin.requests().empty());
}

// An entry with a grant has no detail to load: choosing it only sets the selection, without a job
// or a request.
TEST_F(CabinetWorkspaceFlow, AGrantIsShownWithoutAJob) {
    connectAs(CabinetStandIn::doctor());
    const auto& items = cabinet().items();
    const auto grant = std::find_if(items.begin(), items.end(), [](const CabinetEntry& e) { return e.grantID; });
    ASSERT_NE(grant, items.end());
    EXPECT_EQ(*grant->grantID, standin::kGrantID);
    // Copied, because the iterator points into the workspace's own list, which the following call
    // may change.
    const CabinetEntry entry = *grant;
    standin.forgetRequests();
    cabinet().choose(entry, viewer());
    EXPECT_FALSE(cabinet().busy());
    settle();
    EXPECT_EQ(cabinet().selected(), entry);
    EXPECT_FALSE(cabinet().detail());
    EXPECT_TRUE(standin.requests().empty());
}

// The doctor's gallery takes its patient from the loaded detail, not from the entry. A case's
// detail has no filePatientID, so the first call does nothing and keeps the selection; the chart's
// detail has one, so the second call starts a job.
TEST_F(CabinetWorkspaceFlow, TheDoctorsGalleryNeedsAChartWhoseDetailNamesItsPatient) {
    connectAs(CabinetStandIn::doctor());
    open(K::patients, standin::kCaseID);
    ASSERT_TRUE(cabinet().detail());
    ASSERT_FALSE(cabinet().detail()->filePatientID);
    standin.forgetRequests();
    cabinet().gallery(viewer(), true);
    EXPECT_FALSE(cabinet().busy());
    EXPECT_FALSE(cabinet().images());
    EXPECT_TRUE(cabinet().selected());

    open(K::charts, standin::kChartID);
    ASSERT_TRUE(cabinet().detail());
    // Copies taken before the gallery loads, to show that it appears beside the detail and the
    // selection and replaces neither.
    const CabinetDetail detail = *cabinet().detail();
    const std::optional<CabinetEntry> selected = cabinet().selected();
    cabinet().gallery(viewer(), true);
    EXPECT_TRUE(cabinet().busy());
    ASSERT_TRUE(settled());
    ASSERT_TRUE(cabinet().images());
    EXPECT_FALSE(cabinet().images()->files.empty());
    EXPECT_EQ(cabinet().detail(), detail);
    EXPECT_EQ(cabinet().selected(), selected);
    EXPECT_FALSE(cabinet().personal());

    // The own gallery is the patient role's: a doctor alone gets nothing.
    cabinet().gallery(viewer(), false);
    EXPECT_FALSE(cabinet().busy());
    EXPECT_FALSE(cabinet().personal());
    // The refused call also leaves the patient's gallery from before open.
    EXPECT_TRUE(cabinet().images());
}

// The read is allowed when the grant asked for is the selected one and the path is that grant's
// history. The other cases break one part each: the path names another grant, the grant is not the
// selected one, or the path leads somewhere other than the history.
TEST_F(CabinetWorkspaceFlow, PainHistoryIsReadOnlyForTheSelectedGrantAndARefusalShowsNothing) {
    connectAs(CabinetStandIn::doctor());
    const auto& items = cabinet().items();
    const auto grant = std::find_if(items.begin(), items.end(), [](const CabinetEntry& e) { return e.grantID; });
    ASSERT_NE(grant, items.end());
    cabinet().choose(*grant, viewer());
    // A text that the workspace itself would not set, so a read that wrote a note of its own, or
    // cleared this one, would be noticed.
    cabinet().setNote(QStringLiteral("Своё сообщение экрана"));
    const std::string id(standin::kGrantID);
    const std::string other = "00000000-0000-4000-8000-000000000000";
    const struct {
        const char* what;
        std::string path;
        std::string grant;
        bool read;
    } cases[] = {
        {"the selected grant's history", "/care/grants/" + id + "/atlas/history/?kind=all&page=1", id, true},
        {"another grant's path", "/care/grants/" + other + "/atlas/history/?kind=all&page=1", id, false},
        {"another grant asked for", "/care/grants/" + other + "/atlas/history/", other, false},
        {"the atlas itself", "/care/grants/" + id + "/atlas/", id, false},
        {"a native path", "/api/native/v1/capabilities/", id, false},
    };
    QObject receiver;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        standin.forgetRequests();
        std::optional<std::string> bytes;
        std::exception_ptr error;
        // Set by both callbacks, so the wait ends whichever of them comes and the checks then tell
        // which it was.
        bool answered = false;
        cabinet().fetchPain(
            c.path, c.grant, viewer(), &receiver, platform::TaskHandle::make(),
            [&](std::string value) {
                bytes = std::move(value);
                answered = true;
            },
            [&](std::exception_ptr e) {
                error = e;
                answered = true;
            });
        // The read runs outside the cabinet's own jobs, so it does not mark the cabinet as busy.
        EXPECT_FALSE(cabinet().busy());
        // A refusal also arrives through the failure callback and is not thrown from the call.
        ASSERT_TRUE(spinUntil([&] { return answered; }));
        EXPECT_EQ(bytes.has_value(), c.read);
        if (c.read) {
            EXPECT_FALSE(bytes->empty());
        } else {
            ASSERT_TRUE(error);
            try {
                // Rethrowing is how the type and the failure inside the exception pointer can be
                // examined.
                std::rethrow_exception(error);
            } catch (const SessionError& failure) {
                EXPECT_EQ(failure.failure(), SessionFailure::accessDenied);
            } catch (...) {
                ADD_FAILURE() << "not a session failure";
            }
            // The refusal is decided locally, before anything is sent.
            EXPECT_TRUE(standin.requests().empty());
        }
        EXPECT_EQ(cabinet().note(), QStringLiteral("Своё сообщение экрана"));
        EXPECT_TRUE(cabinet().selected());
    }
}

// A read belongs to the selection it was started under. When that goes, the caller still gets an
// end, but as a cancellation and not as data or a session failure, and the cabinet shows no
// sentence and keeps its connection and list.
TEST_F(CabinetWorkspaceFlow, APainReadOutlivingItsSelectionEndsAsACancellationAndReportsNothing) {
    connectAs(CabinetStandIn::doctor());
    const auto& items = cabinet().items();
    const auto grant = std::find_if(items.begin(), items.end(), [](const CabinetEntry& e) { return e.grantID; });
    ASSERT_NE(grant, items.end());
    cabinet().choose(*grant, viewer());
    const std::string id(standin::kGrantID);
    // A short page sent slowly: it arrives after the selection has gone.
    standin.setBody("GET", "/care/grants/" + id + "/atlas/history/", R"({"items": [], "diary_allowed": true})");
    standin.setFault("GET", "/care/grants/" + id + "/atlas/history/", trickled(std::chrono::milliseconds(2)));
    QObject receiver;
    std::exception_ptr error;
    cabinet().fetchPain(
        "/care/grants/" + id + "/atlas/history/?kind=all&page=1", id, viewer(), &receiver, platform::TaskHandle::make(),
        [](std::string) { ADD_FAILURE() << "a stale answer"; }, [&](std::exception_ptr e) { error = e; });
    // Called straight after the read was started, while the slowed answer is still being sent.
    cabinet().clearSelection(viewer());
    ASSERT_TRUE(spinUntil([&] { return error != nullptr; }));
    EXPECT_TRUE(isCancellation(error));
    EXPECT_TRUE(cabinet().note().isEmpty());
    EXPECT_TRUE(cabinet().connected());
    EXPECT_FALSE(cabinet().items().empty());
}

// Clearing a selection must stop what belongs to the selection, not the pairing, which is also a
// running job at this point. The approval given afterwards must still be picked up and lead to the
// first list.
TEST_F(CabinetWorkspaceFlow, ClearingTheSelectionWhileTheApprovalIsAwaitedLeavesThePairingRunning) {
    cabinet().connectAccount(viewer());
    ASSERT_TRUE(spinUntil([&] { return cabinet().pending().has_value(); }));
    cabinet().clearSelection(viewer());
    EXPECT_TRUE(cabinet().busy());
    EXPECT_TRUE(cabinet().pending());
    standin.approve(standin.pairs().back(), CabinetStandIn::doctor());
    ASSERT_TRUE(spinUntil([&] { return cabinet().connected() && !cabinet().busy(); }));
    EXPECT_FALSE(cabinet().items().empty());
}

// A failed list leaves the new tab empty, without a selection, a detail or a cursor. Whether the
// account stays connected depends on the failure: 401 and an answer for another subject end the
// session, while 403, 503 and a malformed page do not.
TEST_F(CabinetWorkspaceFlow, AFailedListShowsItsSentenceAndOnlyAnExpiredSessionDisconnects) {
    const StandInAccount& account = CabinetStandIn::doctor();
    // Schema and subject are right, so the page is refused for the entry's id alone and ends in
    // the general sentence, not in a session failure.
    const nlohmann::json malformed = {
        {"schema", "ombrisk.native-cabinet/v1"},
        {"subject", account.subject},
        {"charts", {{{"id", "not-a-uuid"}, {"name", "Карта"}, {"updated_at", "2026-11-02"}}}},
    };
    const struct {
        const char* what;
        StandInFault fault;
        QString note;
        bool connected;
    } cases[] = {
        {"a malformed page", withBody(malformed.dump()), kGeneral, true},
        {"another account's page", ofAnotherAccount(), sentence(SessionFailure::sessionExpired), false},
        {"a refusal", withStatus(403), sentence(SessionFailure::accessDenied), true},
        {"an expired session", withStatus(401), sentence(SessionFailure::sessionExpired), false},
        {"a server error", withStatus(503), sentence(SessionFailure::unavailable), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Two of the cases end the session, so the round after each of them has to pair again.
        if (!cabinet().connected()) connectAs(account);
        // Loads a list, a selection and a detail first, so that the checks below show them being
        // cleared and not merely absent.
        open(K::patients, standin::kCaseID);
        ASSERT_TRUE(cabinet().detail());
        // Set after the steps above, which must still succeed.
        standin.setFault("GET", "/api/native/v1/doctor/charts/", c.fault);
        cabinet().list(K::charts, viewer(), false);
        ASSERT_TRUE(settled());
        standin.clearFaults();
        EXPECT_EQ(cabinet().note(), c.note);
        EXPECT_EQ(cabinet().connected(), c.connected);
        EXPECT_TRUE(cabinet().items().empty());
        EXPECT_FALSE(cabinet().next());
        EXPECT_FALSE(cabinet().selected());
        EXPECT_FALSE(cabinet().detail());
        EXPECT_EQ(cabinet().tab(), K::charts);
        // The subject goes together with the connection: it is empty exactly in the cases that
        // disconnect.
        EXPECT_EQ(cabinet().subject().empty(), !c.connected);
    }
}

// Connecting again first drops the old link, whose revocation runs on its own beside the new
// pairing. Here both fail, and the pairing's sentence must stay, whichever answer comes last.
TEST_F(CabinetWorkspaceFlow, APairingFailureShowsItsSentenceEvenWhenTheOldLinkIsNotRevoked) {
    connectAs(CabinetStandIn::doctor());
    // Read before reconnecting, as the id of the old link is needed to recognise its revocation.
    const std::string pair = standin.pairs().back();
    standin.setFault("POST", "/api/account/app-links/" + pair + "/revoke/", withStatus(500));
    standin.setFault("POST", "/api/account/device-pairs/", withStatus(503));
    cabinet().connectAccount(viewer());
    // The old account is gone as soon as a new pairing begins, before its outcome is known.
    EXPECT_FALSE(cabinet().connected());
    ASSERT_TRUE(settled());
    // Tells that the request was recorded, not that its answer has been handled.
    const auto revoked = [&] {
        for (const RecordedRequest& request : standin.requests())
            if (request.target == "/api/account/app-links/" + pair + "/revoke/") return true;
        return false;
    };
    ASSERT_TRUE(spinUntil(revoked));
    // Leaves time for the failed revocation to come back, which is when it could overwrite the
    // note.
    settle(200);
    EXPECT_EQ(cabinet().note(), sentence(SessionFailure::unavailable));
    EXPECT_FALSE(cabinet().connected());
    EXPECT_FALSE(cabinet().pending());
    EXPECT_FALSE(cabinet().busy());
}

// end() clears the local state without waiting for the server. The revocation goes on afterwards
// and writes a note only when the server did not confirm it.
TEST_F(CabinetWorkspaceFlow, DisconnectingClearsAtOnceAndNotesOnlyAnUnconfirmedRevocation) {
    const struct {
        const char* what;
        std::optional<int> revocationStatus;
        QString note;
    } cases[] = {
        {"confirmed", std::nullopt, QString()},
        {"refused", 500, QStringLiteral("Локальный сеанс закрыт. Отзыв подключения на сервере не подтверждён.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        connectAs(CabinetStandIn::doctor());
        open(K::charts, standin::kChartID);
        // Each round pairs anew, so the id is taken from the latest pairing and the fault is set
        // on that link's own path.
        const std::string pair = standin.pairs().back();
        if (c.revocationStatus)
            standin.setFault("POST", "/api/account/app-links/" + pair + "/revoke/", withStatus(*c.revocationStatus));
        // Holding the old session keeps its address in use, so the comparison below cannot be
        // fooled by a new session created in the same place.
        const std::shared_ptr<OmbriskSession> old = cabinet().session();
        int connectedChanges = 0;
        const auto counting =
            QObject::connect(&cabinet(), &CabinetWorkspace::connectedChanged, [&] { ++connectedChanges; });
        cabinet().end(viewer());
        // The lambda refers to a counter local to this round, so it must be detached before the
        // next round emits the signal again.
        QObject::disconnect(counting);
        EXPECT_EQ(connectedChanges, 1);
        EXPECT_FALSE(cabinet().connected());
        EXPECT_NE(cabinet().session(), old);
        EXPECT_TRUE(cabinet().items().empty());
        EXPECT_FALSE(cabinet().selected());
        EXPECT_FALSE(cabinet().detail());
        // The revocation does not count as a cabinet job, so the user is not held up by it.
        EXPECT_FALSE(cabinet().busy());
        // The tab survives the disconnection, although its list does not.
        EXPECT_EQ(cabinet().tab(), K::charts);
        const auto revoked = [&] {
            for (const RecordedRequest& request : standin.requests())
                if (request.target == "/api/account/app-links/" + pair + "/revoke/") return true;
            return false;
        };
        ASSERT_TRUE(spinUntil(revoked));
        // An empty note cannot be waited for, as it is empty from the start, so the confirmed case
        // waits a fixed while for a note that should not come; the refused case waits for the note
        // itself.
        if (c.note.isEmpty()) {
            settle(200);
        } else {
            ASSERT_TRUE(spinUntil([&] { return !cabinet().note().isEmpty(); }));
        }
        EXPECT_EQ(cabinet().note(), c.note);
        standin.clearFaults();
    }
}

// A new workspace already has an empty note, no selection and no previews, so the first four calls
// change nothing and must emit nothing. Then the same text is set twice and counts as one change.
TEST_F(CabinetWorkspaceFlow, FieldsNotifyOnlyWhenTheyChange) {
    int notes = 0, selections = 0, busies = 0;
    QObject::connect(&cabinet(), &CabinetWorkspace::noteChanged, [&] { ++notes; });
    QObject::connect(&cabinet(), &CabinetWorkspace::selectedChanged, [&] { ++selections; });
    QObject::connect(&cabinet(), &CabinetWorkspace::busyChanged, [&] { ++busies; });
    cabinet().setNote(QString());
    cabinet().clearSelection(viewer());
    cabinet().closePDF();
    cabinet().closePreview();
    // The sum is zero only if each of the three counters is zero.
    EXPECT_EQ(notes + selections + busies, 0);
    cabinet().setNote(QStringLiteral("А"));
    cabinet().setNote(QStringLiteral("А"));
    EXPECT_EQ(notes, 1);
}

}  // namespace
}  // namespace varnholt
