// The cabinet screens' binding on a real root model: the cabinet section shows the cabinet
// screen, a case card's cabinet block is the links view, and the browser is handed web
// addresses only.
#include <QCoreApplication>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

#include "cabinet_screen/cabinet_links_view.h"
#include "cabinet_screen/cabinet_workspace_view.h"
#include "cases/case_store_fixture.h"
#include "opened_addresses.h"
#include "shell/cabinet_screen_binding.h"
#include "shell/case_screen_binding.h"
#include "shell/dashboard_fixture.h"

namespace varnholt {
namespace {

struct CabinetScreenBinding : test::DashboardFixture {
    void TearDown() override {
        dashboard.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        model.reset();
    }
};

TEST_F(CabinetScreenBinding, TheCabinetSectionShowsTheCabinetScreen) {
    start();
    go(LabSection::cabinet);
    EXPECT_NE(qobject_cast<CabinetWorkspaceView*>(dashboard->shownScreen()), nullptr);
}

TEST_F(CabinetScreenBinding, TheCardsCabinetBlockIsTheLinksView) {
    model = folder.start();
    LabCaseScreenModel binding(model.get());
    const std::unique_ptr<QWidget> block(binding.makeCabinetBlock(test::routeCard(), nullptr));
    EXPECT_NE(qobject_cast<CabinetLinksView*>(block.get()), nullptr);
}

TEST_F(CabinetScreenBinding, OnlyWebAddressesReachTheBrowser) {
    model = folder.start();
    test::OpenedAddresses opened;
    LabCabinetScreenModel binding(model.get());
    for (const char* address : {"https://localhost:8443/pair/approve?id=1", "http://example.org/", "file:///etc/passwd",
                                "https:///no-host", "mailto:doctor@example.org"})
        binding.openInBrowser(QUrl(QString::fromLatin1(address)));
    EXPECT_EQ(opened.opened, (QList<QUrl>{QUrl(QStringLiteral("https://localhost:8443/pair/approve?id=1")),
                                          QUrl(QStringLiteral("http://example.org/"))}));
}

}  // namespace
}  // namespace varnholt
