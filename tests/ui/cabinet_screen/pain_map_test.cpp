// The pain maps of a care grant through the real session on the loopback stand-in: the
// browser's pages and records, its failures, and a record's picture and site list.
#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>

#include <tuple>

#include "cabinet_screen/cabinet_detail_pane.h"
#include "cabinet_screen/cabinet_screen_fixture.h"
#include "cabinet_screen/ombrisk_pain_map.h"
#include "cabinet_screen/pain_frame_view.h"
#include "cabinet_screen/pain_history_browser.h"
#include "cabinet_screen/pain_record_card.h"
#include "cabinet_screen/pain_reference_view.h"
#include "cabinet_screen/pain_site_selection.h"
#include "standin_demo.h"
#include "standin_pain.h"
#include "theme/busy_notice.h"
#include "theme/horizontal_scroll_row.h"
#include "theme/symbol_label.h"

namespace varnholt {
namespace {

// The helpers look the browser up afresh on each call, because choosing another entry replaces the
// detail pane and a pointer kept from before would no longer be good.
struct PainMaps : test::CabinetScreenOnStandIn {
    // Null while there is no detail pane or the chosen entry has no pain map; the tests use that
    // null as a result in its own right.
    PainHistoryBrowser* browser() {
        CabinetDetailPane* pane = view.detailPane();
        return pane && pane->painMap() ? pane->painMap()->browser() : nullptr;
    }
    /// Opens the shared atlas of the doctor's patients list.
    void openGrant() {
        // The ASSERT ends only this helper. It runs right after the entry is chosen, so the
        // browser must exist by then, though its first page may still be loading.
        connectAs(CabinetStandIn::doctor());
        chooseEntry(0, QStringLiteral("Орлов Дмитрий Сергеевич"));
        ASSERT_NE(browser(), nullptr);
    }
    // Can be polled at any moment, even with no browser. It asks for the view as well as the
    // frame, and compares ids, so a record still on screen from before does not count as the new
    // one.
    bool recordShown(std::size_t index) {
        PainHistoryBrowser* shown = browser();
        return shown && shown->frameView() && shown->frame() &&
               shown->frame()->details.id == standin::painRecordID(index);
    }
    void waitForRecord(std::size_t index) {
        ASSERT_TRUE(test::spinUntil([&] { return recordShown(index); })) << standin::painRecordID(index);
    }
    // Empty when the line is not a SymbolLabel, as during a load, when a BusyNotice stands there.
    // The browser itself must exist.
    QString detailText() {
        auto* line = qobject_cast<SymbolLabel*>(browser()->detailLine());
        return line ? line->text() : QString();
    }
};

TEST_F(PainMaps, theFirstPageAndItsFirstRecordOpenWithoutAClickAndTheOlderPageFollows) {
    openGrant();
    waitForRecord(0);
    PainHistoryBrowser* shown = browser();
    ASSERT_TRUE(shown->page());
    EXPECT_EQ(shown->cards().size(), standin::kPainPageSize);
    EXPECT_TRUE(shown->timeline()->isVisibleTo(&view));
    EXPECT_FALSE(shown->lockLine()->isVisibleTo(&view)) << "the diary is shared";
    EXPECT_EQ(shown->pageLine()->text(), QStringLiteral("1"));
    EXPECT_FALSE(shown->newerButton()->isEnabled());
    EXPECT_TRUE(shown->olderButton()->isEnabled());

    shown->olderButton()->click();
    // Record numbers run on through the whole history, so the first record of page 2 has the
    // number of records on page 1.
    waitForRecord(standin::kPainPageSize);
    EXPECT_EQ(shown->pageLine()->text(), QStringLiteral("2"));
    // The second page holds what the first left over, and the disabled older button below shows
    // that the history ends there.
    EXPECT_EQ(shown->cards().size(), standin::kPainRecordCount - standin::kPainPageSize);
    EXPECT_TRUE(shown->newerButton()->isEnabled());
    EXPECT_FALSE(shown->olderButton()->isEnabled());

    // Another entry and back: a new viewer, from page 1 again.
    chooseEntry(0, QStringLiteral("Иванова Мария Петровна"));
    // This entry has no pain map, so the old browser is gone and `shown` must not be used from
    // here on.
    EXPECT_EQ(browser(), nullptr);
    chooseEntry(0, QStringLiteral("Орлов Дмитрий Сергеевич"));
    waitForRecord(0);
    EXPECT_EQ(browser()->number(), 1);
}

TEST_F(PainMaps, aCardChoosesItsRecordAndAScoreOutOfRangeShowsNone) {
    openGrant();
    waitForRecord(0);
    // On the first page a card's position equals its record's number, which lets the record
    // constants index the cards directly.
    PainRecordCard* card = browser()->cards()[standin::kPainRecordWithoutScore];
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("painCardScore"))->text(), QStringLiteral("—"));
    EXPECT_NE(card->findChild<QLabel*>(QStringLiteral("painCardNoScore")), nullptr);
    EXPECT_EQ(card->findChild<QWidget*>(QStringLiteral("painCardBar")), nullptr);
    // Card 0 has a usable score and serves as the control: without it, a misspelt object name
    // would make the missing bar above pass by itself.
    EXPECT_NE(browser()->cards()[0]->findChild<QWidget*>(QStringLiteral("painCardBar")), nullptr);

    card->click();
    // Checked straight after the click with no wait, so the old view has to be removed by the
    // click itself and not when the answer comes.
    EXPECT_EQ(browser()->frameView(), nullptr) << "the old record goes while the new one loads";
    EXPECT_NE(qobject_cast<BusyNotice*>(browser()->detailLine()), nullptr);
    waitForRecord(standin::kPainRecordWithoutScore);
    const auto& lines = browser()->frameView()->detailLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(static_cast<SymbolLabel*>(lines.front())->text(), QStringLiteral("Общая оценка боли · —"));
}

TEST_F(PainMaps, anotherRecordInPlaceOfTheOneAskedForDropsThePageUntilReloaded) {
    // Has to be set before the grant opens, because the first record is asked for without a click.
    standIn.answerPainFrameAs(standin::painRecordID(0), standin::painRecordID(1));
    openGrant();
    ASSERT_TRUE(test::spinUntil([&] { return browser()->error().has_value(); }));
    EXPECT_EQ(*browser()->error(), QString::fromUtf8(PainHistoryBrowser::kRecordFailure));
    EXPECT_EQ(detailText(), QString::fromUtf8(PainHistoryBrowser::kRecordFailure));
    // One wrong record takes the whole page with it: the cards and the paging buttons are hidden,
    // and the reload button is the way back.
    EXPECT_FALSE(browser()->page());
    EXPECT_FALSE(browser()->timeline()->isVisibleTo(&view));
    EXPECT_FALSE(browser()->olderButton()->isVisibleTo(&view));
    EXPECT_TRUE(browser()->reloadButton()->isVisibleTo(&view));

    // Mapping the id to itself restores the right answer, so the reload can succeed.
    standIn.answerPainFrameAs(standin::painRecordID(0), standin::painRecordID(0));
    browser()->reloadButton()->click();
    waitForRecord(0);
    EXPECT_FALSE(browser()->error());
}

TEST_F(PainMaps, aPageThatBreaksTheRulesGivesThePageSentenceAndARefusedReadTheWorkspacesNote) {
    const std::string history = "/care/grants/" + std::string(standin::kGrantID) + "/atlas/history/";
    // The body is well-formed JSON and no fault is set, so the failure comes from the browser's
    // reading of the content and not from the transport.
    standIn.setBody("GET", history, R"({"items": [], "previous": 0, "diary_allowed": true})");
    openGrant();
    ASSERT_TRUE(test::spinUntil([&] { return browser()->error().has_value(); }));
    EXPECT_EQ(detailText(), QString::fromUtf8(PainHistoryBrowser::kPageFailure));
    EXPECT_EQ(model.cabinet().note(), QString()) << "the answer came; only the browser refuses it";

    // A read the service refuses is the workspace's failure: its note, and the entry goes.
    StandInFault refused;
    // The fault is set only after the first read has been answered, on the same path, so it is the
    // reload that meets it.
    refused.status = 500;
    standIn.setFault("GET", history, refused);
    browser()->reloadButton()->click();
    ASSERT_TRUE(test::spinUntil([&] { return !model.cabinet().note().isEmpty(); }));
    // The entry is no longer selected and its pane is gone, so the browser must not be touched
    // after this; the checks go through the model and the view.
    EXPECT_FALSE(model.cabinet().selected());
    EXPECT_EQ(view.detailPane(), nullptr);
}

TEST_F(PainMaps, aRecordShowsItsPictureAndListAndTheSitesItCouldNotPlace) {
    openGrant();
    waitForRecord(0);
    browser()->cards()[standin::kPainRecordOneOff]->click();
    waitForRecord(standin::kPainRecordOneOff);
    PainFrameView* record = browser()->frameView();
    ASSERT_NE(record->picture(), nullptr);
    ASSERT_EQ(record->siteRows().size(), 3u);
    // Each row has a fixed height and 35 is added once for the whole list. With the 449 expected
    // for three rows further down, a row is (449 − 35) / 3 = 138.
    EXPECT_EQ(record->siteList()->height(), 3 * PainFrameView::kRowHeight + 35);
    ASSERT_TRUE(test::spinUntil([&] { return record->selection().site().has_value(); })) << "chosen once shown";
    EXPECT_EQ(record->selection().site(), std::optional<std::string>("point-0"));
    PainReferenceView* picture = record->picture();
    EXPECT_EQ(picture->viewpoint(), PainAtlas::Viewpoint::back);
    // The wait is far longer than elsewhere, because the picture has to be loaded and rendered and
    // not just fetched.
    ASSERT_TRUE(test::spinUntil([&] { return picture->picture() != nullptr; }, 60000));
    // Three rows but two shapes: a site without a confirmed place stays in the list and is left
    // out of the drawing, which the line below counts as 2 of 3.
    ASSERT_EQ(picture->drawing()->shapes().size(), 2u);
    QStringList lines;
    for (const QLabel* line : picture->lines()) lines << line->text();
    EXPECT_TRUE(lines.contains(QStringLiteral("На модели 2 из 3 локализаций"))) << lines.join(" | ").toStdString();

    // The point that lies off its triangle has no confirmed place.
    record->siteRows()[1]->click();
    // Row 1 carries point-3, so a row's position cannot be used to work out its site's id.
    EXPECT_EQ(record->selection().site(), std::optional<std::string>("point-3"));
    // The texts are read again after the click, since the picture's lines depend on the chosen
    // site.
    lines.clear();
    for (const QLabel* line : picture->lines()) lines << line->text();
    EXPECT_TRUE(lines.contains(QStringLiteral("Для выбранной локализации нет подтверждённых координат.")));
}

TEST_F(PainMaps, aPathEndingOnAnInternalLayerIsPlacedByTheRecordAndSaysSo) {
    openGrant();
    waitForRecord(0);
    browser()->cards()[standin::kPainRecordContext]->click();
    waitForRecord(standin::kPainRecordContext);
    PainReferenceView* picture = browser()->frameView()->picture();
    ASSERT_TRUE(test::spinUntil([&] { return picture->picture() != nullptr; }, 60000));
    EXPECT_EQ(picture->drawing()->shapes().size(), 3u);
    // The site is set on the shared selection without a click, and the picture's lines are read
    // with no wait, so they must follow the selection at once.
    browser()->frameView()->selection().setSite("path-0");
    QStringList lines;
    for (const QLabel* line : picture->lines()) lines << line->text();
    EXPECT_TRUE(lines.contains(QStringLiteral("Координаты из записи. Внутренний слой локально не проверен.")))
        << lines.join(" | ").toStdString();
    // Only the beginning and the end of the text are compared; the length between them depends on
    // the record's coordinates.
    const auto* measurement = picture->findChild<QLabel*>(QStringLiteral("painMeasurement"));
    ASSERT_NE(measurement, nullptr);
    EXPECT_TRUE(measurement->text().startsWith(QStringLiteral("Ломаная на атласе · ")))
        << measurement->text().toStdString();
    EXPECT_TRUE(measurement->text().endsWith(QStringLiteral(" мм")));

    // Same record, other site: the note about the internal layer belongs to the chosen site and
    // not to the record as a whole.
    browser()->frameView()->selection().setSite("point-0");
    lines.clear();
    for (const QLabel* line : picture->lines()) lines << line->text();
    EXPECT_FALSE(lines.contains(QStringLiteral("Координаты из записи. Внутренний слой локально не проверен.")))
        << "the focus lies on the surface";
}

TEST_F(PainMaps, theSiteListIsAsTallAsItsRowsUpTo460) {
    openGrant();
    waitForRecord(0);
    // The height is rows × 138 + 35, capped at 460: one row gives 173, three give 449, and six
    // would give 863 and are cut to 460. Record 0 comes second, so clicking its card is a real
    // change of record.
    for (const auto [record, sites, height] :
         {std::tuple{standin::kPainRecordOneSite, 1u, 173}, std::tuple{std::size_t{0}, 3u, 449},
          std::tuple{standin::kPainRecordSixSites, 6u, 460}}) {
        browser()->cards()[record]->click();
        waitForRecord(record);
        ASSERT_EQ(browser()->frameView()->siteRows().size(), sites) << record;
        EXPECT_EQ(browser()->frameView()->siteList()->height(), height) << record;
    }
}

TEST_F(PainMaps, aPatientSharingOnlyTheMapsVersionsShowsTheLockLine) {
    // Set before the grant opens, so that the first page already comes without the diary's
    // records.
    standIn.shareOnlyMapVersions(true);
    openGrant();
    // The first record to open is number 1 and not 0, since record 0 is not among those shared.
    waitForRecord(1);
    EXPECT_TRUE(browser()->lockLine()->isVisibleTo(&view));
    // Half of the records remain, and the disabled older button shows that they fit on one page.
    EXPECT_EQ(browser()->cards().size(), standin::kPainRecordCount / 2);
    EXPECT_FALSE(browser()->olderButton()->isEnabled());
}

TEST_F(PainMaps, recordsWithoutAPlaceableDrawingShowTheirDescription) {
    openGrant();
    waitForRecord(0);
    // `list` tells whether the saved sites are still listed below the notice; of these cases only
    // the record on another model keeps them.
    struct Case {
        std::size_t record;
        const char* notice;
        bool list;
    };
    const Case cases[] = {
        {standin::kPainRecordUnsupported, "Формат разметки не поддерживается. Доступно описание записи.", false},
        {standin::kPainRecordWithoutMarks, "В этой записи нет анатомических отметок", false},
        {standin::kPainRecordOtherModel,
         "Для этой модели нет совместимой поверхности. Ниже показаны сохранённые локализации.", true},
    };
    for (const Case& test : cases) {
        // Indexing the cards by record number holds only on the first page, so a record added to
        // the cases has to be on it.
        browser()->cards()[test.record]->click();
        waitForRecord(test.record);
        PainFrameView* record = browser()->frameView();
        ASSERT_NE(record->marksNotice(), nullptr) << test.record;
        // The cast is unchecked and relies on the notice being a SymbolLabel; the ASSERT above
        // rules out null.
        EXPECT_EQ(static_cast<SymbolLabel*>(record->marksNotice())->text(), QString::fromUtf8(test.notice));
        EXPECT_EQ(record->picture(), nullptr) << test.record;
        EXPECT_EQ(record->siteList() != nullptr, test.list) << test.record;
        EXPECT_GE(record->detailLines().size(), 3u) << test.record;
    }
}

}  // namespace
}  // namespace varnholt
