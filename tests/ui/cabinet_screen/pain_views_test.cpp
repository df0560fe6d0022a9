// The pain-map views on records made here: the drawing's hit test, the record view's
// description and list, the picture's cache and viewpoints, and the browser's loads with
// a fetch whose answers the test hands out one by one.
#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <deque>
#include <filesystem>
#include <map>

#include "../../app/spin_until.h"
#include "../../core/pain/pain_bodies.h"
#include "cabinet/pain_reference_cache.h"
#include "cabinet_screen/cabinet_plain_button.h"
#include "cabinet_screen/pain_drawing.h"
#include "cabinet_screen/pain_frame_view.h"
#include "cabinet_screen/pain_history_browser.h"
#include "cabinet_screen/pain_record_card.h"
#include "cabinet_screen/pain_reference_view.h"
#include "cabinet_screen/pain_site_selection.h"
#include "support/test_folder.h"
#include "theme/corvasse_button.h"
#include "theme/horizontal_scroll_row.h"
#include "theme/symbol_label.h"

namespace varnholt {
namespace {

namespace bodies = pain_bodies;

/// The build's bundle, or a folder standing in for it.
ResourceLocator bundleAt(const std::filesystem::path& folder) {
    // The file is looked for on each call and not when the locator is made, so one copied into the
    // folder later is found. An absent file gives nullopt.
    return [folder](std::string_view name, std::string_view extension) -> std::optional<std::filesystem::path> {
        const auto file = folder / (std::string(name) + "." + std::string(extension));
        return std::filesystem::exists(file) ? std::optional(file) : std::nullopt;
    };
}

PainAtlas::Projection flatProjection() {
    PainAtlas::Projection projection;
    projection.view = PainAtlas::Viewpoint::back;
    // The buffer needs one value per pixel of the full picture. The value is the same everywhere,
    // as the hit tests depend on positions and not on the picture.
    projection.pixels.assign(PainAtlas::Projection::kWidth * PainAtlas::Projection::kHeight, 12);
    projection.scale = 1;
    return projection;
}

/// A point site per mark, each at atlas x (which the back view shows mirrored) and z 0.
std::vector<PainHistory::Site> pointSites(std::size_t count) {
    std::vector<PainHistory::Site> sites;
    // Site i has the single vertex i, an index into the list of marks given to the drawing, so
    // both lists must be in the same order.
    for (std::size_t i = 0; i < count; ++i)
        sites.push_back({"point-" + std::to_string(i), "Точка", {int64_t(i)}, std::nullopt, {}, std::nullopt});
    return sites;
}

TEST(PainDrawingHits, aClickWithinSeventeenPointsChoosesTheNearestSiteTheEarlierOnATie) {
    const auto projection = std::make_shared<const PainAtlas::Projection>(flatProjection());
    // Marks at x = +14 and −14 show 14 points left and right of the centre (224, 512),
    // exactly: 14 / 448 is a binary fraction.
    const std::vector<std::optional<PainAtlas::Mark>> marks{PainAtlas::Mark{{14, 0, 0}}, PainAtlas::Mark{{-14, 0, 0}}};
    const PainDrawing drawing(projection, pointSites(2), marks);
    ASSERT_EQ(drawing.shapes().size(), 2u);
    const QSizeF size(448, 1024);
    struct Case {
        QPointF click;
        std::optional<std::string> site;
    };
    // Point-0 shows at x = 224 − 14 = 210 and point-1 at 238. A click at 194 is 16 away and hits,
    // one at 192 is 18 away and misses, and one 16.9 below point-1 still hits. The centre is 14
    // from both, so order decides.
    const Case cases[] = {
        {{210 - 16, 512}, "point-0"},
        {{210 - 18, 512}, std::nullopt},
        {{238, 512 + 16.9}, "point-1"},
        {{224, 512}, "point-0"},  // a tie: the earlier site
    };
    for (const Case& test : cases)
        EXPECT_EQ(drawing.nearest(test.click, size), test.site) << test.click.x() << "," << test.click.y();
}

TEST(PainDrawingHits, aSiteWithAnUnplacedVertexHasNoShapeAndCaptionsUseTheLocale) {
    const auto projection = std::make_shared<const PainAtlas::Projection>(flatProjection());
    std::vector<PainHistory::Site> sites = pointSites(2);
    // Vertex 2 is the mark left empty below, so this path cannot be drawn, though its vertex 0 is
    // placed. Path-1 uses two placed marks and can be.
    sites.push_back({"path-0", "Путь боли 1", {0, 2}, std::nullopt, {}, std::nullopt});
    sites.push_back({"path-1", "Путь боли 2", {0, 1}, std::nullopt, {}, std::nullopt});
    // The two placed marks differ by (3, 4, 0), which gives path-1 a length of √(9 + 16) = 5. The
    // 1.25 is exact in binary and shows as 1,3, so the half rounds up.
    const std::vector<std::optional<PainAtlas::Mark>> marks{
        PainAtlas::Mark{{1.25F, 2, 3}}, PainAtlas::Mark{{4.25F, 6, 3}, PainAtlas::Binding::recorded}, std::nullopt};
    const PainDrawing drawing(projection, sites, marks, platform::russianLocale());
    ASSERT_EQ(drawing.shapes().size(), 3u) << "path-0 has a vertex without a mark";
    EXPECT_EQ(drawing.shape(std::string("point-0"))->measurement, QStringLiteral("XYZ атласа · 1,3 / 2,0 / 3,0 мм"));
    EXPECT_FALSE(drawing.shape(std::string("point-0"))->recorded);
    EXPECT_EQ(drawing.shape(std::string("path-1"))->measurement, QStringLiteral("Ломаная на атласе · 5,0 мм"));
    // One recorded vertex is enough to mark the whole path as recorded, since its other vertex has
    // the default binding, as point-0 shows.
    EXPECT_TRUE(drawing.shape(std::string("path-1"))->recorded);
    EXPECT_EQ(drawing.shape(std::string("path-0")), nullptr);
}

/// A record with `count` point sites (each a focus) and the details `details`.
PainHistory::Frame recordWith(std::size_t count, nlohmann::json snapshot = {}, nlohmann::json extra = {}) {
    nlohmann::json points = nlohmann::json::array();
    // The points have no anchors, so a record made here has sites to list but nothing that can be
    // placed on the atlas.
    for (std::size_t i = 0; i < count; ++i) points.push_back({{"focus", true}});
    // The default arguments are null JSON values, so null stands for "not given". A snapshot that
    // is given must bring its own structureId, and its geometry is replaced below in either case.
    if (snapshot.is_null()) snapshot = {{"structureId", "ob.bp3d4.FMA7163"}};
    snapshot["geometry"] = {{"version", 1}, {"points", points}, {"paths", nlohmann::json::array()}};
    nlohmann::json details = bodies::details(bodies::kObservation);
    // Merges over the standard details, so `extra` replaces the keys it names and leaves the rest.
    if (!extra.is_null()) details.update(extra);
    // The record goes through text and the real reader, so the tests get a frame as an answer
    // would give it, checked against the id passed here.
    return PainHistory::frame(nlohmann::json{{"details", details}, {"snapshot", snapshot}}.dump(), bodies::kObservation);
}

QStringList detailTexts(const PainFrameView& view) {
    QStringList texts;
    // The lines are widgets of differing types, hence the two casts; a line that is neither type
    // is left out of the result.
    for (QWidget* line : view.detailLines()) {
        if (auto* label = qobject_cast<QLabel*>(line)) texts << label->text();
        if (auto* symbol = qobject_cast<SymbolLabel*>(line)) texts << symbol->text();
    }
    return texts;
}

struct PainRecordView : ::testing::Test {
    ResourceLocator bundle = bundleAt(VARNHOLT_BUNDLE_DIR);
};

TEST_F(PainRecordView, theSiteListIsAsTallAsItsRowsUpTo460) {
    // With 138 a row plus 35, three rows give 449 and four would give 587, so four is the first
    // count cut to 460. The view is never shown, so the height must be set when it is built.
    for (const auto [sites, height] : {std::pair{1, 173}, std::pair{3, 449}, std::pair{4, 460}, std::pair{9, 460}}) {
        PainFrameView view(recordWith(sites), bundle);
        ASSERT_NE(view.siteList(), nullptr) << sites;
        EXPECT_EQ(view.siteList()->height(), height) << sites;
    }
}

TEST_F(PainRecordView, thePostureLineFollowsThePoseAndItsConfirmation) {
    // The details' pose is "Сидя" in all cases and the snapshot's label, where there is one, is
    // "Стоя", so the text tells which source was used. The confirmation comes from the snapshot
    // even when the label does not, and only an explicit false adds the remark.
    struct Case {
        const char* name;
        nlohmann::json pose;  // null: none
        const char* line;     // nullptr: no posture line
    };
    const Case cases[] = {
        {"a label not confirmed", {{"label", "Стоя"}, {"confirmed", false}}, "Положение · Стоя (не подтверждено)"},
        {"a label confirmed", {{"label", "Стоя"}, {"confirmed", true}}, "Положение · Стоя"},
        {"a label, no confirmation", {{"label", "Стоя"}}, "Положение · Стоя"},
        {"no label: the details' pose, still unconfirmed", {{"confirmed", false}}, "Положение · Сидя (не подтверждено)"},
        {"no pose: the details' pose", nullptr, "Положение · Сидя"},
    };
    for (const Case& test : cases) {
        nlohmann::json snapshot{{"structureId", "ob.bp3d4.FMA7163"}};
        // A null pose leaves the key out altogether instead of writing a null under it.
        if (!test.pose.is_null()) snapshot["visualPose"] = test.pose;
        PainFrameView view(recordWith(1, snapshot, {{"pose", "Сидя"}}), bundle);
        EXPECT_TRUE(detailTexts(view).contains(QString::fromUtf8(test.line))) << test.name;
    }
}

TEST_F(PainRecordView, layersWithoutANameAndEmptyTextsLeaveTheirLinesOut) {
    // Neither name gives a layer, and "nerves" further down does, so the names are matched with
    // regard to case.
    nlohmann::json snapshot{{"structureId", "ob.bp3d4.FMA7163"}, {"functionalSystems", {"unknown", "Nerves"}}};
    PainFrameView none(recordWith(1, snapshot, {{"place", ""}, {"text", " "}}), bundle);
    const QStringList texts = detailTexts(none);
    EXPECT_FALSE(texts.join("\n").contains(QStringLiteral("Слои карты"))) << texts.join(" | ").toStdString();
    EXPECT_FALSE(texts.join("\n").contains(QStringLiteral("Место наблюдения")));
    EXPECT_TRUE(texts.contains(QStringLiteral(" "))) << "white space counts as text";

    // One unknown name among known ones is skipped without taking the line away.
    snapshot["functionalSystems"] = {"unknown", "nerves", "skin"};
    PainFrameView named(recordWith(1, snapshot), bundle);
    EXPECT_TRUE(detailTexts(named).contains(QStringLiteral("Слои карты · Нервная, Поверхность тела")));
}

TEST_F(PainRecordView, aRowClickChoosesItsSiteAndScrollsItIntoTheMiddle) {
    PainFrameView view(recordWith(8), bundle);
    // The view needs a size and has to be shown before the rows and the scroll position can be
    // measured.
    view.resize(700, 900);
    view.show();
    EXPECT_EQ(view.selection().site(), std::optional<std::string>("point-0")) << "the first site when shown";
    ASSERT_EQ(view.siteRows().size(), 8u);
    view.selection().setSite("point-6");
    QScrollArea* list = view.siteList();
    const QWidget* row = view.siteRows()[6];
    // The row's centre is taken in the viewport's coordinates, so it already includes the
    // scrolling. One row of tolerance is allowed, as a row near the end may be unable to reach the
    // exact middle.
    const int middle = row->mapTo(list->viewport(), row->rect().center()).y();
    EXPECT_NEAR(middle, list->viewport()->height() / 2, row->height()) << "scrolled to the row";
    view.siteRows()[2]->click();
    EXPECT_EQ(view.selection().site(), std::optional<std::string>("point-2"));
    view.siteRows()[2]->click();
    EXPECT_EQ(view.selection().site(), std::optional<std::string>("point-2")) << "a second click keeps it";
}

TEST(PainReferenceViews, eachViewpointIsRenderedOnceAndAFailedLoadIsTriedAgain) {
    TestFolder folder("pain-reference");
    // The folder starts empty, which is what makes the first load fail. The views share one cache,
    // so what a load leaves behind affects the next view.
    const std::filesystem::path bundle = folder.path();
    PainReferenceCache cache;
    PainSiteSelection selection;
    const PainHistory::Frame record = recordWith(1);
    const auto sites = record.snapshot.geometry->sites();

    PainReferenceView missing(record, sites, selection, bundleAt(bundle), nullptr, &cache);
    missing.show();
    ASSERT_TRUE(test::spinUntil([&] { return missing.failed(); }));
    EXPECT_EQ(qobject_cast<SymbolLabel*>(missing.stateLine())->text(), QStringLiteral("Поверхность атласа недоступна"));

    // The files arrive only after the failure, so the next view succeeds only if that failure was
    // not kept in the cache.
    for (const char* name : {"bodyparts3d.json", "bodyparts3d.bin"})
        std::filesystem::copy_file(std::filesystem::path(VARNHOLT_BUNDLE_DIR) / name, bundle / name);
    PainReferenceView first(record, sites, selection, bundleAt(bundle), nullptr, &cache);
    first.show();
    ASSERT_TRUE(test::spinUntil([&] { return first.drawing().has_value(); }, 60000)) << "the next load tries again";
    // One render so far: the failed load has not been counted, and the drawing exists even though
    // no site could be placed on it.
    EXPECT_EQ(cache.renders(), 1);
    EXPECT_EQ(qobject_cast<SymbolLabel*>(first.stateLine())->text(), QStringLiteral("Нет совместимых координат"))
        << "the record's points have no anchors";

    PainReferenceView second(record, sites, selection, bundleAt(bundle), nullptr, &cache);
    second.show();
    ASSERT_TRUE(test::spinUntil([&] { return second.drawing().has_value(); }, 60000));
    EXPECT_EQ(cache.renders(), 1) << "the second record shows the stored picture";

    // Two quick switches: only the last viewpoint's drawing arrives, with no failure.
    second.setViewpoint(PainAtlas::Viewpoint::front);
    second.setViewpoint(PainAtlas::Viewpoint::profile);
    ASSERT_TRUE(test::spinUntil(
        [&] { return second.drawing() && second.drawing()->projection().view == PainAtlas::Viewpoint::profile; },
        60000));
    EXPECT_FALSE(second.failed());
    // At most back, front and profile. The front may or may not have been rendered before the
    // second switch overtook it, so the exact number is not fixed.
    EXPECT_LE(cache.renders(), 3);
    // The count is taken here for that reason, and the return to the back view must leave it as it
    // is.
    const int rendered = cache.renders();
    second.setViewpoint(PainAtlas::Viewpoint::back);
    ASSERT_TRUE(test::spinUntil(
        [&] { return second.drawing() && second.drawing()->projection().view == PainAtlas::Viewpoint::back; }));
    EXPECT_EQ(cache.renders(), rendered) << "back again is immediate";
}

/// A fetch whose answers wait until the test hands them out.
struct HeldFetch {
    // Keeps the task handle beside the callbacks, so a test can see whether the browser cancelled
    // a call that is still waiting.
    struct Call {
        std::string request;
        platform::TaskHandle task;
        std::function<void(std::string)> onValue;
        std::function<void(std::exception_ptr)> onError;
    };
    // Oldest first; a test answers calls in the order in which they were made.
    std::deque<Call> calls;

    PainFetch function() {
        // The function holds a pointer to this object, so a HeldFetch must outlive the browser
        // that uses it. The tests declare it first for that.
        return [this](std::string request, QObject*, const platform::TaskHandle& task,
                      std::function<void(std::string)> onValue, std::function<void(std::exception_ptr)> onError) {
            calls.push_back({std::move(request), task, std::move(onValue), std::move(onError)});
        };
    }
    /// Answers the oldest waiting call with `body`.
    void answer(const std::string& body) {
        ASSERT_FALSE(calls.empty());
        // The call is taken off the queue before its callback runs, because the callback may ask
        // for more: the answer with a page makes the browser request its first record, which lands
        // in `calls`. A cancelled call is answered all the same.
        Call call = std::move(calls.front());
        calls.pop_front();
        call.onValue(body);
    }
};

constexpr char kGrant[] = "7e2d4c1b-9f8a-4e6d-b5c4-3a2918f7e6d5";

std::string frameBody(const std::string& id) {
    return bodies::frame(id, {{"structureId", "ob.bp3d4.FMA7163"}}).dump();
}

TEST(PainBrowserLoads, anEmptyPageAndAMapOnlyPageSayWhatTheyHold) {
    HeldFetch fetch;
    PainHistoryBrowser browser(kGrant, fetch.function(), bundleAt(VARNHOLT_BUNDLE_DIR));
    browser.show();
    // Showing the browser makes the request at once, so no event loop has to turn before the queue
    // is read.
    ASSERT_EQ(fetch.calls.size(), 1u);
    EXPECT_EQ(fetch.calls.front().request, "/care/grants/" + std::string(kGrant) + "/atlas/history/?kind=all&page=1");
    // No records and no shared diary: the second would call for the lock line, and the checks
    // below show that the first prevails.
    fetch.answer(bodies::page({}, false).dump());
    EXPECT_EQ(qobject_cast<SymbolLabel*>(browser.detailLine())->text(), QStringLiteral("Доступных записей пока нет"));
    EXPECT_FALSE(browser.timeline()->isVisibleTo(&browser));
    EXPECT_FALSE(browser.lockLine()->isVisibleTo(&browser)) << "no lock line without records";
    EXPECT_TRUE(fetch.calls.empty()) << "no record to load";

    browser.reloadButton()->click();
    // Now with two map versions and the diary still not shared, the lock line appears. The request
    // for the first record is left unanswered, as only the page matters here.
    fetch.answer(bodies::page({bodies::mapVersion(2), bodies::mapVersion(1)}, false).dump());
    EXPECT_TRUE(browser.lockLine()->isVisibleTo(&browser));
    EXPECT_EQ(browser.cards().size(), 2u);
}

TEST(PainBrowserLoads, anAnswerForARecordNoLongerChosenIsDropped) {
    HeldFetch fetch;
    PainHistoryBrowser browser(kGrant, fetch.function(), bundleAt(VARNHOLT_BUNDLE_DIR));
    browser.show();
    const std::string first = bodies::mapVersion(2);
    const std::string second = bodies::mapVersion(1);
    fetch.answer(bodies::page({first, second}).dump());
    ASSERT_EQ(fetch.calls.size(), 1u) << "the first record loads at once";
    // The record's id goes into the query percent-encoded: each colon in "draft:", the map's id
    // and ":2" becomes %3A.
    EXPECT_EQ(fetch.calls.front().request,
              "/care/grants/" + std::string(kGrant) + "/atlas/history/?frame=draft%3A" + bodies::kMap + "%3A2");

    browser.cards()[1]->click();
    // The first call is still waiting, so both loads are now held and can be answered in turn.
    ASSERT_EQ(fetch.calls.size(), 2u);
    EXPECT_TRUE(fetch.calls.front().task.cancelled()) << "the old load is cancelled";
    // The cancelled call's callback is run on purpose, with a valid body for the old record:
    // cancelling alone is not enough, and the browser has to ignore a late answer by itself.
    fetch.answer(frameBody(first));
    EXPECT_EQ(browser.frameView(), nullptr) << "its answer is dropped";
    EXPECT_FALSE(browser.error());
    fetch.answer(frameBody(second));
    ASSERT_NE(browser.frameView(), nullptr);
    EXPECT_EQ(browser.frame()->details.id, second);

    // Leaving keeps only the page number; coming back loads it again.
    browser.hide();
    // Both record calls were answered before, so the queue is empty here, and the single call
    // found after showing again is the one for the page.
    EXPECT_FALSE(browser.page());
    browser.show();
    ASSERT_EQ(fetch.calls.size(), 1u);
    EXPECT_TRUE(fetch.calls.front().request.ends_with("page=1"));
}

}  // namespace
}  // namespace varnholt
