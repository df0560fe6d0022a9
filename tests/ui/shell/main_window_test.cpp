// The main window's menus and its end: the "Обучение" items in every section, their
// shortcuts and effects (the full-screen item showing the chord that works where the user
// is), and closing the window ending the program's event loop.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "shell/lab_fixture.h"
#include "shell/main_window.h"
#include "shell/window_fixture.h"

namespace varnholt {
namespace {

using test::LabFolder;

// Titles of the visible items in menu order. A visible separator has an empty text and would add
// an empty string, so the exact comparisons below also rule out stray separators.
QStringList visibleTitles(const QMenu* menu) {
    QStringList titles;
    for (const QAction* action : menu->actions())
        if (action->isVisible()) titles.append(action->text());
    return titles;
}

// Finds the first item with exactly this title, or null. Hidden items are found too, so a hit does
// not mean that the user can see the item.
QAction* itemTitled(const QMenu* menu, const QString& title) {
    for (QAction* action : menu->actions())
        if (action->text() == title) return action;
    return nullptr;
}

// Compared as a whole list, so the order counts as well as the titles; a new section item has to
// be added here at its place in the menu.
const QStringList kSectionItems{
    "Операционная",  "Курс",        "Библиотека",     "Клетка и терапия",
    "Микробиология", "Атлас L5–S1", "Атлас человека", "Симулятор L5–S1",
};

// Goes through every section on one window, so the menu must also follow each change of section
// and not just be right when built.
TEST(MainWindowMenus, PlaybackItemsExistOutsideTheLessonSectionsOnly) {
    LabFolder folder;
    const auto model = folder.start();
    MainWindow window(model.get());
    for (LabSection section : kAllLabSections) {
        model->setSection(section);
        // Relies on the order of the enum: values 0 to 6 are the lesson sections, and from 7 on
        // the two playback items are expected. A section inserted among the first seven shifts
        // this border.
        const bool lesson = static_cast<int>(section) < 7;
        QStringList expected = kSectionItems;
        if (!lesson)
            expected << "Смотреть / пауза"
                     << "Отметить кадр";
        // Appended after the optional pair, so the full-screen item is last in both cases.
        expected << "Полный экран";
        EXPECT_EQ(visibleTitles(window.trainingMenu()), expected) << rawValue(section).toStdString();
    }
}

TEST(MainWindowMenus, SectionItemsAndTheirKeys) {
    LabFolder folder;
    const auto model = folder.start();
    MainWindow window(model.get());
    struct Case {
        const char* title;
        QKeySequence shortcut;
        LabSection section;
    };
    // Microbiology has an empty key sequence and takes no number, so the digits run past it: cells
    // is Ctrl+4 and the next item with a key, the L5–S1 atlas, is Ctrl+5.
    const Case cases[] = {
        {"Операционная", QKeySequence(QStringLiteral("Ctrl+1")), LabSection::practice},
        {"Курс", QKeySequence(QStringLiteral("Ctrl+2")), LabSection::course},
        {"Библиотека", QKeySequence(QStringLiteral("Ctrl+3")), LabSection::library},
        {"Клетка и терапия", QKeySequence(QStringLiteral("Ctrl+4")), LabSection::cells},
        {"Микробиология", QKeySequence(), LabSection::microbiology},
        {"Атлас L5–S1", QKeySequence(QStringLiteral("Ctrl+5")), LabSection::lumbosacral},
        {"Атлас человека", QKeySequence(QStringLiteral("Ctrl+6")), LabSection::bodyAtlas},
        {"Симулятор L5–S1", QKeySequence(QStringLiteral("Ctrl+7")), LabSection::practiceLesson},
    };
    for (const Case& c : cases) {
        QAction* item = itemTitled(window.trainingMenu(), QString::fromUtf8(c.title));
        ASSERT_TRUE(item) << c.title;
        EXPECT_EQ(item->shortcut(), c.shortcut) << c.title;
        // Review is the target of no item in the table. Starting from it each time means that an
        // item which does nothing fails, instead of passing on the section left by the case
        // before.
        model->setSection(LabSection::review);
        item->trigger();
        EXPECT_EQ(model->section(), c.section) << c.title;
    }
    model->setSection(LabSection::review);
    EXPECT_EQ(itemTitled(window.trainingMenu(), "Смотреть / пауза")->shortcut(), QKeySequence(Qt::Key_Space));
    EXPECT_EQ(itemTitled(window.trainingMenu(), "Полный экран")->shortcut(), QKeySequence(Qt::Key_F11));

    QAction* mark = itemTitled(window.trainingMenu(), "Отметить кадр");
    EXPECT_EQ(mark->shortcut(), QKeySequence(QStringLiteral("Ctrl+B")));
    // A source is loaded first so that the mark has a recording to belong to; one trigger must
    // then add exactly one bookmark.
    model->media()->load(
        SourceRecord{.id = "microdiscectomy", .title = "Микродискэктомия", .url = "https://video.test/m"});
    mark->trigger();
    ASSERT_EQ(model->bookmarks().size(), 1u);
}

class MainWindowFullScreen : public test::WindowFixture {};

// Reads the shortcut from the menu item and presses that very chord, so what the menu shows is
// tested together with what the key does.
TEST_F(MainWindowFullScreen, TheItemShowsTheChordThatSwitchesFullScreenWhereTheUserIs) {
    startWindow();
    // A study on the DICOM screen, where F11 is the screen's own key (it inverts the image).
    model->dicom().open({pydicomTestFile("CT_small.dcm")});
    // Opening the study finishes later, so its series can be counted only after settled().
    ASSERT_TRUE(settled());
    ASSERT_EQ(model->dicom().series().size(), 1u);
    struct Place {
        const char* what;
        std::function<void()> go;
    };
    // The order matters: the last place only changes the format and relies on the DICOM place
    // before it having opened the imaging section.
    const Place places[] = {
        {"journal", [&] { model->setSection(LabSection::review); }},
        {"DICOM screen", [&] { ASSERT_NE(dicomScreen(), nullptr); }},
        {"NIfTI view", [&] { model->setImagingFormat(QStringLiteral("nifti")); }},
    };
    QAction* item = itemTitled(window->trainingMenu(), "Полный экран");
    ASSERT_TRUE(item);
    for (const Place& place : places) {
        SCOPED_TRACE(place.what);
        place.go();
        QCoreApplication::processEvents();
        const QKeySequence shown = item->shortcut();
        // A sequence of exactly one chord; an item without a shortcut would have a count of 0 and
        // leave nothing to press.
        ASSERT_EQ(shown.count(), 1);
        const bool inverted = model->dicom().inverted();
        // Keys go where a user's typing would go, to the focused widget, and to the window only
        // when nothing has the focus.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keySequence(target, shown);
        EXPECT_TRUE(window->windowState() & Qt::WindowFullScreen) << shown.toString().toStdString();
        // Guards against a chord that reaches the viewer as well: pressing F11 there would flip
        // the inversion.
        EXPECT_EQ(model->dicom().inverted(), inverted);
        // The second press switches full screen off again, so every place starts from a normal
        // window.
        QTest::keySequence(target, shown);
        EXPECT_FALSE(window->windowState() & Qt::WindowFullScreen);
    }
    // On the DICOM screen the item names the screen's key, F; F11 keeps inverting there.
    dicomScreen();
    // The loop ended on the NIfTI view, so the DICOM screen is brought back by the call above
    // before its key is read.
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_F));
    const bool inverted = model->dicom().inverted();
    QTest::keyClick(window.get(), Qt::Key_F11);
    EXPECT_NE(model->dicom().inverted(), inverted);
    EXPECT_FALSE(window->windowState() & Qt::WindowFullScreen);
}

TEST(MainWindowLifetime, ClosingTheWindowEndsTheEventLoop) {
    LabFolder folder;
    const auto model = folder.start();
    MainWindow window(model.get());
    window.show();
    bool timedOut = false;
    // The close is queued before exec() and fires 200 ms into the loop, since only a running loop
    // can be ended by it.
    QTimer::singleShot(200, &window, [&] { window.close(); });
    QTimer guard;
    guard.setSingleShot(true);
    // Ends the loop after 10 seconds if the close did not, so a failure is reported through
    // timedOut rather than as a hang.
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::quit();
    });
    guard.start(10000);
    QCoreApplication::exec();
    EXPECT_FALSE(timedOut);
    EXPECT_FALSE(window.isVisible());
}

class MainWindowSpace : public test::WindowFixture {};

// Follows one key through three situations: no control focused, a button focused, and the viewer
// hidden by the NIfTI format. cine() tells each time whether the key reached the viewer.
TEST_F(MainWindowSpace, PressesAFocusedButtonAndPlaysOnlyTheDICOMViewerOnScreen) {
    startWindow();
    // The teaching study: a series of many images, which cine can play.
    model->dicom().open({std::filesystem::path(VARNHOLT_BUNDLE_DIR) / "SPIDER29-DICOM.zip"});
    ASSERT_TRUE(settled());
    ASSERT_NE(dicomScreen(), nullptr);
    ASSERT_FALSE(model->dicom().series().empty());
    DICOMWorkspace& dicom = model->dicom();
    ASSERT_FALSE(dicom.cine());

    // With the focus on no control, Space is "Смотреть / пауза".
    window->centralWidget()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(dicom.cine());
    // The same key stops the loop, which also leaves cine off for the button check that follows.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_FALSE(dicom.cine());

    // A focused button takes Space itself.
    auto* button = new QPushButton(QStringLiteral("Кнопка"), window->centralWidget());
    button->show();
    // The button sits in the same window as the menu item, so both could claim Space. One click
    // and a still viewer show that the button alone received it.
    button->setFocus();
    int pressed = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++pressed; });
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(dicom.cine());
    // Removed so that it cannot hold the focus or take Space in the last part.
    delete button;

    // The teaching MRI screen in the same section has no cine loop: the hidden viewer stays still.
    model->setImagingFormat(QStringLiteral("nifti"));
    // Lets the dashboard swap its screen before the focus is set and the key pressed.
    QCoreApplication::processEvents();
    window->centralWidget()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_FALSE(dicom.cine());
}

}  // namespace
}  // namespace varnholt
