// The chart buttons in their two places on the cabinet screen, the account's own images
// and a chart patient's detail, and the chart each place opens against the stand-in.
#include <QBoxLayout>

#include "cabinet_screen/cabinet_detail_pane.h"
#include "cabinet_screen/cabinet_file_block.h"
#include "cabinet_screen/cabinet_own_images_pane.h"
#include "cabinet_screen/cabinet_workspace_view.h"
#include "cabinet_screen/lantrel_chart_fixture.h"
#include "standin_demo.h"

namespace varnholt::test {
namespace {

/// The position of `widget` among the items of its parent's layout; -1 when it is not there.
int placeOf(const QWidget* widget, const QLayout* layout) {
    // Spacers and nested layouts hold no widget of their own, so they take up a position without
    // matching. A null `widget` would match the first of them, so callers check their pointer
    // first where it may be missing.
    for (int i = 0; i < layout->count(); ++i)
        if (layout->itemAt(i)->widget() == widget) return i;
    return -1;
}

// Two entries made here differ only in their id, so a change of chart in these tests comes from
// the id alone.
CabinetEntry chartEntry(std::string_view id) {
    return CabinetEntry{std::string(id), CabinetKind::charts, "Карта", "", std::nullopt};
}

// Puts a workspace view over the base fixture's model, so the same session drives both the view's
// own buttons and links made apart from it.
class LantrelLinksOnScreen : public LantrelChartTest {
protected:
    // The view already exists here, built along with the fixture object; the base set-up runs
    // before it is sized and shown.
    void SetUp() override {
        LantrelChartTest::SetUp();
        view_.resize(1400, 900);
        view_.show();
    }
    // The wait needs both the loaded detail and an idle workspace, since the buttons are disabled
    // while it works. A failed ASSERT leaves only this helper, so the test body goes on and has to
    // check what it uses next.
    void chooseChart(std::string_view id) {
        cabinet().choose(chartEntry(id), model_.viewer());
        ASSERT_TRUE(spinUntil([&] { return cabinet().detail().has_value() && idle(); }));
    }
    // As a member of the derived class it is destroyed before the base's model_ that it was built
    // from.
    CabinetWorkspaceView view_{model_};
};

TEST_F(LantrelLinksOnScreen, OwnImagesShowTheOwnChartBetweenTheTitleAndTheFiles) {
    connectAs(CabinetStandIn::patient());
    ASSERT_TRUE(spinUntil([&] { return view_.ownImagesPane() && cabinet().images() && idle(); }));
    CabinetOwnImagesPane* pane = view_.ownImagesPane();
    LantrelLinks* links = pane->lantrelLinks();
    ASSERT_NE(links, nullptr);
    // No patient number means the signed-in patient's own chart, which is why the path awaited
    // below has none, while a doctor's path carries it.
    EXPECT_EQ(links->patientID(), std::nullopt);
    EXPECT_EQ(links->mriButton()->text(), QStringLiteral("МРТ и 3D из карты"));
    EXPECT_EQ(links->mriButton()->symbolName(), QStringLiteral("cube"));
    EXPECT_EQ(links->rehearsalButton()->text(), QStringLiteral("Репетиция по МРТ"));
    EXPECT_EQ(links->rehearsalButton()->symbolName(), QStringLiteral("scope"));
    // Positions 1 and 2 leave only position 0 before the links, and nothing can slip in between
    // them and the files.
    EXPECT_EQ(placeOf(links, pane->layout()), 1);
    EXPECT_EQ(placeOf(pane->fileBlock(), pane->layout()), 2);

    links->rehearsalButton()->click();
    ASSERT_TRUE(spinUntil([&] { return received("/patient/imaging/lantrel/rehearsal/"); }, kChartWaitMs));
    ASSERT_NE(links->sheet(), nullptr);
    // Only the first chart request is read, so cookies that arrived with a later one would not
    // satisfy this.
    EXPECT_TRUE(standIn().chartRequests().front().sessionCookie && standIn().chartRequests().front().csrfCookie);
}

TEST_F(LantrelLinksOnScreen, AChartPatientsDetailShowsThatPatientsChartAfterItsImagesButton) {
    connectAs(CabinetStandIn::doctor());
    chooseChart(standin::kChartID);
    CabinetDetailPane* pane = view_.detailPane();
    ASSERT_NE(pane, nullptr);
    LantrelLinks* links = pane->lantrelLinks();
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(links->patientID(), std::optional<int64_t>(standin::kChartPatientNumber));
    ASSERT_NE(pane->patientImagesButton(), nullptr);
    // Visibility is asked relative to the pane, so the answer does not depend on the state of the
    // windows above it.
    ASSERT_TRUE(spinUntil([&] { return links->isVisibleTo(pane); }));
    // In the detail's own stack: right after "Снимки пациента".
    QLayout* stack = nullptr;
    // The button may sit in a nested layout, so every layout under the pane is searched. A widget
    // belongs to one layout at a time, so at most one candidate matches.
    for (QLayout* candidate : pane->findChildren<QLayout*>())
        if (placeOf(pane->patientImagesButton(), candidate) >= 0) stack = candidate;
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(placeOf(links, stack), placeOf(pane->patientImagesButton(), stack) + 1);

    // The buttons wait while the workspace works.
    cabinet().gallery(model_.viewer(), true);
    // No wait stands between the call and these checks, so the buttons must already be disabled
    // when the call returns.
    EXPECT_TRUE(cabinet().busy());
    EXPECT_FALSE(links->mriButton()->isEnabled());
    EXPECT_FALSE(links->rehearsalButton()->isEnabled());
    ASSERT_TRUE(spinUntil([&] { return idle(); }));
    EXPECT_TRUE(links->mriButton()->isEnabled());

    links->mriButton()->click();
    const std::string root = "/doctor/patients/" + std::to_string(standin::kChartPatientNumber) + "/imaging/lantrel/";
    ASSERT_TRUE(spinUntil([&] { return received(root + "mri/"); }, kChartWaitMs));
    ASSERT_TRUE(spinUntil([&] { return links->sheet() && links->sheet()->host()->view(); }));
    QWebEnginePage* page = links->sheet()->host()->view()->page();
    // The `|| {}` gives an undefined text instead of a script error while the section is not there
    // yet, so polling simply goes on.
    ASSERT_TRUE(spinUntil(
        [&] { return inPage(page, QStringLiteral("(document.getElementById('section') || {}).textContent")) == "mri"; },
        kChartWaitMs));
    // A doctor's sub-frames load from the one folder of every patient, never under its root.
    for (const std::string& path : {root + "files/view.html", std::string("/doctor/lantrel/files/view.html")})
        inPage(page, QStringLiteral("(() => { const f = document.createElement('iframe'); f.src = '%1';"
                                    " document.body.appendChild(f); return true; })()")
                         .arg(QString::fromStdString(origin() + path)));
    // The frame under the patient's root was added first, so once the shared folder's request is
    // seen the other has had its chance, and its absence below means something.
    ASSERT_TRUE(spinUntil([&] { return received("/doctor/lantrel/files/view.html"); }, kChartWaitMs));
    EXPECT_FALSE(received(root + "files/view.html"));
}

TEST_F(LantrelLinksOnScreen, ChoosingAnotherChartBetweenTheTapAndTheReplyDropsTheChart) {
    connectAs(CabinetStandIn::doctor());
    chooseChart(standin::kChartID);
    // Standing apart from the detail pane, which the next choice rebuilds.
    LantrelLinks& links = makeLinks(standin::kChartPatientNumber);
    // The click and the next choice follow each other without a wait, so the reply to the click
    // finds a different chart chosen.
    links.mriButton()->click();
    cabinet().choose(chartEntry(standin::kSecondChartID), model_.viewer());
    ASSERT_TRUE(spinUntil([&] { return cabinet().detail().has_value() && idle(); }));
    // Were the second chart the same patient's, opening the sheet would be right and the checks
    // below would prove nothing.
    ASSERT_NE(cabinet().detail()->filePatientID, std::optional<int64_t>(standin::kChartPatientNumber));
    // The chart is dropped silently: no sheet, no refusal note and no request for a chart page.
    EXPECT_EQ(links.sheet(), nullptr);
    EXPECT_NE(cabinet().note(), QString::fromUtf8(LantrelLinks::kRefusedNote));
    EXPECT_TRUE(standIn().chartRequests().empty());
}

}  // namespace
}  // namespace varnholt::test
