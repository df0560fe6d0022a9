// The cabinet screen as the doctor sees it in a window of 1600 × 1000, in the program's
// theme: no text may be cut. With VARNHOLT_SHOTS naming a folder, the pictures are written
// there.

#include <gtest/gtest.h>

#include "cabinet_screen/cabinet_screen_fixture.h"
#include "cabinet_screen/cabinet_workspace_view.h"
#include "../../app/spin_until.h"
#include "cabinet_screen/cabinet_connection_panel.h"
#include "settle_widgets.h"
#include "themed_pictures.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"

namespace varnholt {
namespace {

struct CabinetScreenPicture : ::testing::Test {
    test::ProgramTheme theme;
};

using test::cutTexts;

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
    ASSERT_TRUE(test::spinUntil([&] { return model.cabinet().connected() && !model.cabinet().busy(); }));
    test::settleWidgets();
    EXPECT_EQ(cutTexts(view).join(QStringLiteral("; ")).toStdString(), "");
    keep(view, "cabinet-connected-list.png");
}

}  // namespace
}  // namespace varnholt
