// The screen's key filter on a real display: which presses it takes (the guards for text
// editing, input methods, sheets, popups, other windows, a hidden screen and the Super
// key), its key beating a menu shortcut on the same chord, and the physical keys under
// the Russian layout typed through the X server.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "dicom_screen/dicom_shortcuts.h"
#include "spin_until.h"
#include "workspace/dicom_workspace.h"
#include "workspace/dicom_workspace_test_seam.h"
#include "workspace/test_series.h"

namespace varnholt {
namespace {

/// A widget that takes input-method text, like a canvas that accepts typed labels.
class Composer final : public QWidget {
public:
    explicit Composer(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_InputMethodEnabled);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void inputMethodEvent(QInputMethodEvent* event) override { event->accept(); }
};

/// A window whose screen widget has the key filter, beside a text field, a combo box and
/// an input-method widget. F1 counts help requests.
class KeyWindow : public testing::Test {
protected:
    void SetUp() override {
        window.resize(400, 300);
        auto* column = new QVBoxLayout(&window);
        screen = new QWidget(&window);
        screen->setFocusPolicy(Qt::StrongFocus);
        screen->setMinimumSize(200, 120);
        field = new QLineEdit(&window);
        combo = new QComboBox(&window);
        combo->addItem(QStringLiteral("Аксиальная"));
        composer = new Composer(&window);
        composer->setMinimumSize(50, 20);
        column->addWidget(screen);
        column->addWidget(field);
        column->addWidget(combo);
        column->addWidget(composer);
        DICOMShortcutActions actions;
        actions.showHelp = [this] { ++helps; };
        actions.toggleFullScreen = [this] { ++fullScreens; };
        shortcuts = new DICOMShortcuts(&workspace, screen, actions);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        screen->setFocus();
    }

    /// Presses F1 on `target` and tells whether the screen took it.
    bool helpTaken(QWidget* target) {
        const int before = helps;
        QTest::keyClick(target, Qt::Key_F1);
        return helps == before + 1;
    }

    DICOMWorkspace workspace;
    QWidget window;
    QWidget* screen = nullptr;
    QLineEdit* field = nullptr;
    QComboBox* combo = nullptr;
    Composer* composer = nullptr;
    DICOMShortcuts* shortcuts = nullptr;
    int helps = 0;
    int fullScreens = 0;
};

TEST_F(KeyWindow, TakesTheScreensKeysAndLeavesTheRest) {
    EXPECT_TRUE(helpTaken(screen));
    QTest::keyClick(screen, Qt::Key_F);
    EXPECT_EQ(fullScreens, 1);
    // Without a study a tool key is not the screen's.
    const DICOMMouseTool tool = workspace.tool();
    QTest::keyClick(screen, Qt::Key_L);
    EXPECT_EQ(workspace.tool(), tool);
}

TEST_F(KeyWindow, NoKeyWhileTextIsEdited) {
    field->setFocus();
    EXPECT_FALSE(helpTaken(field));
    combo->setFocus();
    EXPECT_FALSE(helpTaken(combo));
    EXPECT_TRUE(shortcuts->editingText(&window));
    screen->setFocus();
    EXPECT_FALSE(shortcuts->editingText(&window));
    EXPECT_TRUE(helpTaken(screen));
}

TEST_F(KeyWindow, NoKeyWhileAnInputMethodComposes) {
    composer->setFocus();
    EXPECT_TRUE(helpTaken(composer));
    QInputMethodEvent composing(QStringLiteral("д"), {});
    QApplication::sendEvent(composer, &composing);
    EXPECT_FALSE(helpTaken(composer));
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("д"));
    QApplication::sendEvent(composer, &committed);
    EXPECT_TRUE(helpTaken(composer));
}

TEST_F(KeyWindow, NoKeyUnderAModalSheet) {
    QDialog sheet(&window);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    EXPECT_FALSE(helpTaken(&sheet));
    EXPECT_FALSE(helpTaken(screen));
    sheet.close();
    ASSERT_TRUE(test::spinUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(helpTaken(screen));
}

TEST_F(KeyWindow, NoKeyWhileAPopupIsOpen) {
    QMenu menu(&window);
    menu.addAction(QStringLiteral("Мозг   5"));
    menu.popup(window.mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    EXPECT_FALSE(helpTaken(screen));
    menu.close();
    ASSERT_TRUE(test::spinUntil([] { return QApplication::activePopupWidget() == nullptr; }));
    EXPECT_TRUE(helpTaken(screen));
}

TEST_F(KeyWindow, NoKeyForAnotherWindow) {
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(helpTaken(&other));
    // The screen's own window is not the active one now.
    EXPECT_FALSE(helpTaken(screen));
}

TEST_F(KeyWindow, NoKeyWhileTheScreenIsHiddenOrWithSuper) {
    QTest::keyClick(screen, Qt::Key_F1, Qt::MetaModifier);
    EXPECT_EQ(helps, 0);
    screen->hide();
    EXPECT_FALSE(helpTaken(&window));
}

TEST_F(KeyWindow, TheScreensKeyBeatsAMenuShortcutOnTheSameChord) {
    // The window menu's full-screen item has F11; the screen's F11 inverts the image.
    int menuFullScreen = 0;
    QAction fullScreenItem(QStringLiteral("Полный экран"));
    fullScreenItem.setShortcut(QKeySequence(Qt::Key_F11));
    QObject::connect(&fullScreenItem, &QAction::triggered, [&] { ++menuFullScreen; });
    window.addAction(&fullScreenItem);

    DICOMWorkspaceTestSeam::setSeries(workspace, {test::memorySeries("a", 3)});
    QTest::keyClick(screen, Qt::Key_F11);
    EXPECT_TRUE(workspace.inverted());
    EXPECT_EQ(menuFullScreen, 0);

    // Without a study the key is not the screen's, and the menu gets it.
    DICOMWorkspaceTestSeam::setSeries(workspace, {});
    QTest::keyClick(screen, Qt::Key_F11);
    EXPECT_EQ(menuFullScreen, 1);
    EXPECT_TRUE(workspace.inverted());
}

/// Runs an X client tool on the test's display; its output on failure.
std::optional<std::string> runX(const QString& program, const QStringList& arguments) {
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) return program.toStdString() + " is not installed (scripts/setup installs it)";
    QProcess process;
    process.start(path, arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return (program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                QString::fromLocal8Bit(process.readAllStandardError()))
            .toStdString();
    return std::nullopt;
}

TEST_F(KeyWindow, RussianLayoutReachesTheCommandsOfThePhysicalKeys) {
    DICOMWorkspaceTestSeam::setSeries(workspace, {test::memorySeries("a", 3)});
    ASSERT_EQ(runX(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("ru")}), std::nullopt);
    struct Restore {
        ~Restore() { runX(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("us")}); }
    } restore;
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    screen->setFocus();
    const auto type = [](const char* keys) {
        return runX(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(keys)});
    };

    // "д" is the L key: the length tool on the left button.
    ASSERT_EQ(type("Cyrillic_de"), std::nullopt);
    EXPECT_TRUE(test::spinUntil([&] { return workspace.tool() == DICOMMouseTool::length; }, 5000));
    // "и" is the B key: browsing.
    ASSERT_EQ(type("Cyrillic_i"), std::nullopt);
    EXPECT_TRUE(test::spinUntil([&] { return workspace.tool() == DICOMMouseTool::browse; }, 5000));
    // Ctrl+Shift+"е" is Ctrl+Shift+T: the tags sheet.
    ASSERT_EQ(type("ctrl+shift+Cyrillic_ie"), std::nullopt);
    EXPECT_TRUE(test::spinUntil([&] { return workspace.showTags(); }, 5000));
    workspace.setShowTags(false);
    // Ctrl+"х" is Ctrl+[: a quarter turn to the left.
    ASSERT_EQ(type("ctrl+Cyrillic_ha"), std::nullopt);
    EXPECT_TRUE(test::spinUntil([&] { return workspace.rotation() == 270; }, 5000));
    // Function keys have no layout: F12 hides the overlays.
    ASSERT_EQ(type("F12"), std::nullopt);
    EXPECT_TRUE(test::spinUntil([&] { return !workspace.showOverlays(); }, 5000));
    EXPECT_EQ(helps, 0);
}

}  // namespace
}  // namespace varnholt
