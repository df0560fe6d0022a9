// The guarded profile by itself, under a page that decides nothing: the frame requests its
// rule refuses never leave the engine, whether the main frame asks or a sub-frame, and a
// redirect's hop to a refused page never loads; the documents' own resources are not its
// business. (On this engine the guard can act on a hop only after the hop's request has
// gone out; the chart's page stops hops before they are sent, which its own tests show.)
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <gtest/gtest.h>

#include <string>

#include "../../app/spin_until.h"
#include "loopback_http_server.h"
#include "platform/guarded_web_profile.h"

namespace varnholt {
namespace {

ScriptedReply html(const std::string& body) {
    return ScriptedReply{replyHead(200, {"Content-Type: text/html", "Content-Length: " + std::to_string(body.size())}),
                         body};
}

class GuardedProfile : public ::testing::Test {
protected:
    GuardedProfile() {
        server_.on("/allowed/", html("<p id='main'>main</p>"));
        server_.on("/allowed/frame.html", html("<p id='frame'>frame</p>"));
        server_.on("/refused/", html("<p>refused</p>"));
        server_.on("/refused/frame.html", html("<p>refused frame</p>"));
        server_.on("/allowed/hop/", ScriptedReply{replyHead(302, {"Location: /refused/", "Content-Length: 0"}), ""});
        server_.on("/allowed/picture.gif", html("not a picture"));
    }
    ~GuardedProfile() override { delete page_; }

    bool received(const std::string& target) const {
        for (const RecordedRequest& request : server_.requests())
            if (request.target == target) return true;
        return false;
    }
    /// Loads `target` in the main frame; whether the load succeeded.
    bool load(const std::string& target) {
        std::optional<bool> finished;
        const auto connection =
            QObject::connect(page_, &QWebEnginePage::loadFinished, page_, [&](bool ok) { finished = ok; });
        page_->load(QUrl(QString::fromStdString(server_.url(target))));
        EXPECT_TRUE(test::spinUntil([&] { return finished.has_value(); }));
        QObject::disconnect(connection);
        return finished.value_or(false);
    }
    void run(const QString& script) {
        bool done = false;
        page_->runJavaScript(script, [&](const QVariant&) { done = true; });
        EXPECT_TRUE(test::spinUntil([&] { return done; }));
    }

    LoopbackHTTPServer server_;
    platform::GuardedWebProfile profile_{[](const QUrl& url, bool main) {
        return url.path().startsWith(QStringLiteral("/allowed/")) &&
               (main ? url.path().endsWith(u'/') : url.path().endsWith(QStringLiteral(".html")));
    }};
    QWebEnginePage* page_ = new QWebEnginePage(profile_.profile());
};

TEST_F(GuardedProfile, RefusedFrameRequestsNeverReachTheServer) {
    EXPECT_TRUE(load("/allowed/"));
    EXPECT_FALSE(load("/refused/"));
    EXPECT_FALSE(received("/refused/"));
    EXPECT_FALSE(load("/allowed/hop/"));
    EXPECT_TRUE(received("/allowed/hop/"));
    EXPECT_TRUE(load("/allowed/"));
    run(
        QStringLiteral("for (const src of ['/refused/frame.html', '/allowed/picture.gif', '/allowed/frame.html']) {"
                       " const f = document.createElement('iframe'); f.src = src; document.body.appendChild(f); }"));
    ASSERT_TRUE(test::spinUntil([&] { return received("/allowed/frame.html"); }));
    EXPECT_FALSE(received("/refused/frame.html"));
    EXPECT_FALSE(received("/allowed/picture.gif"));
}

TEST_F(GuardedProfile, KeepsNothingOnDiskAndNoCache) {
    EXPECT_TRUE(profile_.profile()->isOffTheRecord());
    EXPECT_EQ(profile_.profile()->httpCacheType(), QWebEngineProfile::NoCache);
}

}  // namespace
}  // namespace varnholt
