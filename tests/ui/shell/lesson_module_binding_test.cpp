// The lesson modules as the program makes them: the services every host gets (the
// process's scratch folder, the program's folders kept from saved masks, one power
// monitor) and a module kept suspended while its window is hidden, its page told once each
// way.
#include <QCoreApplication>
#include <QFileInfo>
#include <QTest>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <algorithm>

#include "lesson_views/lesson_module_fixture.h"
#include "shell/lantrel_services_binding.h"
#include "workspace/dicom_scratch.h"

namespace varnholt::test {
namespace {

TEST(LessonModuleBinding, EveryHostGetsTheProcesssScratchAndFoldersAndOnePowerMonitor) {
    LessonBundle pages;
    const LantrelServices services = lantrelServices(pages.resources());
    EXPECT_EQ(services.maskScratch, DICOMScratch::shared().folder());
    const auto protects = [&](const QString& folder) {
        const std::filesystem::path path = QFileInfo(folder).absoluteFilePath().toStdString();
        return std::find(services.protectedFolders.begin(), services.protectedFolders.end(), path) !=
               services.protectedFolders.end();
    };
    EXPECT_TRUE(protects(pages.folder()));
    EXPECT_TRUE(protects(QCoreApplication::applicationDirPath()));
    EXPECT_TRUE(protects(QString::fromStdString(DICOMScratch::shared().folder().string())));
    EXPECT_TRUE(services.openInBrowser);
    ASSERT_NE(services.power, nullptr);
    EXPECT_EQ(lantrelServices(pages.resources()).power, services.power) << "one monitor for the process";
}

TEST(LessonModuleBinding, AModuleIsSuspendedWhileItsWindowIsHidden) {
    LessonBundle pages;
    QWidget window;
    window.resize(800, 600);
    int backs = 0;
    CellAtlasView* module = cellAtlasFactory(pages.resources())(
        LantrelTopic::cells, true, [&] { ++backs; }, &window);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->topic(), LantrelTopic::cells);
    EXPECT_TRUE(module->research());
    EXPECT_TRUE(module->suspended()) << "the window has not been shown";
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_FALSE(module->suspended());
    ASSERT_NE(module->player(), nullptr);
    ASSERT_TRUE(pageLoaded(*module->player()));
    QWebEnginePage* page = module->player()->host()->page();
    const QVariant loaded = evaluate(page, QStringLiteral("window.loadMark"));
    const QString before = receivedSuspensions(*module->player());
    EXPECT_TRUE(before.endsWith(QStringLiteral("false]"))) << before.toStdString();

    // Out of sight and back: one suspension each way, the same page.
    window.hide();
    EXPECT_TRUE(module->suspended());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_FALSE(module->suspended());
    QString after = before;
    after.chop(1);
    EXPECT_EQ(receivedSuspensions(*module->player()), after + QStringLiteral(",true,false]"));
    EXPECT_EQ(evaluate(page, QStringLiteral("window.loadMark")), loaded);
    module->back()();
    EXPECT_EQ(backs, 1);
}

}  // namespace
}  // namespace varnholt::test
