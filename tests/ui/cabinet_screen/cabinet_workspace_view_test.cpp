#include "cabinet_screen/cabinet_workspace_view.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>

#include "cabinet_screen/cabinet_connection_panel.h"
#include "cabinet_screen/cabinet_header.h"
#include "cabinet_screen/cabinet_screen_fixture.h"
#include "settle_widgets.h"
#include "theme/content_unavailable.h"
#include "theme/corvasse_button.h"
#include "theme/symbol_label.h"

namespace varnholt {
namespace {

TEST(CabinetWorkspaceView, disconnectedScreenOffersTheConnectionAndRequestsNothing) {
    test::FakeCabinetScreenModel model;
    CabinetWorkspaceView view(model);
    view.resize(1200, 800);
    view.show();
    test::settleWidgets();

    EXPECT_EQ(view.header()->title()->text(), QStringLiteral("Ombrisk · защищённое подключение"));
    // isVisible also needs the parents to be shown, so these checks mean something only after the
    // view is shown and its widgets have settled.
    EXPECT_FALSE(view.header()->indicator()->isVisible());
    EXPECT_FALSE(view.header()->endButton()->isVisible());
    EXPECT_FALSE(view.noteLine()->isVisible());
    EXPECT_FALSE(view.receivingLine()->isVisible());

    CabinetConnectionPanel* panel = view.connectionPanel();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(view.content()->isVisible());
    EXPECT_TRUE(panel->connectButton()->isVisible());
    EXPECT_TRUE(panel->connectButton()->isEnabled());
    EXPECT_EQ(panel->connectButton()->text(), QStringLiteral("Подключить аккаунт"));
    EXPECT_FALSE(panel->approvalLink()->isVisible());
    EXPECT_FALSE(panel->waitingLine()->isVisible());

    // Showing the screen must have no side effects: no job started, no address opened, the viewer
    // not cleared.
    EXPECT_FALSE(model.cabinet().busy());
    EXPECT_TRUE(model.opened.empty());
    EXPECT_EQ(model.viewerClears, 0);
}

}  // namespace
}  // namespace varnholt
