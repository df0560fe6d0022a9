// Where a module page may go: its own local pages only; the two action links from the
// main frame; secure links to the browser; and no file read outside the module's folder.
#include <QSignalSpy>

#include <fstream>

#include "lantrel_module_fixture.h"
#include "lessons/lantrel_navigation.h"
#include "platform/confined_web_profile.h"

namespace varnholt::test {
namespace {

TEST(LantrelNavigationRules, DecideEveryKindOfRequest) {
    const QUrl local(QStringLiteral("file:///opt/bundle/lantrel-doctor.html"));
    const struct {
        const char* url;
        bool link;
        bool mainFrame;
        LantrelNavigation expected;
    } rows[] = {
        {"file:///opt/bundle/lantrel-doctor.html", false, true, LantrelNavigation::allow},
        {"file:///opt/bundle/./x/../lantrel-doctor.html", false, true, LantrelNavigation::allow},
        {"file:///opt/bundle/lantrel-doctor.html?x=1", false, true, LantrelNavigation::refuse},
        {"file:///opt/bundle/lantrel-doctor.html#top", true, true, LantrelNavigation::refuse},
        {"file:///opt/bundle/mri-atlas.html", false, true, LantrelNavigation::refuse},
        {"file:///opt/bundle/catalog.json", false, true, LantrelNavigation::refuse},
        {"file:///opt/bundle/mri-atlas.html", false, false, LantrelNavigation::allow},
        {"file:///opt/bundle/mri-surfaces.html", true, false, LantrelNavigation::allow},
        {"file:///opt/bundle/lantrel-doctor.html", false, false, LantrelNavigation::refuse},
        {"file:///opt/bundle/catalog.json", false, false, LantrelNavigation::refuse},
        {"file:///opt/other/mri-atlas.html", false, false, LantrelNavigation::refuse},
        {"file:///opt/bundle-x/mri-atlas.html", false, false, LantrelNavigation::refuse},
        {"file://server/opt/bundle/mri-atlas.html", false, false, LantrelNavigation::refuse},
        {"blob:file:///6e3f0a9c-1b2d-4c5e-8f70-1a2b3c4d5e6f", true, false, LantrelNavigation::refuse},
        {"lantrel-action:back", true, true, LantrelNavigation::back},
        {"lantrel-action:back", true, false, LantrelNavigation::refuse},
        {"lantrel-action:back", false, true, LantrelNavigation::refuse},
        {"lantrel-action:fullscreen", true, true, LantrelNavigation::fullScreen},
        {"lantrel-action:fullscreen", true, false, LantrelNavigation::refuse},
        {"https://radiopaedia.org/articles/x", true, true, LantrelNavigation::openInBrowser},
        {"https://radiopaedia.org/articles/x", true, false, LantrelNavigation::openInBrowser},
        {"https://radiopaedia.org/articles/x", false, true, LantrelNavigation::refuse},
        {"https://user@radiopaedia.org/", true, true, LantrelNavigation::refuse},
        {"https://user:secret@radiopaedia.org/", true, true, LantrelNavigation::refuse},
        {"https:///path-without-host", true, true, LantrelNavigation::refuse},
        {"http://radiopaedia.org/", true, true, LantrelNavigation::refuse},
        {"mailto:doctor@example.org", true, true, LantrelNavigation::refuse},
        {"ftp://example.org/file", true, true, LantrelNavigation::refuse},
        {"", true, true, LantrelNavigation::refuse},
    };
    for (const auto& row : rows)
        EXPECT_EQ(decideLantrelNavigation(QUrl(QString::fromLatin1(row.url)), row.link, row.mainFrame, local,
                                          LantrelPlayer::pages()),
                  row.expected)
            << row.url << (row.mainFrame ? " (main frame)" : " (child frame)");
}

TEST(LantrelNavigationRules, FileConfinementResolvesLinksAndComparesWholeFolders) {
    TestFolder root(currentTestName());
    std::filesystem::create_directories(root / "module" / "deep");
    std::filesystem::create_directories(root / "module-x");
    std::filesystem::create_symlink(root / "module-x", root / "module" / "out");
    std::filesystem::create_symlink(root / "module" / "deep", root / "in");
    const auto file = [&](const std::filesystem::path& path) {
        return QUrl::fromLocalFile(QString::fromStdString(path.string()));
    };
    const std::filesystem::path folder = root / "module";
    EXPECT_TRUE(platform::fileInsideFolder(file(folder / "page.html"), folder));
    EXPECT_TRUE(platform::fileInsideFolder(file(folder / "deep" / "missing.js"), folder));
    EXPECT_TRUE(platform::fileInsideFolder(file(root / "in" / "page.html"), folder));  // a link that leads in
    EXPECT_FALSE(platform::fileInsideFolder(file(folder / "out" / "page.html"), folder));
    EXPECT_FALSE(platform::fileInsideFolder(file(root / "module-x" / "page.html"), folder));
    EXPECT_FALSE(platform::fileInsideFolder(file(folder / ".." / "secret.txt"), folder));
    EXPECT_FALSE(platform::fileInsideFolder(file(folder), folder));
    EXPECT_FALSE(platform::fileInsideFolder(QUrl(QStringLiteral("https://example.org/")), folder));
    EXPECT_FALSE(platform::fileInsideFolder(file(folder / "page.html"), {}));
}

using LantrelNavigationOnPage = LantrelModuleTest;

TEST_F(LantrelNavigationOnPage, BackRunsFromTheMainFrameOnly) {
    open(LantrelTopic::body);
    // From the sub-page first: a link there is no command.
    eval(QStringLiteral("(function () { var a = %1.document.createElement('a'); a.href = 'lantrel-action:back';"
                        " %1.document.body.appendChild(a); a.click(); })()")
             .arg(QString::fromLatin1(subFrame)));
    const QVariantList box = eval(
                                 "(function () { var r = document.getElementById('back').getBoundingClientRect();"
                                 " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                                 .toList();
    ASSERT_EQ(box.size(), 2);
    click(QPoint(int(box[0].toDouble()), int(box[1].toDouble())));
    EXPECT_TRUE(QTest::qWaitFor([&] { return backs_ == 1; }, kPageWaitMs));
    EXPECT_EQ(backs_, 1);
    EXPECT_TRUE(opened_.opened.isEmpty());
    EXPECT_EQ(normalizedUrl(page()->url()).toString(), host()->local().toString());
}

TEST_F(LantrelNavigationOnPage, FullScreenSwitchesTheShownWindowAndNothingWithoutOne) {
    open(LantrelTopic::body, "lantrel-doctor.html", false, false);
    eval("document.getElementById('fullscreen').click()");
    eval("document.getElementById('back').click()");  // the queue of requests has been worked through
    EXPECT_TRUE(QTest::qWaitFor([&] { return backs_ == 1; }, kPageWaitMs));
    EXPECT_FALSE(window_.isVisible());
    EXPECT_FALSE(window_.isFullScreen());

    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    eval("document.getElementById('fullscreen').click()");
    EXPECT_TRUE(QTest::qWaitFor([&] { return window_.isFullScreen(); }, kPageWaitMs));
    eval("document.getElementById('fullscreen').click()");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window_.isFullScreen(); }, kPageWaitMs));
}

TEST_F(LantrelNavigationOnPage, OnlySecureLinksWithoutCredentialsReachTheBrowser) {
    open(LantrelTopic::body);
    const auto follow = [&](const QString& frame, const QString& address) {
        eval(QStringLiteral("(function () { var a = %1.document.createElement('a'); a.href = '%2';"
                            " %1.document.body.appendChild(a); a.click(); })()")
                 .arg(frame, address));
    };
    const QString main = QStringLiteral("window"), child = QString::fromLatin1(subFrame);
    follow(main, QStringLiteral("http://radiopaedia.org/plain"));
    follow(main, QStringLiteral("https://user:secret@radiopaedia.org/credentials"));
    follow(child, QStringLiteral("mailto:doctor@example.org"));
    follow(child, QStringLiteral("ftp://example.org/file"));
    eval("document.getElementById('outside').click()");
    follow(child, QStringLiteral("https://radiopaedia.org/from-child"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened_.opened.size() == 2; }, kPageWaitMs));
    EXPECT_EQ(opened_.opened[0], QUrl(QStringLiteral("https://radiopaedia.org/articles/lumbar-spine")));
    EXPECT_EQ(opened_.opened[1], QUrl(QStringLiteral("https://radiopaedia.org/from-child")));
    EXPECT_EQ(normalizedUrl(page()->url()).toString(), host()->local().toString());
}

TEST_F(LantrelNavigationOnPage, FramesLoadOnlyTheModulesOwnPages) {
    std::filesystem::create_directories(root_ / "other");
    std::filesystem::copy_file(module_ / "cell-atlas.html", root_ / "other" / "cell-atlas.html");
    open(LantrelTopic::body);
    const QString child = QString::fromLatin1(subFrame);
    const QString entry = host()->local().toString();
    const auto childAt = [&](const QString& address) {
        eval(QStringLiteral("document.getElementById('sub').src = '%1'").arg(address));
    };
    // Each refused address leaves the sub-page as it was; the allowed one at the end shows.
    childAt(entry);
    childAt(QUrl::fromLocalFile(QString::fromStdString((module_ / "catalog.json").string())).toString());
    childAt(QUrl::fromLocalFile(QString::fromStdString((root_ / "other" / "cell-atlas.html").string())).toString());
    childAt(QStringLiteral("cell-atlas.html"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return eval(child + QStringLiteral(".location.href"))
                .toString()
                .endsWith(QStringLiteral("/module/cell-atlas.html"));
        },
        kPageWaitMs));
    // The main frame keeps the entry page's document whatever it is sent to. (A move to
    // a fragment stays in the document: the engine does not even ask.)
    eval("window.sameDocument = true");
    for (const QString& address : {QStringLiteral("mri-atlas.html"), QStringLiteral("catalog.json"),
                                   entry + QStringLiteral("?again"), entry + QStringLiteral("#part")}) {
        eval(QStringLiteral("location.href = '%1'").arg(address));
        eval("document.getElementById('back').click()");  // the request before this one has been decided
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return backs_ == 4; }, kPageWaitMs));
    EXPECT_EQ(page()->url().adjusted(QUrl::RemoveFragment), host()->local());
    EXPECT_TRUE(eval("window.sameDocument").toBool());
    EXPECT_EQ(eval("document.getElementById('sub').getAttribute('src')").toString(), QStringLiteral("cell-atlas.html"));
}

TEST_F(LantrelNavigationOnPage, APageReadsNoFileOutsideItsFolder) {
    std::filesystem::create_directories(root_ / "module-x");
    std::ofstream(root_ / "module-x" / "secret.txt") << "secret";
    std::ofstream(root_ / "secret.txt") << "secret";
    std::ofstream(module_ / "inside.txt") << "inside";
    std::filesystem::create_symlink(root_ / "secret.txt", module_ / "link.txt");
    open(LantrelTopic::body);
    const auto read = [&](const std::filesystem::path& file) {
        eval(QStringLiteral("window.readResult = undefined; fetch('%1').then(r => r.text())"
                            ".then(t => { window.readResult = 'read:' + t; }, () => { window.readResult = 'failed'; })")
                 .arg(QUrl::fromLocalFile(QString::fromStdString(file.string())).toString()));
        QString result;
        QTest::qWaitFor(
            [&] {
                result = eval("window.readResult").toString();
                return !result.isEmpty();
            },
            kPageWaitMs);
        return result;
    };
    EXPECT_EQ(read(module_ / "inside.txt"), QStringLiteral("read:inside"));
    EXPECT_EQ(read(root_ / "module-x" / "secret.txt"), QStringLiteral("failed"));
    EXPECT_EQ(read(root_ / "secret.txt"), QStringLiteral("failed"));
    EXPECT_EQ(read(module_ / "link.txt"), QStringLiteral("failed"));
}

}  // namespace
}  // namespace varnholt::test
