// The cabinet screen as the doctor sees it in a window of 1600 × 1000, in the program's
// theme: no text may be cut. With VARNHOLT_SHOTS naming a folder, the pictures are written
// there.

#include <gtest/gtest.h>

#include <QVBoxLayout>

#include "cabinet_screen/cabinet_screen_fixture.h"
#include "cabinet_screen/cabinet_workspace_view.h"
#include "../../app/spin_until.h"
#include "cabinet_screen/cabinet_connection_panel.h"
#include "cabinet_screen/cabinet_detail_pane.h"
#include "cabinet_screen/cabinet_file_block.h"
#include "cabinet_screen/cabinet_link_box.h"
#include "cabinet_screen/cabinet_links_view.h"
#include "cabinet_screen/cabinet_own_images_pane.h"
#include "cabinet_screen/cabinet_previews.h"
#include "cabinet_screen/ombrisk_pain_map.h"
#include "cabinet_screen/pain_frame_view.h"
#include "cabinet_screen/pain_history_browser.h"
#include "cabinet_screen/pain_record_card.h"
#include "cabinet_screen/pain_reference_view.h"
#include "cabinet_screen/pain_site_selection.h"
#include "standin_pain.h"
#include "cases/case_records.h"
#include "cases/patient_workspace.h"
#include "settle_widgets.h"
#include "themed_pictures.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"

namespace varnholt {
namespace {

// Theme-only base for tests that build their own model and view. The theme is a fixture member, so
// it exists before the test body creates a widget and outlives the body's locals.
struct CabinetScreenPicture : ::testing::Test {
    test::ProgramTheme theme;
};

using test::cutTexts;

// Writes a picture only when the environment variable names a folder; unset or empty, the test
// still checks the texts and writes nothing. QPixmap::save makes no folders, so the folder must
// already exist. A failed write marks the test failed but lets it go on.
void keep(QWidget& screen, const char* name) {
    const QByteArray folder = qgetenv("VARNHOLT_SHOTS");
    if (folder.isEmpty()) return;
    EXPECT_TRUE(screen.grab().save(QString::fromUtf8(folder) + u'/' + QString::fromUtf8(name)));
}

TEST_F(CabinetScreenPicture, DisconnectedScreenUncut) {
    test::FakeCabinetScreenModel model;
    CabinetWorkspaceView view(model);
    view.resize(1600, 1000);
    view.show();
    test::settleWidgets();
    // Joining the list before comparing makes a failure print the cut texts themselves: two of
    // them, A and B, would show as "A; B" against the expected empty string.
    EXPECT_EQ(cutTexts(view).join(QStringLiteral("; ")).toStdString(), "");
    keep(view, "cabinet-disconnected.png");
}

TEST_F(CabinetScreenPicture, AwaitingApprovalAndConnectedUncut) {
    CabinetStandIn standIn;
    test::FakeCabinetScreenModel model(test::quickCabinetOptions(standIn));
    CabinetWorkspaceView view(model);
    view.resize(1600, 1000);
    view.show();
    view.connectionPanel()->connectButton()->click();
    ASSERT_TRUE(test::spinUntil([&] { return model.cabinet().pending().has_value(); }));
    test::settleWidgets();
    EXPECT_EQ(cutTexts(view).join(QStringLiteral("; ")).toStdString(), "");
    keep(view, "cabinet-awaiting-approval.png");

    standIn.approve(standIn.pairs().back(), CabinetStandIn::doctor());
    // Being connected is not enough: the picture is meant to show the list, so the workspace must
    // also have finished its running job.
    ASSERT_TRUE(test::spinUntil([&] { return model.cabinet().connected() && !model.cabinet().busy(); }));
    test::settleWidgets();
    EXPECT_EQ(cutTexts(view).join(QStringLiteral("; ")).toStdString(), "");
    keep(view, "cabinet-connected-list.png");
}

/// The whole screen on the stand-in in the program's window size.
struct CabinetScreenOnStandInPicture : test::CabinetScreenOnStandIn {
    test::ProgramTheme theme;

    // Replaces the base SetUp without calling it, so the window is 1600 × 1000 from the start and
    // never takes the base's 1400 × 900.
    void SetUp() override {
        view.resize(1600, 1000);
        view.show();
    }
    /// No text of `widget` is cut; the picture is kept as `name`.
    void expectUncut(QWidget& widget, const char* name) {
        test::settleWidgets();
        EXPECT_EQ(cutTexts(widget).join(QStringLiteral("; ")).toStdString(), "") << name;
        keep(widget, name);
    }
};

TEST_F(CabinetScreenOnStandInPicture, aChartWithItsPatientsImagesAndALinkedCaseUncut) {
    connectAs(CabinetStandIn::doctor());
    PatientRehearsal card = PatientRehearsal::make("Иванов Пётр Сергеевич", "левая", "L5", "L4–L5");
    // The case is stored and selected before the chart is opened, so that the link box has a
    // selected case to link to; the links view further down dereferences that same selection.
    model.patients().setRecords({card});
    model.patients().select(card.id);
    chooseEntry(1, QStringLiteral("Соколова Анна Игоревна"));
    view.detailPane()->patientImagesButton()->click();
    ASSERT_TRUE(test::spinUntil([&] { return model.cabinet().images() && idle(); }));
    view.detailPane()->linkBox()->linkButton()->click();
    expectUncut(view, "cabinet-chart-detail.png");

    view.detailPane()->linkBox()->saveButton()->click();
    QWidget cardBlock;
    auto* column = new QVBoxLayout(&cardBlock);
    // Built after the save, from the record as the store now holds it, so the one expected row is
    // the link just made. The block owns the view as its child.
    auto* links = new CabinetLinksView(model, *model.patients().selected(), &cardBlock);
    column->addWidget(links);
    column->addStretch(1);
    cardBlock.resize(620, 160);
    cardBlock.show();
    EXPECT_EQ(links->rows().size(), 1u);
    expectUncut(cardBlock, "cabinet-case-links.png");
}

TEST_F(CabinetScreenOnStandInPicture, ownImagesAndBothPreviewsUncut) {
    connectAs(CabinetStandIn::patient());
    showOwnImages();
    expectUncut(view, "cabinet-own-images.png");

    // Clicks the row of each file whose name has the given ending, relying on the rows standing in
    // the same order as the files. Without a match nothing is clicked and the idle wait passes at
    // once, so callers check the preview window for null before using it.
    const auto receive = [&](const std::string& ending) {
        const auto& files = model.cabinet().images()->files;
        for (std::size_t i = 0; i < files.size(); ++i)
            if (files[i].name.ends_with(ending)) view.ownImagesPane()->fileBlock()->fileRows()[i]->click();
        ASSERT_TRUE(test::spinUntil([&] { return idle(); }));
    };
    receive(".jpg");
    ASSERT_NE(view.previews()->photoWindow(), nullptr);
    expectUncut(*view.previews()->photoWindow(), "cabinet-photo-preview.png");
    view.previews()->photoWindow()->closeButton()->click();

    receive(".pdf");
    ASSERT_NE(view.previews()->documentWindow(), nullptr);
    expectUncut(*view.previews()->documentWindow(), "cabinet-pdf-preview.png");
    view.previews()->documentWindow()->closeButton()->click();
}

TEST_F(CabinetScreenOnStandInPicture, painMapsSideBySideStackedAndFromEachSideUncut) {
    connectAs(CabinetStandIn::doctor());
    chooseEntry(0, QStringLiteral("Орлов Дмитрий Сергеевич"));
    PainHistoryBrowser* browser = view.detailPane()->painMap()->browser();
    // Asks for the frame view afresh on each poll and checks each link of the chain, since the
    // view, its picture widget or the rendered picture may not be there yet.
    const auto pictureShown = [&] {
        PainFrameView* record = browser->frameView();
        return record && record->picture() && record->picture()->picture();
    };
    ASSERT_TRUE(test::spinUntil(pictureShown, 60000));
    expectUncut(view, "pain-map-side-by-side.png");

    browser->cards()[standin::kPainRecordContext]->click();
    ASSERT_TRUE(test::spinUntil(pictureShown, 60000));
    browser->frameView()->selection().setSite("path-0");
    expectUncut(view, "pain-map-selected-recorded-path.png");

    for (const auto& [side, name] : {std::pair{PainAtlas::Viewpoint::front, "pain-map-front.png"},
                                      std::pair{PainAtlas::Viewpoint::profile, "pain-map-profile.png"}}) {
        browser->frameView()->picture()->setViewpoint(side);
        // Turning the map needs a new wait before the text check; the file name in the message
        // tells which of the two viewpoints failed.
        ASSERT_TRUE(test::spinUntil(pictureShown, 60000)) << name;
        expectUncut(view, name);
    }

    // Only the width shrinks, from 1600 to 740, which is what makes the frame give up its
    // side-by-side layout. The change is waited for before the picture is taken.
    view.resize(740, 1000);
    ASSERT_TRUE(test::spinUntil([&] { return !browser->frameView()->sideBySide(); }));
    expectUncut(view, "pain-map-stacked.png");
}

}  // namespace
}  // namespace varnholt
