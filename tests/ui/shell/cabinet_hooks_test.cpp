// The window's rules for the cabinet session, against the loopback stand-in: going to the
// background ends a connected session, another case card clears the cabinet's selection,
// and the sidebar's cabinet row follows the connection.
#include <QTest>

#include <gtest/gtest.h>

#include "cabinet_standin.h"
#include "shell/section_sidebar.h"
#include "shell/window_fixture.h"
#include "standin_demo.h"
#include "theme/corvasse_navigation_button.h"

namespace varnholt {
namespace {

using test::spinUntil;

class CabinetHooks : public ::testing::Test {
protected:
    void SetUp() override {
        CabinetSessionOptions options;
        options.endpoint = standin.endpoint();
        // The wait ignores its argument and is 5 ms every time, so polling keeps well ahead of the
        // spinUntil limits.
        options.pollWait = [](int) { return std::chrono::milliseconds(5); };
        model = folder.start({}, nullptr, std::move(options));
        window = std::make_unique<MainWindow>(model.get(), dialogs.presenter());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    CabinetWorkspace& cabinet() const { return *model->cabinet(); }
    QString cabinetRow() const {
        auto* dashboard = qobject_cast<LabDashboard*>(window->centralWidget());
        return dashboard->sidebar()->row(LabSection::cabinet)->accessibleDescription();
    }
    void connectAs(const StandInAccount& account) {
        cabinet().connectAccount(model->cabinetViewer());
        ASSERT_TRUE(spinUntil([&] { return cabinet().pending().has_value(); }));
        standin.approve(standin.pairs().back(), account);
        ASSERT_TRUE(spinUntil([&] { return cabinet().connected() && !cabinet().busy(); }));
    }

    CabinetStandIn standin;
    test::LabFolder folder;
    test::RecordedDialogs dialogs;
    std::unique_ptr<LabModel> model;
    std::unique_ptr<MainWindow> window;
};

TEST_F(CabinetHooks, GoingToTheBackgroundEndsOnlyAConnectedSession) {
    // Not connected: the session is left as it is.
    const std::shared_ptr<OmbriskSession> idle = cabinet().session();
    window->showMinimized();
    // Nothing is expected to change, so there is no condition to spin on and a fixed time passes
    // instead.
    test::settle(300);
    EXPECT_EQ(cabinet().session(), idle);
    window->showNormal();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(cabinetRow(), QStringLiteral("Нет подключения"));

    connectAs(CabinetStandIn::doctor());
    EXPECT_EQ(cabinetRow(), QStringLiteral("Подключено"));
    // Holding the old session keeps its address in use, so the inequality below proves a different
    // object.
    const std::shared_ptr<OmbriskSession> connected = cabinet().session();
    window->showMinimized();
    ASSERT_TRUE(spinUntil([&] { return !cabinet().connected(); }));
    EXPECT_NE(cabinet().session(), connected);
    EXPECT_TRUE(cabinet().items().empty());
    EXPECT_EQ(cabinetRow(), QStringLiteral("Нет подключения"));
}

TEST_F(CabinetHooks, AnotherCaseCardClearsTheCabinetsSelection) {
    connectAs(CabinetStandIn::doctor());
    cabinet().choose(CabinetEntry{std::string(standin::kChartID), CabinetKind::charts, "Карта", "", std::nullopt},
                     model->cabinetViewer());
    ASSERT_TRUE(spinUntil([&] { return !cabinet().busy(); }));
    ASSERT_TRUE(cabinet().detail());
    test::addSelectedCard(*model);
    EXPECT_FALSE(cabinet().selected());
    EXPECT_FALSE(cabinet().detail());
    EXPECT_TRUE(cabinet().connected());
}

}  // namespace
}  // namespace varnholt
