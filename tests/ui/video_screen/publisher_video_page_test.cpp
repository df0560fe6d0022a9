// The publisher's page in its web view, served by the loopback server: the update rule
// (the address shown now is not loaded again, another one is), media that wait for the
// user's click, and the profile kept in a private folder of its own.
#include <QFileInfo>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

#include "loopback_http_server.h"
#include "support/test_folder.h"
#include "video_screen/publisher_video_page.h"

namespace varnholt {
namespace {

// Upper limit for one wait on the web engine, 15 s; the waits return as soon as their condition
// holds, so a fast run does not pay for it.
constexpr int kPageWaitMs = 15000;

// With no-store a repeated load has to come back to the server instead of the engine's cache,
// which is what lets requestsFor stand for the number of loads. The length is counted in bytes of
// the UTF-8 body.
ScriptedReply html(const std::string& body) {
    return {replyHead(200, {"Content-Type: text/html; charset=utf-8", "Cache-Control: no-store",
                            "Content-Length: " + std::to_string(body.size())}),
            body};
}

class PublisherVideoPageTest : public ::testing::Test {
protected:
    // The routes are registered before a page exists, since constructing one in open is enough to
    // start its first load.
    PublisherVideoPageTest() {
        server_.on("/", html("<html><body>root</body></html>"));
        server_.on("/a.html", html("<html><body>a</body></html>"));
        server_.on("/b.html", html("<html><body>b</body></html>"));
        window_.resize(640, 480);
        new QVBoxLayout(&window_);
        window_.layout()->setContentsMargins(0, 0, 0, 0);
    }

    QUrl address(const std::string& target) const { return QUrl(QString::fromStdString(server_.url(target))); }

    /// Shows the page of `url` and waits until it has loaded; counts every load it starts.
    void open(const QUrl& url) {
        // The folder handed over here is where the profile test later looks for publisher-pages.
        page_ = std::make_unique<PublisherVideoPage>(url, &window_, QString::fromStdString(folder_.path().string()));
        window_.layout()->addWidget(page_.get());
        QObject::connect(page_->page(), &QWebEnginePage::loadStarted, [this] { ++loads_; });
        // Counts failed loads as well, as the success flag is ignored; the tests tell the pages
        // apart by address and by the server's requests.
        QObject::connect(page_->page(), &QWebEnginePage::loadFinished, [this](bool) { ++finished_; });
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished_ == 1; }, kPageWaitMs));
    }

    // The engine answers a script asynchronously, so the event loop runs here until the callback
    // has come. Without an answer the result stays an invalid QVariant, which reads as 0 or false.
    QVariant evaluate(const QString& script) const {
        bool answered = false;
        QVariant result;
        page_->page()->runJavaScript(script, [&](const QVariant& value) {
            result = value;
            answered = true;
        });
        // ADD_FAILURE, because the ASSERT macros return without a value and need a void function.
        if (!QTest::qWaitFor([&] { return answered; }, kPageWaitMs)) ADD_FAILURE() << script.toStdString();
        return result;
    }

    int requestsFor(const std::string& target) const {
        int count = 0;
        for (const RecordedRequest& request : server_.requests()) count += request.target == target;
        return count;
    }

    // Declared first and so destroyed last, after the page, the window and the server.
    TestFolder folder_{currentTestName()};
    LoopbackHTTPServer server_;
    QWidget window_;
    // Declared after the window, its Qt parent, and so destroyed before it; that takes the page
    // off the window's children, and the window does not delete it a second time.
    std::unique_ptr<PublisherVideoPage> page_;
    int loads_ = 0;
    int finished_ = 0;
};

TEST_F(PublisherVideoPageTest, TheShownAddressIsNotLoadedAgainAndAnotherOneIs) {
    open(address("/a.html"));
    page_->showPage(address("/a.html"));
    // A load that must not happen gives nothing to wait for, so half a second is left for a wrong
    // one to show in the counters.
    QTest::qWait(500);
    EXPECT_EQ(loads_, 1);
    EXPECT_EQ(requestsFor("/a.html"), 1);

    page_->showPage(address("/b.html"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished_ == 2; }, kPageWaitMs));
    EXPECT_EQ(page_->page()->url(), address("/b.html"));
    EXPECT_EQ(requestsFor("/b.html"), 1);

    // The engine shows a site's address without a path with "/": the same page.
    const QUrl site = address("");
    page_->showPage(site);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished_ == 3; }, kPageWaitMs));
    // Compared literally, the address without a path would differ from the shown one ending in "/"
    // and load again: loads_ would reach 4 and "/" would be requested twice.
    page_->showPage(site);
    QTest::qWait(500);
    EXPECT_EQ(loads_, 3);
    EXPECT_EQ(requestsFor("/"), 1);
}

TEST_F(PublisherVideoPageTest, AVideoInThePageWaitsForAClick) {
    const std::filesystem::path clip = folder_ / "clip.webm";
    // Ten seconds of a test pattern, 250 frames at 25 a second, in WebM, which the engine plays
    // without proprietary codecs. The ffmpeg program must be on the path.
    const std::string encode =
        "ffmpeg -loglevel error -f lavfi -i testsrc=duration=10:size=160x120:rate=25 "
        "-c:v libvpx -b:v 300k -y '" +
        clip.string() + "'";
    ASSERT_EQ(std::system(encode.c_str()), 0);
    // Registered after the encoding, because the length header is read from the finished file.
    server_.on(
        "/clip.webm",
        ScriptedReply{.head = replyHead(200, {"Content-Type: video/webm",
                                              "Content-Length: " + std::to_string(std::filesystem::file_size(clip))}),
                      .bodyFile = clip});
    // Autoplay, a muted one, a play() of the page's own before any click, and one on a click.
    server_.on("/video.html", html("<html><body style='margin:0'><video id='v' autoplay muted loop src='/clip.webm'"
                                   " style='width:100%;height:100%'></video><script>"
                                   "const v = document.getElementById('v');"
                                   "setTimeout(() => v.play().catch(() => {}), 300);"
                                   "document.addEventListener('click', () => v.play());"
                                   "</script></body></html>"));
    open(address("/video.html"));
    const QString video = QStringLiteral("document.getElementById('v')");
    // From readyState 2 on there is a picture for the current position, so a video standing at 0
    // is held back and not merely still loading.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return evaluate(video + QStringLiteral(".readyState")).toInt() >= 2; }, kPageWaitMs));
    // Longer than the page's 300 ms timer, so its own play() has been tried before the checks.
    QTest::qWait(1000);
    EXPECT_TRUE(evaluate(video + QStringLiteral(".paused")).toBool());
    EXPECT_EQ(evaluate(video + QStringLiteral(".currentTime")).toDouble(), 0.0);

    // The view's focus proxy is the inner widget that takes the input for the page; a click sent
    // to the view itself would not reach it.
    QWidget* surface = page_->view()->focusProxy();
    ASSERT_NE(surface, nullptr);
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, surface->rect().center());
    // Position as well as state is checked: time past 0.3 s shows that frames really advance.
    EXPECT_TRUE(QTest::qWaitFor([&] { return evaluate(video + QStringLiteral(".currentTime")).toDouble() > 0.3; },
                                kPageWaitMs));
    EXPECT_FALSE(evaluate(video + QStringLiteral(".paused")).toBool());
}

TEST_F(PublisherVideoPageTest, TheProfileKeepsItsDataInAPrivateFolderAndServesEveryPage) {
    open(address("/a.html"));
    QWebEngineProfile* profile = page_->page()->profile();
    // An off-the-record profile keeps its data in memory, and the folders checked below would mean
    // nothing.
    EXPECT_FALSE(profile->isOffTheRecord());
    const std::filesystem::path base = folder_ / "publisher-pages";
    EXPECT_EQ(profile->persistentStoragePath().toStdString(), (base / "storage").string());
    EXPECT_EQ(profile->cachePath().toStdString(), (base / "cache").string());
    for (const std::filesystem::path& folder : {base, base / "storage", base / "cache"}) {
        struct stat status {};
        ASSERT_EQ(::stat(folder.c_str(), &status), 0) << folder;
        // The mask drops the file type bits and leaves the permissions: 0700 is full access for
        // the owner and none for group and others.
        EXPECT_EQ(status.st_mode & 0777, 0700u) << folder;
    }
    const PublisherVideoPage second(address("/b.html"), nullptr, QString::fromStdString(folder_.path().string()));
    // The same pointer, not just equal paths: two pages on one folder share one profile object.
    EXPECT_EQ(second.page()->profile(), profile);
}

}  // namespace
}  // namespace varnholt
