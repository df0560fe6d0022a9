// The case screens' binding on a real root model: the browser is handed web addresses
// only, "К DICOM" leads to the DICOM screen whatever imaging view was last shown, and the
// card's cabinet block opens the cabinet section.
#include <QCoreApplication>
#include <QDesktopServices>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

#include "cases/case_store_fixture.h"
#include "dicom_screen/dicom_browser.h"
#include "opened_addresses.h"
#include "shell/case_screen_binding.h"
#include "shell/dashboard_fixture.h"
#include "theme/corvasse_button.h"

namespace varnholt {
namespace {

// Calls the case screens' binding directly on a real root model and looks at what reaches the
// model, the dashboard or the URL handlers. Only the DICOM test shows a dashboard; the other two
// start the model alone, so teardown has to cope with a null dashboard.
struct CaseScreenBinding : test::DashboardFixture {
    void TearDown() override {
        // The dashboard was given a raw pointer to the model, so it goes first. Widgets waiting
        // for deferred deletion follow while the model still exists.
        dashboard.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        model.reset();
    }
};

TEST_F(CaseScreenBinding, OpensOnlyWebAddressesWithAHostInTheBrowser) {
    model = folder.start();
    LabCaseScreenModel binding(model.get());
    test::OpenedAddresses opened;
    // A scheme of some local program, caught as well so that a wrongly passed address
    // starts nothing.
    const QString custom = QStringLiteral("varnholt-launch");
    // Addresses with this scheme now go to the "open" slot of the same recorder, so a wrong pass
    // shows up in the list.
    QDesktopServices::setUrlHandler(custom, &opened, "open");
    struct Case {
        const char* address;
        bool opens;
    };
    const Case cases[] = {
        {"https://example.org/guidelines?id=7", true},
        {"http://example.org", true},
        {"file:///usr/bin/xterm", false},
        {"varnholt-launch://example.org/run", false},
        {"https:///guidelines", false},
        {"https:guidelines", false},
        {"ftp://example.org/file", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Cleared for each address, so the size of 1 or 0 below speaks of this address alone.
        opened.opened.clear();
        binding.openInBrowser(QUrl(QString::fromLatin1(c.address)));
        if (c.opens) {
            ASSERT_EQ(opened.opened.size(), 1);
            EXPECT_EQ(opened.opened.front(), QUrl(QString::fromLatin1(c.address)));
        } else {
            EXPECT_TRUE(opened.opened.isEmpty());
        }
    }
    // The registration is process-wide, so it is taken back before other tests run.
    QDesktopServices::unsetUrlHandler(custom);
}

TEST_F(CaseScreenBinding, ShowDICOMLeavesTheNiftiViewForTheDICOMScreen) {
    start();
    go(LabSection::imaging);
    // The NIfTI view is chosen and then left, so showDICOM has both the section and the format to
    // change.
    model->setImagingFormat(QStringLiteral("nifti"));
    go(LabSection::patients);
    LabCaseScreenModel binding(model.get());
    binding.showDICOM();
    QCoreApplication::processEvents();
    EXPECT_EQ(model->section(), LabSection::imaging);
    EXPECT_EQ(model->imagingFormat(), QStringLiteral("dicom"));
    EXPECT_NE(qobject_cast<DICOMBrowser*>(dashboard->shownScreen()), nullptr);
}

TEST_F(CaseScreenBinding, TheCabinetBlockOpensTheCabinetSectionOnce) {
    model = folder.start();
    model->setSection(LabSection::patients);
    LabCaseScreenModel binding(model.get());
    // The block has no parent, so the unique_ptr owns it.
    const std::unique_ptr<QWidget> block(binding.makeCabinetBlock(test::routeCard(), nullptr));
    CorvasseButton* open = nullptr;
    for (CorvasseButton* button : block->findChildren<CorvasseButton*>())
        if (button->text() == QStringLiteral("Кабинеты Ombrisk · карты боли")) open = button;
    ASSERT_NE(open, nullptr);
    // Two clicks follow but one signal is expected: the first goes from patients to cabinet, the
    // second finds cabinet already set.
    QSignalSpy changes(model.get(), &LabModel::sectionChanged);
    open->click();
    EXPECT_EQ(model->section(), LabSection::cabinet);
    open->click();
    EXPECT_EQ(changes.count(), 1) << "a section shown already is not set again";
}

}  // namespace
}  // namespace varnholt
