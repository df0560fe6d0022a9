// The full-window lesson module: which entry page each role loads, the empty state with
// the way back when that page is missing (never the other role's page in its place), the
// player replaced when the role leads to another page and kept when it does not, and the
// theme's ground.
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <memory>

#include "lesson_views/cell_atlas_view.h"
#include "lesson_views/lesson_module_fixture.h"
#include "lesson_views/local_cell_player.h"
#include "theme/content_unavailable.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"

namespace varnholt::test {
namespace {

// The fixture owns one view at a time, and its back action adds to `backs`. Each test writes a
// LessonBundle with the entry pages it wants and, except where no window is needed, builds the
// view through show(). It then changes role or suspension and looks at which of player() and
// unavailable() is set. Widgets the view has replaced may still await deferred deletion, so
// settle() has to run before a test counts children or expects an old one gone.
struct CellAtlas : ::testing::Test {
    std::unique_ptr<CellAtlasView> view;
    int backs = 0;

    CellAtlasView& show(LessonBundle& pages, bool research) {
        // The new view is built before the assignment destroys the one held so far. `backs`
        // carries on counting across calls.
        view =
            std::make_unique<CellAtlasView>(pages.setting(), LantrelTopic::body, research, false, [this] { ++backs; });
        view->resize(900, 600);
        view->show();
        // Visibility checks and mouse clicks need a window that is really on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return *view;
    }
    // Deferred deletions normally wait for the event loop. Naming the event type delivers them
    // now, and the null receiver means for every object.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(CellAtlas, EachRoleLoadsItsOwnPageOrShowsTheEmptyState) {
    const struct {
        bool doctorPage, researchPage, research;
        const char* page;  // none: the empty state
    } cases[] = {
        {true, true, false, "lantrel-doctor.html"},
        {true, true, true, "lantrel-research.html"},
        {true, false, true, nullptr},  // no fallback to the doctor's page
        {false, true, false, nullptr},
        {false, false, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.doctorPage << c.researchPage << " research " << c.research);
        LessonBundle pages(c.doctorPage, c.researchPage);
        CellAtlasView& atlas = show(pages, c.research);
        if (c.page) {
            // A fatal check, because the lines below dereference the player.
            ASSERT_NE(atlas.player(), nullptr);
            EXPECT_EQ(atlas.unavailable(), nullptr);
            EXPECT_EQ(atlas.player()->page(), pages.page(QString::fromLatin1(c.page)));
            EXPECT_TRUE(atlas.player()->page().isLocalFile());
            // Compared with the view's actual size rather than 900 × 600, which the window system
            // may change.
            EXPECT_EQ(atlas.player()->size(), atlas.size()) << "the module fills the view";
        } else {
            EXPECT_EQ(atlas.player(), nullptr) << "no host without a page";
            ASSERT_NE(atlas.unavailable(), nullptr);
            EXPECT_TRUE(atlas.unavailable()->isVisible());
            EXPECT_EQ(atlas.unavailable()->title()->text(), QStringLiteral("Не найден файл учебного атласа"));
            EXPECT_FALSE(atlas.unavailable()->description()->isVisible()) << "a title alone";
            EXPECT_TRUE(atlas.findChildren<LocalCellPlayer*>().isEmpty());
            // The page's way back is missing with it: the empty state offers it.
            ASSERT_NE(atlas.backButton(), nullptr);
            EXPECT_TRUE(atlas.backButton()->isVisible());
            // The counter outlives a row: without the reset, the second empty-state row would read
            // 2 after its click.
            backs = 0;
            QTest::mouseClick(atlas.backButton(), Qt::LeftButton);
            EXPECT_EQ(backs, 1);
        }
        EXPECT_EQ(atlas.palette().color(QPalette::Window), CorvasseTheme::base());
        EXPECT_EQ(atlas.palette().color(QPalette::WindowText), CorvasseTheme::text());
        // Qt paints a child widget's palette ground only with this flag set, so the colours alone
        // would not show once the view is embedded.
        EXPECT_TRUE(atlas.autoFillBackground());
        // The view goes while its bundle still exists; the temporary folder is removed with
        // `pages` at the end of the pass.
        view.reset();
    }
}

TEST_F(CellAtlas, AnEmptyStateWithoutABackActionOffersNone) {
    LessonBundle pages(false, false);
    // This view is never shown, so the checks ask only whether the widgets exist, not whether they
    // are visible.
    CellAtlasView atlas(pages.setting(), LantrelTopic::spine, false, false, {});
    EXPECT_NE(atlas.unavailable(), nullptr);
    EXPECT_EQ(atlas.backButton(), nullptr);
}

TEST_F(CellAtlas, AnotherRoleReplacesThePlayerTheSameRoleKeepsIt) {
    LessonBundle pages;
    CellAtlasView& atlas = show(pages, false);
    // A QPointer turns null when its object is destroyed, which lets the test watch the old
    // player's end without touching freed memory.
    const QPointer<LocalCellPlayer> doctor = atlas.player();
    ASSERT_FALSE(doctor.isNull());

    atlas.setResearch(false);
    EXPECT_EQ(atlas.player(), doctor.data());
    atlas.setSuspended(true);
    atlas.setSuspended(false);
    EXPECT_EQ(atlas.player(), doctor.data()) << "a pause keeps the page";

    atlas.setResearch(true);
    ASSERT_NE(atlas.player(), nullptr);
    EXPECT_NE(atlas.player(), doctor.data());
    EXPECT_EQ(atlas.player()->page(), pages.page(QStringLiteral("lantrel-research.html")));
    // A child created under a window already on screen stays hidden until it is shown.
    EXPECT_TRUE(atlas.player()->isVisible());
    // The old player may still be a child awaiting deletion, and would make the count below 2.
    settle();
    EXPECT_TRUE(doctor.isNull()) << "the old host goes with its player";
    EXPECT_EQ(atlas.findChildren<LocalCellPlayer*>().size(), 1);
    EXPECT_EQ(backs, 0);
}

TEST_F(CellAtlas, BackgroundAndBackSendOneSuspensionEachWayWithoutAReload) {
    LessonBundle pages;
    CellAtlasView& atlas = show(pages, false);
    LocalCellPlayer* player = atlas.player();
    ASSERT_NE(player, nullptr);
    // Until the entry page has heard from the host, a script could run in the blank document,
    // where there is no load mark.
    ASSERT_TRUE(pageLoaded(*player));
    QWebEnginePage* page = player->host()->page();
    // The page draws this number at random on each load, so an equal value later means the same
    // document is still there.
    const QVariant loaded = evaluate(page, QStringLiteral("window.loadMark"));
    EXPECT_EQ(receivedSuspensions(*player), QStringLiteral("[false]")) << "once after the load";

    atlas.setSuspended(true);
    // Repeating the same state must send nothing: otherwise the list would read [false,true,true].
    atlas.setSuspended(true);
    EXPECT_EQ(receivedSuspensions(*player), QStringLiteral("[false,true]"));
    atlas.setSuspended(false);
    EXPECT_EQ(receivedSuspensions(*player), QStringLiteral("[false,true,false]"));
    EXPECT_EQ(evaluate(page, QStringLiteral("window.loadMark")), loaded) << "the page was not reloaded";
    EXPECT_EQ(atlas.player(), player);
    EXPECT_EQ(player->host()->page(), page);
}

TEST_F(CellAtlas, ThePagesBackLinkRunsTheBackAction) {
    LessonBundle pages;
    CellAtlasView& atlas = show(pages, true);
    followBackLink(atlas);
    // The link is followed in the engine's own time, so the back action arrives after the script
    // has returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return backs == 1; }, kPageWaitMs));
}

TEST_F(CellAtlas, ARoleWithoutItsPageShowsTheEmptyStateUntilTheRoleChangesBack) {
    LessonBundle pages(true, false);
    CellAtlasView& atlas = show(pages, false);
    ASSERT_NE(atlas.player(), nullptr);
    atlas.setResearch(true);
    // No settle() is needed here: player() must be null as soon as the role has changed.
    EXPECT_EQ(atlas.player(), nullptr);
    ASSERT_NE(atlas.unavailable(), nullptr);
    EXPECT_TRUE(atlas.unavailable()->isVisible());
    atlas.setResearch(false);
    ASSERT_NE(atlas.player(), nullptr);
    EXPECT_EQ(atlas.player()->page(), pages.page(QStringLiteral("lantrel-doctor.html")));
    // The empty state may be waiting for deletion too, and findChildren would still find it.
    settle();
    EXPECT_TRUE(atlas.findChildren<ContentUnavailable*>().isEmpty());
}

}  // namespace
}  // namespace varnholt::test
