// The title bar on a workspace: captions fitted into their tiles, the enabling rules on a
// real workspace, tool tiles that follow the mouse tools, middle-click and Control-click
// assignment with the context menu swallowed, and the menus built when they open.
#include <QContextMenuEvent>
#include <QCursor>
#include <QFontMetricsF>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "canvas/dicom_button_assignment.h"
#include "dicom_screen/dicom_toolbar.h"
#include "dicom_screen/dicom_toolbar_tile.h"
#include "theme/symbol_icon.h"
#include "workspace/dicom_workspace.h"
#include "workspace/dicom_workspace_test_seam.h"
#include "workspace/test_series.h"

namespace varnholt {
namespace {

// Drives the toolbar with synthetic events and triggered menu actions, then reads the result from
// the workspace, the tiles or the rebuilt menus. Lookups go by the title shown at that moment, so
// a tile whose title follows the state must be looked up again under its new one. A lookup that
// finds nothing records a test failure and gives null. Menu contents are current only after
// rebuildMenu(), which the menu helpers call first. Caption fitting and the button watcher are
// tested without a toolbar.
DICOMToolbarTile* tileTitled(const DICOMToolbar& bar, const QString& title) {
    for (auto* tile : bar.findChildren<DICOMToolbarTile*>())
        if (tile->title() == title) return tile;
    ADD_FAILURE() << "no tile " << title.toStdString();
    return nullptr;
}

// Dropdowns are searched apart from tiles because both carry the same titles: "Архив" names a tile
// and the dropdown beside it.
DICOMToolbarDropdown* dropdownTitled(const DICOMToolbar& bar, const QString& title) {
    for (auto* dropdown : bar.findChildren<DICOMToolbarDropdown*>())
        if (dropdown->title() == title) return dropdown;
    ADD_FAILURE() << "no dropdown " << title.toStdString();
    return nullptr;
}

/// The menu's item captions as it would open now, submenus as their titles.
QStringList menuItems(DICOMToolbarDropdown* dropdown) {
    dropdown->rebuildMenu();
    QStringList items;
    // A separator becomes a dash, so a comparison of the whole list also checks where the
    // separators stand.
    for (QAction* action : dropdown->menu()->actions())
        items << (action->isSeparator() ? QStringLiteral("—") : action->text());
    return items;
}

// Rebuilds the menu first, so the action has the text and enabled state of the present workspace.
// Only the top level is searched; items of a submenu are reached through the returned action's own
// menu.
QAction* menuItem(DICOMToolbarDropdown* dropdown, const QString& text) {
    dropdown->rebuildMenu();
    for (QAction* action : dropdown->menu()->actions())
        if (action->text() == text) return action;
    ADD_FAILURE() << "no item " << text.toStdString();
    return nullptr;
}

/// A bar over a workspace holding one five-frame series, shown in the first pane.
class ToolbarFixture : public ::testing::Test {
protected:
    // The series is set before it is selected, since the selection names it by its identifier
    // "s1". The bar is created last and so starts with a frame already in the pane.
    void SetUp() override {
        DICOMWorkspaceTestSeam::setSeries(workspace_, {test::memorySeries("s1", 5)});
        workspace_.selectForPanel("s1", std::nullopt, std::nullopt);
        DICOMToolbarHooks hooks;
        // Counts calls instead of opening an editor, so a test can tell that the menu item reached
        // the hook.
        hooks.showWindow = [this] { ++windowEditors_; };
        bar_ = std::make_unique<DICOMToolbar>(&workspace_, std::move(hooks));
        bar_->resize(1600, 61);
        bar_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar_.get()));
    }

    DICOMWorkspace workspace_;
    // Declared after the workspace and therefore destroyed before it: the bar is built on a plain
    // pointer to the workspace.
    std::unique_ptr<DICOMToolbar> bar_;
    int windowEditors_ = 0;
};

TEST(DICOMToolbarCaption, ShrinksToItsFloorAndThenCuts) {
    const TileCaption fits = fitTileCaption(QStringLiteral("Окно"), 53);
    EXPECT_EQ(fits, (TileCaption{QStringLiteral("Окно"), 1.0}));
    const QString caption = QStringLiteral("Диск и USB");
    // The metrics measure the caption at the font's own pixel size; multiplying by the caption
    // size and dividing by that pixel size gives the width at which it is drawn unshrunk. The
    // widths below are fractions of this value, so the test does not depend on the installed font.
    const qreal natural =
        QFontMetricsF(tileCaptionFont()).horizontalAdvance(caption) * kTileCaptionSize / tileCaptionFont().pixelSize();
    // With 93% of the natural width the whole text stays and only its scale drops, to about 0.93.
    const TileCaption shrunk = fitTileCaption(caption, natural * 0.93);
    EXPECT_EQ(shrunk.text, caption);
    EXPECT_NEAR(shrunk.scale, 0.93, 0.005);
    // 70% would need a scale below the floor, so the scale stops at the minimum and the text is
    // shortened, ending in an ellipsis.
    const TileCaption cut = fitTileCaption(caption, natural * 0.7);
    EXPECT_EQ(cut.scale, kTileCaptionMinimumScale);
    EXPECT_TRUE(cut.text.endsWith(QChar(0x2026))) << cut.text.toStdString();
    EXPECT_FALSE(cut.text.contains(u'\n'));
}

TEST(DICOMToolbarEnablingOnAWorkspace, FollowsSeriesFrameAndBusy) {
    DICOMWorkspace workspace;
    DICOMToolbarHooks hooks;
    // "В карту" needs this hook to become enabled at all. With it set, the tile's state below
    // depends on the frame and the busy flag alone.
    hooks.linkCase = [] {};
    DICOMToolbar bar(&workspace, std::move(hooks));
    // isEnabledTo() also counts disabled containers between the tile and the bar, so a tile dimmed
    // through its group reads as off. The bar's own state is left out.
    const auto enabled = [&](const QString& title) { return tileTitled(bar, title)->isEnabledTo(&bar); };
    // Nothing open: the tool groups and the image commands are off, the sources on.
    for (const char* title : {"Сохранить", "Панели", "Срезы", "Связь", "Поле", "В карту"})
        EXPECT_FALSE(enabled(QString::fromUtf8(title))) << title;
    for (const char* title : {"Архив", "Открыть", "Диск и USB", "Загрузить", "Кабинет", "Справка", "Экран", "Назад"})
        EXPECT_TRUE(enabled(QString::fromUtf8(title))) << title;
    EXPECT_FALSE(
        menuItem(dropdownTitled(bar, QStringLiteral("Архив")), QStringLiteral("Закрыть исследование"))->isEnabled());
    QMouseEvent middle(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::MiddleButton, Qt::MiddleButton,
                       Qt::NoModifier);
    // The press goes straight to the tile because this bar is never shown. Qt runs event filters
    // for disabled widgets too, so dimming alone would not keep a filter from seeing it.
    QApplication::sendEvent(tileTitled(bar, QStringLiteral("Масштаб")), &middle);
    EXPECT_EQ(workspace.middleTool(), DICOMMouseTool::window);  // a dimmed tile assigns nothing

    // A series without a frame in the first pane.
    DICOMWorkspaceTestSeam::setSeries(workspace, {test::memorySeries("s1", 5)});
    EXPECT_TRUE(enabled(QStringLiteral("Панели")));
    EXPECT_FALSE(enabled(QStringLiteral("Сохранить")));
    // 3D waits for a frame, while MPR needs only the series. The two also part when the workspace
    // is busy: 3D goes off and MPR stays on.
    EXPECT_FALSE(enabled(QStringLiteral("3D")));
    EXPECT_TRUE(enabled(QStringLiteral("MPR")));
    EXPECT_TRUE(
        menuItem(dropdownTitled(bar, QStringLiteral("Архив")), QStringLiteral("Закрыть исследование"))->isEnabled());

    // The frame arrives: everything is usable.
    workspace.selectForPanel("s1", std::nullopt, std::nullopt);
    for (const char* title : {"Сохранить", "Поле", "В карту", "3D", "Кино"})
        EXPECT_TRUE(enabled(QString::fromUtf8(title))) << title;

    // Busy: the image commands go off, the tool groups stay.
    DICOMWorkspaceTestSeam::setBusy(workspace, true);
    for (const char* title : {"Сохранить", "Поле", "В карту", "3D"})
        EXPECT_FALSE(enabled(QString::fromUtf8(title))) << title;
    for (const char* title : {"Панели", "Срезы", "Связь", "MPR"})
        EXPECT_TRUE(enabled(QString::fromUtf8(title))) << title;
    // The study is still open here; being busy is enough to block closing it.
    EXPECT_FALSE(
        menuItem(dropdownTitled(bar, QStringLiteral("Архив")), QStringLiteral("Закрыть исследование"))->isEnabled());
}

// A frame is shown and nothing is busy, so a command that is off here is off only because its hook
// was not given.
TEST(DICOMToolbarEnablingOnAWorkspace, CommandsNothingOffersStayDimmed) {
    DICOMWorkspace workspace;
    DICOMWorkspaceTestSeam::setSeries(workspace, {test::memorySeries("s1", 5)});
    workspace.selectForPanel("s1", std::nullopt, std::nullopt);
    DICOMToolbarHooks hooks;
    // The one hook that is set, which makes the study list the one archive item expected to be
    // enabled below.
    hooks.showArchive = [] {};
    DICOMToolbar bar(&workspace, std::move(hooks));
    EXPECT_FALSE(tileTitled(bar, QStringLiteral("В карту"))->isEnabledTo(&bar));
    DICOMToolbarDropdown* archive = dropdownTitled(bar, QStringLiteral("Архив"));
    EXPECT_TRUE(menuItem(archive, QStringLiteral("Список исследований"))->isEnabled());
    for (const char* title : {"Поиск в PACS…", "Рекомендации и видео", "Карта операции"})
        EXPECT_FALSE(menuItem(archive, QString::fromUtf8(title))->isEnabled()) << title;
    EXPECT_FALSE(
        menuItem(dropdownTitled(bar, QStringLiteral("Сохранить")), QStringLiteral("Сохранить исследование в карточке…"))
            ->isEnabled());
}

TEST_F(ToolbarFixture, ToolTilesShowTheButtonsOfTheirTools) {
    // A new workspace: browse on the left, window on the middle, pan on the fourth and
    // length on the fifth button.
    EXPECT_TRUE(tileTitled(*bar_, QStringLiteral("Срезы"))->lit());
    // The sets hold button numbers counted from 0: left 0, right 1, middle 2, fourth 3, fifth 4.
    EXPECT_EQ(tileTitled(*bar_, QStringLiteral("Срезы"))->buttons(), (std::set<int>{0}));
    EXPECT_EQ(tileTitled(*bar_, QStringLiteral("Окно"))->buttons(), (std::set<int>{2}));
    // Being lit goes with the left button alone: this tool has the middle button and its tile
    // stays unlit.
    EXPECT_FALSE(tileTitled(*bar_, QStringLiteral("Окно"))->lit());
    EXPECT_EQ(tileTitled(*bar_, QStringLiteral("Сдвиг"))->buttons(), (std::set<int>{3}));
    EXPECT_EQ(tileTitled(*bar_, QStringLiteral("Длина"))->buttons(), (std::set<int>{4}));

    QTest::mouseClick(tileTitled(*bar_, QStringLiteral("Сдвиг")), Qt::LeftButton);
    EXPECT_EQ(workspace_.tool(), DICOMMouseTool::pan);
    // Pan keeps the fourth button and gains the left one. A tool may hold several buttons, so the
    // set grows instead of being replaced.
    EXPECT_EQ(tileTitled(*bar_, QStringLiteral("Сдвиг"))->buttons(), (std::set<int>{0, 3}));
    EXPECT_FALSE(tileTitled(*bar_, QStringLiteral("Срезы"))->lit());

    // The measurement tile stands for the last measurement tool chosen.
    menuItem(dropdownTitled(*bar_, QStringLiteral("Измерения")), QStringLiteral("Угол Кобба"))->trigger();
    // The tile has taken the title of the chosen tool and is found under it, while its dropdown
    // keeps the title "Измерения".
    DICOMToolbarTile* measure = tileTitled(*bar_, QStringLiteral("Угол Кобба"));
    EXPECT_EQ(measure->glyph(), QStringLiteral("cobb"));
    EXPECT_EQ(measure->buttons(), (std::set<int>{0}));
    menuItem(dropdownTitled(*bar_, QStringLiteral("Измерения")), QStringLiteral("Контур находки"))->trigger();
    // The tile's caption is shorter than the menu text "Контур находки", so the two cannot be
    // looked up with one string.
    EXPECT_EQ(tileTitled(*bar_, QStringLiteral("Контур"))->glyph(), QStringLiteral("finding"));
}

TEST_F(ToolbarFixture, MiddleClickGivesTheToolToTheMiddleButtonAndGoesNoFurther) {
    DICOMToolbarTile* zoom = tileTitled(*bar_, QStringLiteral("Масштаб"));
    int clicks = 0;
    // Counts ordinary clicks, to show that the middle press is used up before the button's own
    // click handling.
    QObject::connect(zoom, &QAbstractButton::clicked, [&] { ++clicks; });
    QTest::mouseClick(zoom, Qt::MiddleButton);
    EXPECT_EQ(workspace_.middleTool(), DICOMMouseTool::zoom);
    EXPECT_EQ(workspace_.tool(), DICOMMouseTool::browse);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(zoom->buttons(), (std::set<int>{2}));
    // A button serves one tool at a time: zoom took the middle button, so the window tool is left
    // with none.
    EXPECT_EQ(tileTitled(*bar_, QStringLiteral("Окно"))->buttons(), std::set<int>{});

    // The fourth and fifth buttons are passed on and assign nothing.
    QTest::mouseClick(tileTitled(*bar_, QStringLiteral("Окно")), Qt::BackButton);
    // The middle tool must still be zoom afterwards; had either button assigned the tile's tool,
    // it would be the window tool.
    QTest::mouseClick(tileTitled(*bar_, QStringLiteral("Окно")), Qt::ForwardButton);
    EXPECT_EQ(workspace_.middleTool(), DICOMMouseTool::zoom);
}

/// Records what reaches it past the watcher.
class Target final : public QWidget {
public:
    // Counts presses of whichever button arrives, so the totals in the tests below are the clicks
    // the watcher let through.
    int presses = 0;
    int menus = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void contextMenuEvent(QContextMenuEvent*) override { ++menus; }
};

TEST(DICOMButtonAssignment, ControlModeTakesControlClicksAndTheirContextMenu) {
    Target target;
    target.resize(40, 40);
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
    std::vector<int> reported;
    // The second argument selects the mode: true watches for clicks with Control held, false for
    // the middle button. The callback receives the button number.
    new DICOMButtonAssignment(&target, true, [&](int button) { reported.push_back(button); });
    const QPoint middle(20, 20);

    QTest::mouseClick(&target, Qt::LeftButton, {}, middle);  // plain: passed on
    EXPECT_EQ(target.presses, 1);
    QTest::mouseClick(&target, Qt::LeftButton, Qt::ControlModifier, middle);
    QTest::mouseClick(&target, Qt::RightButton, Qt::ControlModifier, middle);
    // QTest::mouseClick sends only a press and a release. The context menu event that a real
    // Control click can bring along is therefore built and sent by hand.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, middle, target.mapToGlobal(middle), Qt::ControlModifier);
    QApplication::sendEvent(&target, &menu);
    // The left button is reported as 0 and the right as 1, in the order of the clicks. The plain
    // click before them is not in the list.
    EXPECT_EQ(reported, (std::vector<int>{0, 1}));
    EXPECT_EQ(target.presses, 1);
    EXPECT_EQ(target.menus, 0);
    QTest::mouseClick(&target, Qt::MiddleButton, Qt::ControlModifier, middle);  // not this mode's button
    // The count goes from 1 to 2: a middle click passes through in this mode even with Control
    // held.
    EXPECT_EQ(target.presses, 2);

    // A plain right click opens the menu as usual.
    QContextMenuEvent plain(QContextMenuEvent::Mouse, middle, target.mapToGlobal(middle));
    QApplication::sendEvent(&target, &plain);
    // The Control clicks before it leave nothing behind that would hold back a menu event without
    // the modifier.
    EXPECT_EQ(target.menus, 1);
}

TEST(DICOMButtonAssignment, OrdinaryModeTakesTheMiddleButtonOnly) {
    Target target;
    target.resize(40, 40);
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
    std::vector<int> reported;
    new DICOMButtonAssignment(&target, false, [&](int button) { reported.push_back(button); });
    QTest::mouseClick(&target, Qt::MiddleButton);
    QTest::mouseClick(&target, Qt::RightButton, Qt::ControlModifier);
    QTest::mouseClick(&target, Qt::LeftButton, Qt::ControlModifier);
    QTest::mouseClick(&target, Qt::BackButton);
    EXPECT_EQ(reported, (std::vector<int>{2}));
    // Of the four clicks only the middle one is taken. The other three, right and left with
    // Control and the back button, arrive at the widget.
    EXPECT_EQ(target.presses, 3);
}

TEST_F(ToolbarFixture, MenusAreBuiltWhenTheyOpen) {
    DICOMToolbarDropdown* captions = dropdownTitled(*bar_, QStringLiteral("Подписи"));
    EXPECT_EQ(menuItems(captions),
              (QStringList{"Скрыть подписи", "Скрыть данные пациента", "Перекрёстные линии", "Теги DICOM…"}));
    QTest::mouseClick(tileTitled(*bar_, QStringLiteral("Подписи")), Qt::LeftButton);
    EXPECT_FALSE(workspace_.showOverlays());
    // The click on the tile hid the overlays, so the rebuilt menu offers the opposite command. A
    // menu built once with the bar would still say "Скрыть подписи".
    EXPECT_EQ(menuItems(captions).front(), QStringLiteral("Показать подписи"));

    EXPECT_EQ(menuItems(dropdownTitled(*bar_, QStringLiteral("Масштаб"))),
              (QStringList{"Вписать", "50% от вписанного", "100% от вписанного", "200% от вписанного",
                           "400% от вписанного", "800% от вписанного"}));
    EXPECT_EQ(menuItems(dropdownTitled(*bar_, QStringLiteral("Кино"))),
              (QStringList{"2 кадров/с", "5 кадров/с", "10 кадров/с", "15 кадров/с", "24 кадров/с", "30 кадров/с"}));
    menuItem(dropdownTitled(*bar_, QStringLiteral("Кино")), QStringLiteral("24 кадров/с"))->trigger();
    EXPECT_EQ(workspace_.cineFPS(), 24);

    // The 4 × 4 grid submenus.
    QAction* grids = menuItem(dropdownTitled(*bar_, QStringLiteral("Панели")), QStringLiteral("Сетка окон"));
    // Stops the test here if the submenu is absent, since the next lines use it through the
    // pointer.
    ASSERT_TRUE(grids && grids->menu());
    ASSERT_EQ(grids->menu()->actions().size(), 4);
    QMenu* twoRows = grids->menu()->actions().at(1)->menu();
    EXPECT_EQ(grids->menu()->actions().at(1)->text(), QStringLiteral("Строк · 2"));
    // Positions count from 0: item 1 of the outer menu is two rows, item 2 inside it is three
    // columns, and the last number is the 2 × 3 = 6 panes.
    EXPECT_EQ(twoRows->actions().at(2)->text(), QStringLiteral("2 × 3     ·     6"));
    twoRows->actions().at(2)->trigger();
    // Picking a grid also changes the view mode, without a separate step.
    EXPECT_EQ(workspace_.mode(), DICOMViewMode::compare);
    EXPECT_EQ(workspace_.rows(), 2);
    EXPECT_EQ(workspace_.columns(), 3);

    // The lightbox keeps the comparison grid and only sets its side.
    menuItem(dropdownTitled(*bar_, QStringLiteral("Панели")), QStringLiteral("Срезы серии · 3 × 3"))->trigger();
    EXPECT_EQ(workspace_.mode(), DICOMViewMode::compare);
    EXPECT_EQ(workspace_.lightbox(), 3);

    menuItem(dropdownTitled(*bar_, QStringLiteral("Окно")), QStringLiteral("Свои значения…"))->trigger();
    // The item calls the hook exactly once.
    EXPECT_EQ(windowEditors_, 1);
}

TEST_F(ToolbarFixture, DriveMenuListsTheMountedVolumesInTheirOrder) {
    DICOMToolbarDropdown* drives = dropdownTitled(*bar_, QStringLiteral("Диск и USB"));
    // The list of volumes comes from a function, asked again at each rebuild. Replacing it is
    // enough to change the next menu; the bar need not be told.
    workspace_.setMountedVolumes([] { return std::vector<std::filesystem::path>{}; });
    EXPECT_EQ(menuItems(drives), (QStringList{"Выбрать флешку или диск…"}));
    workspace_.setMountedVolumes([] {
        return std::vector<std::filesystem::path>{"/media/doctor/R&D", "/media/doctor/USB STICK"};
    });
    // Names from outside are shown as they are, never as a keyboard mnemonic.
    EXPECT_EQ(menuItems(drives), (QStringList{"Выбрать флешку или диск…", "R&&D", "USB STICK"}));
    dropdownTitled(*bar_, QStringLiteral("Диск и USB"))->rebuildMenu();
    // The action's data keeps the full path with its single &, so the label's doubling must not
    // reach the path that is opened. Position 0 is the item for choosing a drive by hand.
    EXPECT_EQ(drives->menu()->actions().at(1)->data().toString(), QStringLiteral("/media/doctor/R&D"));
}

/// Every item of `menu` and its submenus whose icon draws like the fallback symbol.
void collectPlaceholders(QMenu& menu, const QImage& fallback, QStringList& found) {
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) continue;
        // Size and format must be those of the fallback image. With either one different the
        // images could never be equal, and a placeholder would go unnoticed.
        if (action->icon().pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32) == fallback)
            found << action->text();
        // An item with a submenu is checked for its own icon first and then for the items below
        // it.
        if (action->menu()) collectPlaceholders(*action->menu(), fallback, found);
    }
}

TEST_F(ToolbarFixture, EveryMenuItemHasADrawingOfItsOwn) {
    // Asking for a symbol name that does not exist yields the fallback drawing, so the test needs
    // no picture of its own to compare with.
    const QImage fallback =
        symbolIcon(QStringLiteral("no.such.symbol")).pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
    QStringList placeholders;
    for (DICOMToolbarDropdown* dropdown : bar_->findChildren<DICOMToolbarDropdown*>()) {
        dropdown->rebuildMenu();
        // An empty menu would pass the icon check without a single item being looked at.
        EXPECT_FALSE(dropdown->menu()->actions().isEmpty()) << dropdown->title().toStdString();
        collectPlaceholders(*dropdown->menu(), fallback, placeholders);
    }
    // The message lists the captions of the items without a drawing, joined by a bar.
    EXPECT_TRUE(placeholders.isEmpty()) << placeholders.join(u'|').toStdString();
}

TEST_F(ToolbarFixture, RotationAndViewResetActOnTheActivePane) {
    DICOMToolbarDropdown* rotation = dropdownTitled(*bar_, QStringLiteral("Поворот"));
    menuItem(rotation, QStringLiteral("Влево на 90°"))->trigger();
    // A left turn from 0° wraps round to 270° and not to -90°.
    EXPECT_EQ(workspace_.rotation(), 270);
    // Each click on the tile turns by 90° to the right: 270 + 3 × 90 = 540, which is 180 after a
    // full turn is taken off.
    for (int turn = 0; turn < 3; ++turn)
        QTest::mouseClick(tileTitled(*bar_, QStringLiteral("Поворот")), Qt::LeftButton);
    EXPECT_EQ(workspace_.rotation(), 180);
    menuItem(dropdownTitled(*bar_, QStringLiteral("Окно")), QStringLiteral("Инверсия   F11"))->trigger();
    EXPECT_TRUE(workspace_.inverted());
    // Fitting the image also resets the rotation and the inversion set above.
    menuItem(dropdownTitled(*bar_, QStringLiteral("Масштаб")), QStringLiteral("Вписать"))->trigger();
    EXPECT_EQ(workspace_.rotation(), 0);
    EXPECT_FALSE(workspace_.inverted());

    // The revision counts undo requests: no measurement has been drawn, yet the tile and the menu
    // item raise it by one each.
    const int undo = workspace_.undoRevision();
    QTest::mouseClick(tileTitled(*bar_, QStringLiteral("Отмена")), Qt::LeftButton);
    menuItem(dropdownTitled(*bar_, QStringLiteral("Измерения")), QStringLiteral("Отменить последнее измерение"))
        ->trigger();
    EXPECT_EQ(workspace_.undoRevision(), undo + 2);
}

TEST_F(ToolbarFixture, CineAndMPRTilesFollowTheMode) {
    DICOMToolbarTile* mpr = tileTitled(*bar_, QStringLiteral("MPR"));
    EXPECT_FALSE(mpr->lit());
    workspace_.chooseMode(DICOMViewMode::mpr);
    // The mode was changed on the workspace and not through the tile, so the tile must have
    // followed the workspace's own change.
    EXPECT_TRUE(mpr->lit());
    EXPECT_FALSE(tileTitled(*bar_, QStringLiteral("Кино"))->isEnabledTo(bar_.get()));
    // A click on the lit tile leaves MPR and returns to the original view, which makes cine
    // available again.
    QTest::mouseClick(mpr, Qt::LeftButton);
    EXPECT_EQ(workspace_.mode(), DICOMViewMode::original);
    EXPECT_TRUE(tileTitled(*bar_, QStringLiteral("Кино"))->isEnabledTo(bar_.get()));

    workspace_.setCine(true);
    // While cine runs, the tile and its dropdown carry the title "Пауза", so both are looked up
    // under that name until it stops.
    DICOMToolbarTile* pause = tileTitled(*bar_, QStringLiteral("Пауза"));
    EXPECT_TRUE(pause->lit());
    EXPECT_EQ(pause->help(), QStringLiteral("Пауза"));
    EXPECT_EQ(dropdownTitled(*bar_, QStringLiteral("Пауза"))->toolTip(), QStringLiteral("Пауза · меню"));
    workspace_.setCine(false);
    EXPECT_FALSE(tileTitled(*bar_, QStringLiteral("Кино"))->lit());
}

TEST_F(ToolbarFixture, HoverWritesTheHelpTextAndLightsTilesOfTheSameHelp) {
    DICOMToolbarTile* archive = tileTitled(*bar_, QStringLiteral("Архив"));
    // Enter and leave events are sent by hand, so the hover state changes without moving the real
    // pointer.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), archive->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(archive, &enter);
    ASSERT_TRUE(bar_->hover()->key().has_value());
    EXPECT_EQ(*bar_->hover()->key(), QStringLiteral("Список исследований · F8"));
    DICOMToolbarDropdown* sync = dropdownTitled(*bar_, QStringLiteral("Связь"));
    QEnterEvent enterMenu(QPointF(5, 5), QPointF(5, 5), sync->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(sync, &enterMenu);
    QEvent leave(QEvent::Leave);
    // The archive's leave event arrives after the pointer has entered the dropdown. It may clear
    // only its own text; otherwise the dropdown's newer one would vanish.
    QApplication::sendEvent(archive, &leave);
    EXPECT_EQ(*bar_->hover()->key(), QStringLiteral("Связь · меню"));
    QApplication::sendEvent(sync, &leave);
    EXPECT_FALSE(bar_->hover()->key().has_value());

    // A menu that closes after the pointer went elsewhere ends its dropdown's hover.
    QApplication::sendEvent(sync, &enterMenu);
    // Puts the pointer 200 pixels below the bar, outside the dropdown. No leave event is sent, so
    // the closing menu is the only thing that can end the hover.
    QCursor::setPos(bar_->mapToGlobal(QPoint(bar_->width() - 2, bar_->height() + 200)));
    emit sync->menu()->aboutToHide();
    EXPECT_FALSE(bar_->hover()->key().has_value());
    // Without a focus policy, clicks on the bar and tabbing leave the keyboard focus where it was.
    for (auto* tile : bar_->findChildren<DICOMToolbarTile*>()) EXPECT_EQ(tile->focusPolicy(), Qt::NoFocus);
    for (auto* dropdown : bar_->findChildren<DICOMToolbarDropdown*>()) {
        EXPECT_EQ(dropdown->focusPolicy(), Qt::NoFocus);
        // The size is the same for each dropdown, whatever its title or menu.
        EXPECT_EQ(dropdown->size(), QSize(11, 51));
    }
}

}  // namespace
}  // namespace varnholt
