// What the host tells a module page: the start object, the suspension and power state
// (sent only when it changed, never into a loading page, once after each load), relayed
// by the shell into its sub-pages, and the end of the module.
#include <QScopeGuard>
#include <QSignalSpy>

#include <fstream>

#include "lantrel_module_fixture.h"
#include "shell/lab_section.h"

namespace varnholt::test {
namespace {

constexpr char kRunning[] = R"([{"call":"setCellSuspended","args":[false,false]}])";

using LantrelSuspension = LantrelModuleTest;

TEST_F(LantrelSuspension, TheStartObjectReachesTheMainFrameOnly) {
    open(LantrelTopic::mri);
    EXPECT_EQ(eval("JSON.stringify(window.lantrelStart)").toString(),
              QStringLiteral(R"({"topic":"mri","inlineFullscreen":false})"));
    EXPECT_EQ(eval(QStringLiteral("typeof %1.lantrelStart").arg(subFrame)).toString(), QStringLiteral("undefined"));
    EXPECT_EQ(eval("document.getElementById('sub').getAttribute('src')").toString(), QStringLiteral("mri-atlas.html"));
}

// The shell names its topic as the sidebar names the section that opens it.
TEST_F(LantrelSuspension, TheShellNamesEachTopicAsItsSectionIsNamed) {
    std::vector<std::pair<LantrelTopic, QString>> rows = {
        {LantrelTopic::rounds, QStringLiteral("клинические разборы")}};
    for (LabSection section : kAllLabSections)
        if (const std::optional<LantrelTopic> topic = lantrelTopic(section)) {
            const QString title = rawValue(section);
            rows.emplace_back(*topic, title.left(1).toLower() + title.mid(1));
        }
    ASSERT_EQ(rows.size(), 8u);
    for (const auto& [topic, name] : rows) {
        SCOPED_TRACE(name.toStdString());
        if (player_) {
            QPointer<LantrelPlayer> gone = host();
            player_.reset();
            ASSERT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }, kPageWaitMs));
        }
        open(topic);
        EXPECT_EQ(eval("document.getElementById('topic').textContent").toString(), QStringLiteral("Тема: ") + name);
    }
}

TEST_F(LantrelSuspension, TheStateIsSentOnceAfterLoadingAndOnlyWhenItChanges) {
    open(LantrelTopic::body);
    EXPECT_EQ(received(), QString::fromLatin1(kRunning));
    player_->setSuspended(false);
    player_->setSuspended(false);
    player_->setSuspended(true);
    player_->setSuspended(true);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return received().count(QStringLiteral("setCellSuspended")) == 2; }, kPageWaitMs));
    player_->setSuspended(false);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return received().count(QStringLiteral("setCellSuspended")) == 3; }, kPageWaitMs));
    EXPECT_EQ(received(), QStringLiteral(R"([{"call":"setCellSuspended","args":[false,false]},)"
                                         R"({"call":"setCellSuspended","args":[true,false]},)"
                                         R"({"call":"setCellSuspended","args":[false,false]}])"));
}

TEST_F(LantrelSuspension, ALoadingPageIsToldNothingAndItsLoadEndsWithTheCurrentStateOnce) {
    open(LantrelTopic::body);
    const std::optional<QString> before = host()->lastScript();
    QSignalSpy started(page(), &QWebEnginePage::loadStarted);
    QSignalSpy finished(page(), &QWebEnginePage::loadFinished);
    page()->triggerAction(QWebEnginePage::Reload);
    ASSERT_TRUE(started.wait(kPageWaitMs));
    ASSERT_TRUE(host()->loading());
    player_->setSuspended(true);
    EXPECT_EQ(host()->lastScript(), before);  // not sent into the loading page
    ASSERT_TRUE(finished.count() > 0 || finished.wait(kPageWaitMs));
    EXPECT_EQ(host()->lastScript(), QStringLiteral("window.setCellSuspended?.(true, false)"));
    EXPECT_EQ(received(), QStringLiteral(R"([{"call":"setCellSuspended","args":[true,false]}])"));

    // The same state as before the reload still reaches the new document.
    page()->triggerAction(QWebEnginePage::Reload);
    ASSERT_TRUE(finished.wait(kPageWaitMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return received() == QStringLiteral(R"([{"call":"setCellSuspended","args":[true,false]}])"); },
        kPageWaitMs));
}

TEST_F(LantrelSuspension, AStateGivenBeforeTheEngineReportsTheLoadWaitsForTheEntryPage) {
    // Right after it is made the module is loading, though the engine has not said so yet:
    // what is given now reaches the entry page once it has loaded, not the blank document.
    player_ = std::make_unique<LocalCellPlayer>(
        QUrl::fromLocalFile(QString::fromStdString((module_ / "lantrel-doctor.html").string())), false,
        LantrelTopic::body, [] {}, services(), &window_);
    EXPECT_TRUE(host()->loading());
    player_->setSuspended(true);
    EXPECT_EQ(host()->lastScript(), std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host()->loading() && host()->lastScript(); }, kPageWaitMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return received() == QStringLiteral(R"([{"call":"setCellSuspended","args":[true,false]}])"); },
        kPageWaitMs));
}

TEST_F(LantrelSuspension, APowerChangeIsSentOnlyWhenLowPowerChanged) {
    open(LantrelTopic::body);
    savingPower_ = true;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return received().count(QStringLiteral("setCellSuspended")) == 2; }, kPageWaitMs));
    EXPECT_TRUE(received().endsWith(QStringLiteral(R"({"call":"setCellSuspended","args":[false,true]}])")));
    // A change of the monitor that leaves the answer as it was sends nothing: the same
    // script is not sent twice.
    emit power_.savingPowerChanged(true);
    savingPower_ = false;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return received().count(QStringLiteral("setCellSuspended")) == 3; }, kPageWaitMs));
    EXPECT_TRUE(received().endsWith(QStringLiteral(R"({"call":"setCellSuspended","args":[false,false]}])")));
}

TEST_F(LantrelSuspension, TheShellRelaysTheStateAndTheEndToItsSubPages) {
    open(LantrelTopic::spine);
    const QString child = QString::fromLatin1(subFrame);
    EXPECT_TRUE(QTest::qWaitFor([&] { return received(child) == QString::fromLatin1(kRunning); }, kPageWaitMs));
    player_->setSuspended(true);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return received(child).count(QStringLiteral("setCellSuspended")) == 2; }, kPageWaitMs));
    // A message from the sub-page itself, not from its parent, is not relayed.
    eval(child + QStringLiteral(".eval(\"postMessage({type: 'lantrel-dispose'}, '*')\")"));
    host()->dispose();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return received(child).contains(QStringLiteral("disposeCellAtlas")); }, kPageWaitMs));
    EXPECT_EQ(received(child).count(QStringLiteral("disposeCellAtlas")), 1);
    EXPECT_EQ(received().count(QStringLiteral("disposeCellAtlas")), 1);
}

TEST_F(LantrelSuspension, APageWithoutTheFunctionsStaysHarmless) {
    // A page that defines neither function: every call is the optional form.
    std::ofstream(module_ / "lantrel-doctor.html") << "<!doctype html><p>учебный модуль-заглушка</p>";
    open(LantrelTopic::body, "lantrel-doctor.html", false, true);
    player_->setSuspended(true);
    QSignalSpy disposed(host(), &LantrelPlayer::disposed);
    host()->dispose();
    EXPECT_TRUE(disposed.wait(kPageWaitMs));
    EXPECT_EQ(eval("document.body.textContent").toString(), QStringLiteral("учебный модуль-заглушка"));
}

TEST_F(LantrelSuspension, RemovingTheWidgetEndsTheModuleBeforeItsPageGoes) {
    // However slow the machine, the page's answer, not the time limit, ends the host here.
    const std::chrono::milliseconds wait = LantrelPlayer::disposalWait();
    LantrelPlayer::setDisposalWait(std::chrono::milliseconds(2 * kPageWaitMs));
    const auto restore = qScopeGuard([wait] { LantrelPlayer::setDisposalWait(wait); });
    open(LantrelTopic::body);
    QPointer<LantrelPlayer> host = player_->host();
    QSignalSpy disposed(host, &LantrelPlayer::disposed);
    QSignalSpy gone(host, &QObject::destroyed);
    player_.reset();
    ASSERT_FALSE(host.isNull());  // the page still has to run disposeCellAtlas
    EXPECT_TRUE(gone.wait(kPageWaitMs));
    EXPECT_EQ(disposed.count(), 1);
}

}  // namespace
}  // namespace varnholt::test
