// The DICOM screen in the program: its tile "В карту" and its export item "Сохранить
// исследование в карточке…" both open the link sheet over the screen, window-modal and
// deleted when it closes; while one is open no second one is made.
#include <QCoreApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "case_screen/dicom_case_link.h"
#include "dicom_screen/dicom_toolbar.h"
#include "dicom_screen/dicom_toolbar_tile.h"
#include "dicom_screen/lesson_screen.h"
#include "theme/corvasse_button.h"
#include "workspace/dicom_workspace_test_seam.h"
#include "workspace/test_series.h"

namespace varnholt {
namespace {

// Opens the link sheet from a lesson screen and follows it until it is deleted. The helpers find
// an export action by its text, a toolbar tile by its title and the sheets by their type among the
// browser's children. The first test opens the sheet by both routes and repeats each request while
// the sheet is up. The second leaves the sheet through its button to the case section and counts
// the section changes.
QAction* exportItem(const DICOMToolbar& bar, const QString& text) {
    for (DICOMToolbarDropdown* dropdown : bar.findChildren<DICOMToolbarDropdown*>()) {
        // The menu is never popped up here, so it is rebuilt by hand before its actions are read.
        dropdown->rebuildMenu();
        for (QAction* action : dropdown->menu()->actions())
            if (action->text() == text) return action;
    }
    return nullptr;
}

// The first tile with the title wins; null means there is none, so callers assert before clicking.
DICOMToolbarTile* tileTitled(const DICOMToolbar& bar, const QString& title) {
    for (DICOMToolbarTile* tile : bar.findChildren<DICOMToolbarTile*>())
        if (tile->title() == title) return tile;
    return nullptr;
}

// The search is recursive and ignores visibility, so a closed sheet still counts until it is
// really deleted.
QList<DICOMCaseLink*> sheets(const DICOMBrowser& browser) { return browser.findChildren<DICOMCaseLink*>(); }

TEST(CaseLinkFromTheDICOMScreen, TheTileAndTheExportItemOpenOneWindowModalSheet) {
    test::LessonScreen screen;
    DICOMWorkspaceTestSeam::setSeries(screen.workspace(), {test::memorySeries("s1", 3)});
    screen.workspace().selectForPanel("s1", std::nullopt, std::nullopt);
    screen.show();
    DICOMToolbar& bar = *screen.browser().toolbar();

    // An ASSERT inside these lambdas leaves only the lambda. The test itself then stops at the
    // sheet count, which would be 0 instead of 1.
    const std::vector<std::pair<const char*, std::function<void()>>> openers{
        {"the tile В карту",
         [&] {
             DICOMToolbarTile* tile = tileTitled(bar, QStringLiteral("В карту"));
             ASSERT_NE(tile, nullptr);
             ASSERT_TRUE(tile->isEnabled());
             tile->click();
         }},
        {"the export item",
         [&] {
             QAction* item = exportItem(bar, QStringLiteral("Сохранить исследование в карточке…"));
             ASSERT_NE(item, nullptr);
             item->trigger();
         }},
    };
    for (const auto& [name, open] : openers) {
        SCOPED_TRACE(name);
        open();
        QCoreApplication::processEvents();
        ASSERT_EQ(sheets(screen.browser()).size(), 1u);
        DICOMCaseLink* sheet = sheets(screen.browser()).front();
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        EXPECT_TRUE(sheet->testAttribute(Qt::WA_DeleteOnClose));
        // The memory series' documents carry a Study Instance UID: the sheet took the study.
        EXPECT_TRUE(sheet->source().has_value());
        open();
        EXPECT_EQ(sheets(screen.browser()).size(), 1u) << "a second request raises the open sheet";
        sheet->cancelButton()->click();
        // Delete-on-close only posts the deletion. It is carried out here so that the next opener
        // starts with no sheet; a leftover one would spoil its count of 1.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(sheets(screen.browser()).empty()) << "deleted on close";
    }
}

TEST(CaseLinkFromTheDICOMScreen, WithoutCardsLeadsToTheCaseSectionOnlyWhenItIsNotShown) {
    // Starting from imaging, the button has to change the section; starting from patients, it is
    // already there.
    for (const LabSection before : {LabSection::imaging, LabSection::patients}) {
        SCOPED_TRACE(before == LabSection::imaging ? "from the imaging section" : "the case section shown already");
        test::LessonScreen screen;
        DICOMWorkspaceTestSeam::setSeries(screen.workspace(), {test::memorySeries("s1", 3)});
        screen.workspace().selectForPanel("s1", std::nullopt, std::nullopt);
        screen.model().setSection(before);
        screen.show();
        // The whole case rests on an empty card list, so this is checked before the sheet is
        // opened.
        ASSERT_TRUE(screen.model().patients()->records().empty());
        DICOMToolbarTile* tile = tileTitled(*screen.browser().toolbar(), QStringLiteral("В карту"));
        ASSERT_NE(tile, nullptr);
        tile->click();
        ASSERT_EQ(sheets(screen.browser()).size(), 1u);
        DICOMCaseLink* sheet = sheets(screen.browser()).front();
        ASSERT_NE(sheet->toPatientsButton(), nullptr);
        // The spy is made after setSection(before), so it counts only what the sheet's button
        // causes: 1 change from imaging, 0 from patients.
        QSignalSpy switches(&screen.model(), &LabModel::sectionChanged);
        sheet->toPatientsButton()->click();
        EXPECT_EQ(screen.model().section(), LabSection::patients);
        EXPECT_EQ(switches.size(), before == LabSection::patients ? 0 : 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(sheets(screen.browser()).empty());
    }
}

}  // namespace
}  // namespace varnholt
