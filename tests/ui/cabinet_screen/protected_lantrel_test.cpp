// The protected web chart in its sheet, against the stand-in over TLS: the two cookies
// reach the service and nothing else of the chart leaves memory, the main frame moves only
// between the sections of its root, sub-frames load only the chart's documents, and every
// failure becomes its notice, or none where the stop was ours.
#include <signal.h>

#include "cabinet_screen/lantrel_chart_fixture.h"
#include "standin_demo.h"
#include "themed_pictures.h"

namespace varnholt::test {
namespace {

const std::string kRoot = "/patient/imaging/lantrel/";

// Signs in as the patient before making the links, so a test body starts with links_ ready but no
// chart open. The helpers go and frame run scripts in page(), so a test calls openChart() before
// either of them.
class LantrelChartOnStandIn : public LantrelChartTest {
protected:
    void SetUp() override {
        LantrelChartTest::SetUp();
        connectAs(CabinetStandIn::patient());
        makeLinks();
    }
    /// Sends the main frame to `url` from the page's script.
    void go(const std::string& url) {
        // The address goes between single quotes unescaped, so it must not contain one. A single
        // arg call also matters: a second one would take the %2 of an address such as "course%2F"
        // for a placeholder. The closing "true" makes the script's result a plain value.
        inPage(page(), QStringLiteral("location.href = '%1'; true").arg(QString::fromStdString(url)));
    }
    /// Adds a sub-frame loading `url`.
    void frame(const std::string& url) {
        // The function wrapper keeps f out of the page's global scope; a global const would make
        // the second call in the same page fail as a redeclaration. Frames are never removed, so
        // they add up within a test.
        inPage(page(), QStringLiteral("(() => { const f = document.createElement('iframe'); f.src = '%1';"
                                      " document.body.appendChild(f); return true; })()")
                           .arg(QString::fromStdString(url)));
    }
};

TEST_F(LantrelChartOnStandIn, BothCookiesArriveAndStayOutOfThePagesReachAndOffTheDisk) {
    openChart();
    const std::vector<StandInChartRequest> requests = standIn().chartRequests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.front().target, kRoot + "mri/");
    EXPECT_TRUE(requests.front().sessionCookie);
    EXPECT_TRUE(requests.front().csrfCookie);
    EXPECT_EQ(sheet()->noticeLabel()->isVisible(), false);
    // HttpOnly: the page's scripts do not see them.
    EXPECT_EQ(inPage(page(), QStringLiteral("document.cookie")).toString(), QString());

    std::string session, csrf;
    // The values to look for on disk come from what the service really received. If the page was
    // requested more than once, the last request wins.
    for (const RecordedRequest& request : standIn().requests())
        if (request.target == kRoot + "mri/")
            session = sentCookie(request, "sessionid"), csrf = sentCookie(request, "csrftoken");
    // Without both values the file searches below would prove nothing, so the test stops here.
    ASSERT_FALSE(session.empty() || csrf.empty());
    sheet()->closeButton()->click();
    // The files are searched only after the last web view is gone, so anything written while the
    // chart was closing is covered too.
    ASSERT_TRUE(spinUntil([&] { return webViews() == 0; }));
    EXPECT_EQ(links_->sheet(), nullptr);
    EXPECT_EQ(filesContaining(chartHome().home, session).size(), 0u) << "the session cookie reached a file";
    EXPECT_EQ(filesContaining(chartHome().home, csrf).size(), 0u) << "the CSRF cookie reached a file";
}

TEST_F(LantrelChartOnStandIn, TheMainFrameMovesToAnotherSectionOfItsRoot) {
    openChart();
    go(origin() + kRoot + "course/");
    ASSERT_TRUE(waitForSection("course"));
    EXPECT_TRUE(notices_.empty());
}

TEST_F(LantrelChartOnStandIn, AMainFrameOutsideTheSectionsIsRefusedWithTheNotice) {
    openChart();
    const uint16_t own = standIn().endpoint().port.value();
    const std::string port = std::to_string(own);
    // Picks a neighbouring port that is still valid: 8443 gives 8444, while 65535, the highest
    // port, gives 65534.
    const std::string otherPort = std::to_string(own == 65535 ? own - 1 : own + 1);
    // Each address departs in one respect from one that is accepted, such as the "course/" section
    // of the test above, so a refusal can be put down to that one difference. As 443 is the
    // default for https, the browser drops it, and that case arrives with no port at all.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"a deeper path", origin() + kRoot + "mri/series/"},
        {"no final /", origin() + kRoot + "course"},
        {"an unknown section", origin() + kRoot + "atlas/"},
        {"plain http", "http://localhost:" + port + kRoot + "course/"},
        {"another port", "https://localhost:" + otherPort + kRoot + "course/"},
        {"port 443", "https://localhost:443" + kRoot + "course/"},
        {"a user", "https://doctor@localhost:" + port + kRoot + "course/"},
        {"a query", origin() + kRoot + "course/?series=2"},
        {"an escape", origin() + kRoot + "course%2F"},
        {"two dots", origin() + kRoot + "..course/"},
        {"another chart", origin() + "/doctor/patients/17/imaging/lantrel/mri/"},
    };
    for (const auto& [what, url] : cases) {
        SCOPED_TRACE(what);
        // Every case writes the same text, so only the growing count shows that this case produced
        // a notice of its own. A refusal leaves the page on "mri", which is where the next case
        // starts from.
        const std::size_t before = notices_.size();
        go(url);
        ASSERT_TRUE(waitForNotices(before + 1));
        EXPECT_EQ(notices_.back(), QString::fromUtf8(ProtectedLantrel::kOutsideChart));
        EXPECT_EQ(shownSection(), QStringLiteral("mri"));
    }
    // The one request is the page loaded by openChart(); the eleven refused addresses added none.
    EXPECT_EQ(standIn().chartRequests().size(), 1u) << "a refused page reached the service";
    EXPECT_TRUE(sheet()->noticeLabel()->isVisible());
    EXPECT_EQ(sheet()->noticeLabel()->text(), QString::fromUtf8(ProtectedLantrel::kOutsideChart));
}

TEST_F(LantrelChartOnStandIn, ARedirectHopOutOfTheChartIsRefused) {
    openChart();
    // The main frame: with the main-frame notice; a sub-frame: silently.
    StandInFault mainHop;
    // Both faults sit on addresses that are allowed in themselves, so the first request goes out
    // and only the redirect's target can be the reason for refusal.
    mainHop.redirectTo = origin() + "/patient/imaging/";
    standIn().setFault("GET", kRoot + "course/", mainHop);
    StandInFault frameHop;
    frameHop.redirectTo = origin() + kRoot + "files/scan.gif";
    standIn().setFault("GET", kRoot + "files/moved.html", frameHop);

    frame(origin() + kRoot + "files/moved.html");
    frame(origin() + kRoot + "files/after.html");
    // The sub-frames have had their turn before the main frame moves. A notice from the redirected
    // frame would therefore make two in the list below, not one.
    ASSERT_TRUE(spinUntil([&] { return received(kRoot + "files/moved.html") && received(kRoot + "files/after.html"); },
                          kChartWaitMs));
    go(origin() + kRoot + "course/");
    ASSERT_TRUE(waitForNotices(1));
    EXPECT_EQ(notices_, std::vector<QString>{QString::fromUtf8(ProtectedLantrel::kOutsideChart)});
    EXPECT_TRUE(received(kRoot + "course/"));
    EXPECT_EQ(shownSection(), QStringLiteral("mri"));
    EXPECT_FALSE(received(kRoot + "files/scan.gif"));
    const std::vector<RecordedRequest> requests = standIn().requests();
    const bool reachedImaging = std::any_of(requests.begin(), requests.end(),
                                            [](const RecordedRequest& r) { return r.target == "/patient/imaging/"; });
    EXPECT_FALSE(reachedImaging);
}

TEST_F(LantrelChartOnStandIn, SubFramesLoadOnlyTheChartsHtmlDocumentsAndRefuseSilently) {
    openChart();
    // An image, a document under another root, a section that only the main frame may open, and an
    // otherwise acceptable document with a query.
    const std::vector<std::string> refused = {
        origin() + kRoot + "files/scan.gif",
        origin() + "/doctor/lantrel/files/view.html",
        origin() + kRoot + "course/",
        origin() + kRoot + "files/view.html?x=1",
    };
    for (const std::string& url : refused) frame(url);
    // Loaded after the refused ones: once it is in, they had their turn.
    const std::string allowed = kRoot + "files/series/3/view.html";
    frame(origin() + allowed);
    ASSERT_TRUE(spinUntil([&] { return received(allowed); }, kChartWaitMs));
    // Arrival at the service does not prove the document was displayed, so the frames are searched
    // for its "file" element. Reading a refused frame may throw or find no document; the catch
    // turns that into false and the search goes on to the next frame.
    ASSERT_TRUE(spinUntil(
        [&] {
            return inPage(page(), QStringLiteral("[...document.querySelectorAll('iframe')].some(f => {"
                                                 " try { return !!f.contentDocument.getElementById('file'); }"
                                                 " catch (e) { return false; } })"))
                .toBool();
        },
        kChartWaitMs));
    for (const std::string& url : refused) EXPECT_FALSE(received(url.substr(origin().size()))) << url;
    EXPECT_TRUE(notices_.empty());
    EXPECT_EQ(shownSection(), QStringLiteral("mri"));
}

TEST_F(LantrelChartOnStandIn, AWindowRequestIsCancelledSilently) {
    openChart();
    const std::size_t windows = QApplication::topLevelWidgets().size();
    // window.open returns null when no window is made; the double negation turns either outcome
    // into a plain boolean.
    EXPECT_FALSE(
        inPage(page(), QStringLiteral("!!window.open('%1')").arg(QString::fromStdString(origin() + kRoot + "course/")))
            .toBool());
    // A frame loaded afterwards shows the page went on.
    frame(origin() + kRoot + "files/after.html");
    ASSERT_TRUE(spinUntil([&] { return received(kRoot + "files/after.html"); }, kChartWaitMs));
    EXPECT_FALSE(received(kRoot + "course/"));
    EXPECT_TRUE(notices_.empty());
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
}

TEST_F(LantrelChartOnStandIn, AnyStatusBut200IsThePageUnavailableNotice) {
    openChart();
    // 206 is a success code in HTTP, yet it must fail like 404. Each status gets its own section,
    // so received() cannot be satisfied by the previous round's request.
    for (const int status : {404, 206}) {
        SCOPED_TRACE(status);
        const std::string section = status == 404 ? "course" : "spine";
        StandInFault fault;
        fault.status = status;
        standIn().setFault("GET", kRoot + section + "/", fault);
        const std::size_t before = notices_.size();
        go(origin() + kRoot + section + "/");
        ASSERT_TRUE(waitForNotices(before + 1));
        EXPECT_EQ(notices_.back(), QString::fromUtf8(ProtectedLantrel::kPageUnavailable));
        EXPECT_TRUE(received(kRoot + section + "/"));
    }
}

TEST_F(LantrelChartOnStandIn, AStoppedServiceIsAFailedConnection) {
    standIn().stop();
    links_->mriButton()->click();
    ASSERT_TRUE(waitForNotices(1));
    EXPECT_EQ(notices_, std::vector<QString>{QString::fromUtf8(ProtectedLantrel::kConnectionFailed)});
    // The view stays after a failed connection, unlike the failed session further down, where
    // there is none.
    EXPECT_NE(webView(), nullptr);
}

TEST_F(LantrelChartOnStandIn, ClosingTheSheetWhileTheCookiesAreStoredLeavesNothing) {
    // Queued behind the host's first step, which hands both cookies to the store.
    bool closed = false;
    // While a sheet is up, each change posts a click on its close button instead of closing it
    // inside the signal. Once the sheet is gone, the next change sets closed.
    const auto connection = QObject::connect(links_.get(), &LantrelLinks::presentationChanged, links_.get(), [&] {
        if (LantrelSheet* shown = sheet())
            QMetaObject::invokeMethod(shown->closeButton(), &QAbstractButton::click, Qt::QueuedConnection);
        else
            closed = true;
    });
    links_->mriButton()->click();
    ASSERT_TRUE(spinUntil([&] { return closed; }));
    // Left connected, the handler would close the second chart as well.
    QObject::disconnect(connection);
    EXPECT_EQ(webViews(), 0u);
    // A second chart opens and loads: by then the first one's cookie store has answered.
    openChart();
    EXPECT_EQ(webViews(), 1u);
    // The single request belongs to the second chart, so the first one never got as far as asking
    // for its page.
    EXPECT_EQ(standIn().chartRequests().size(), 1u);
    EXPECT_TRUE(notices_.empty());
    EXPECT_TRUE(links_->notice().isEmpty());
}

TEST_F(LantrelChartOnStandIn, EndingTheSessionBetweenTheTapAndTheReplyDropsTheChart) {
    // Holding the session here lets the test still ask it for a chart after the cabinet has ended
    // it.
    const std::shared_ptr<OmbriskSession> old = cabinet().session();
    links_->mriButton()->click();
    cabinet().end(model_.viewer());
    // Asked after the tap on the same session: its answer comes after the tap's.
    bool later = false;
    QObject receiver;
    // Success and failure both set the flag, because only the moment of the answer matters.
    old->chartLantrel(
        std::nullopt, false, &receiver, platform::TaskHandle::make(), [&](LantrelChart) { later = true; },
        [&](std::exception_ptr) { later = true; });
    ASSERT_TRUE(spinUntil([&] { return later; }));
    EXPECT_EQ(links_->sheet(), nullptr);
    EXPECT_NE(cabinet().note(), QString::fromUtf8(LantrelLinks::kRefusedNote));
}

TEST_F(LantrelChartOnStandIn, ARefusedChartIsTheNoteWithoutTheFailuresOwnText) {
    // The patient asks for a doctor's chart.
    LantrelLinks foreign(cabinet(), standin::kChartPatientNumber);
    foreign.mriButton()->click();
    ASSERT_TRUE(spinUntil([&] { return !cabinet().note().isEmpty(); }));
    // Comparing the whole note, not a part of it, shows that no text of the failure was added.
    EXPECT_EQ(cabinet().note(), QString::fromUtf8(LantrelLinks::kRefusedNote));
    EXPECT_EQ(foreign.sheet(), nullptr);
}

TEST_F(LantrelChartOnStandIn, TheEndOfThePagesProcessIsTheSessionEndedNotice) {
    openChart();
    const qint64 renderer = page()->renderProcessPid();
    // Must hold before the kill: a process id of 0 would send SIGKILL to the test's own process
    // group.
    ASSERT_GT(renderer, 0);
    ASSERT_EQ(::kill(pid_t(renderer), SIGKILL), 0);
    ASSERT_TRUE(waitForNotices(1));
    EXPECT_EQ(notices_, std::vector<QString>{QString::fromUtf8(ProtectedLantrel::kSessionEnded)});
    EXPECT_NE(webView(), nullptr);
}

TEST_F(LantrelChartOnStandIn, ACookieValueThatBreaksItsCookieOpensNoSession) {
    // Values the session never holds (it takes tokens only), spliced into the cookie text.
    struct Case {
        const char* what;
        std::string session;
        std::string csrf;
    };
    // In a cookie's text a semicolon starts an attribute and a line break ends the line. Each case
    // spoils one value and keeps the other well formed, so one bad cookie is enough to fail the
    // session.
    const std::vector<Case> cases = {
        {"a session naming another domain", "abcdefghijklmnop; Domain=other.test", "abcdefghijklmnop"},
        {"a CSRF token ending the cookie's line", "abcdefghijklmnop", "abcdefghijklmnop\nq=r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LantrelChart chart;
        chart.id = UUID::random();
        chart.origin = standIn().endpoint();
        chart.root = kRoot;
        chart.section = "mri";
        chart.session = c.session;
        chart.csrfToken = c.csrf;
        ProtectedLantrel host(chart);
        std::vector<QString> written;
        // The connection is made after the host is built, so the test relies on the notice coming
        // later, from the event loop, and not from the constructor.
        QObject::connect(&host, &ProtectedLantrel::noticeWritten, &host,
                         [&](const QString& text) { written.push_back(text); });
        ASSERT_TRUE(spinUntil([&] { return !written.empty(); }));
        EXPECT_EQ(written, std::vector<QString>{QString::fromUtf8(ProtectedLantrel::kSessionFailed)});
        EXPECT_EQ(host.view(), nullptr);
    }
    EXPECT_TRUE(standIn().chartRequests().empty());
}

/// With VARNHOLT_SHOTS naming a folder, the sheet's pictures are written there.
void keep(QWidget& widget, const char* name) {
    const QByteArray folder = qgetenv("VARNHOLT_SHOTS");
    if (folder.isEmpty()) return;
    // The folder must already exist, since saving does not create it; a picture that cannot be
    // written fails the test.
    EXPECT_TRUE(widget.grab().save(QString::fromUtf8(folder) + u'/' + QString::fromUtf8(name)));
}

/// In the program's theme, as the pictures show it.
class LantrelChartPicture : public LantrelChartOnStandIn {
protected:
    // As a member it is set up before SetUp() runs and lasts until after TearDown(), so the
    // widgets a test makes live entirely under it.
    ProgramTheme theme;
};

TEST_F(LantrelChartPicture, TheSheetWithTheChartAndWithARefusalUncut) {
    openChart();
    EXPECT_EQ(sheet()->minimumSize(), QSize(850, 610));
    EXPECT_EQ(sheet()->size(), QSize(1230, 810));
    EXPECT_TRUE(sheet()->isModal());
    EXPECT_FALSE(sheet()->noticeLabel()->isVisible());
    settle(300);  // the page's first frame on screen
    // Joining the cut texts into one string makes a failure print which ones were cut. The check
    // is repeated below because the notice takes room in the sheet.
    EXPECT_EQ(cutTexts(*sheet()).join(QStringLiteral("; ")).toStdString(), "");
    keep(*sheet(), "lantrel-chart-sheet.png");
    go(origin() + kRoot + "atlas/");
    ASSERT_TRUE(waitForNotices(1));
    EXPECT_TRUE(sheet()->noticeLabel()->isVisible());
    settle(300);
    EXPECT_EQ(cutTexts(*sheet()).join(QStringLiteral("; ")).toStdString(), "");
    keep(*sheet(), "lantrel-refused-navigation.png");
}

class LantrelChartUntrusted : public LantrelChartTest {
protected:
    LantrelChartUntrusted() : LantrelChartTest(CabinetStandIn::Options{}) {}
};

TEST_F(LantrelChartUntrusted, AServiceCertificateOfAnUnknownAuthorityIsAFailedConnection) {
    connectAs(CabinetStandIn::patient());
    makeLinks();
    links_->mriButton()->click();
    ASSERT_TRUE(waitForNotices(1));
    EXPECT_EQ(notices_, std::vector<QString>{QString::fromUtf8(ProtectedLantrel::kConnectionFailed)});
    // The TLS handshake comes before any HTTP, so a rejected certificate means that no request,
    // and no cookie, was sent.
    EXPECT_TRUE(standIn().chartRequests().empty());
}

}  // namespace
}  // namespace varnholt::test
