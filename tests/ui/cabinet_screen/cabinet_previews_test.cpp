// The two preview windows over the cabinet screen: each opens for a received photo or PDF
// and clears it however it is dismissed, and closes when the workspace lets go of what it
// shows.
#include "cabinet_screen/cabinet_previews.h"

#include <gtest/gtest.h>

#include <QPdfDocument>
#include <QTest>

#include <algorithm>

#include "cabinet_screen/cabinet_file_block.h"
#include "cabinet_screen/cabinet_own_images_pane.h"
#include "cabinet_screen/cabinet_pdf.h"
#include "cabinet_screen/cabinet_photo_view.h"
#include "cabinet_screen/cabinet_screen_fixture.h"
#include "demo_files.h"
#include "cabinet_screen/cabinet_header.h"
#include "theme/symbol_label.h"

namespace varnholt {
namespace {

// Adds to the connected screen the steps shared by the window tests. The own images must be open
// before a file is received, since the rows are taken from their pane.
struct Previews : test::CabinetScreenOnStandIn {
    CabinetPreviews& previews() { return *view.previews(); }

    /// Presses the own file row whose name ends in `ending` and waits for the job.
    void receiveOwn(const std::string& ending) {
        CabinetFileBlock* block = view.ownImagesPane()->fileBlock();
        const auto& files = model.cabinet().images()->files;
        const auto found = std::find_if(files.begin(), files.end(),
                                        [&](const CabinetFile& file) { return file.name.ends_with(ending); });
        // A failed ASSERT leaves only this helper and not the test that called it, so the callers
        // check for the preview or document themselves before going on.
        ASSERT_NE(found, files.end()) << ending;
        // The position in the model's list picks the row, which needs the unfiltered list.
        block->fileRows()[static_cast<std::size_t>(found - files.begin())]->click();
        ASSERT_TRUE(test::spinUntil([&] { return idle(); }));
    }
    void openOwnImages() {
        connectAs(CabinetStandIn::patient());
        showOwnImages();
    }
};

// Receives the same photo anew for each way of closing, because every dismissal has to clear the
// model's preview.
TEST_F(Previews, aPhotoOpensItsFixedWindowAndEveryDismissalClearsIt) {
    openOwnImages();
    struct Case {
        const char* name;
        std::function<void(CabinetPreviewWindow&)> dismiss;
    };
    // Button, key and plain close reach the window by different routes, yet the same state is
    // expected after each.
    const Case cases[] = {
        {"Закрыть", [](CabinetPreviewWindow& window) { window.closeButton()->click(); }},
        {"Esc", [](CabinetPreviewWindow& window) { QTest::keyClick(&window, Qt::Key_Escape); }},
        {"the window's close", [](CabinetPreviewWindow& window) { window.close(); }},
    };
    for (const Case& test : cases) {
        receiveOwn(".jpg");
        ASSERT_TRUE(model.cabinet().preview()) << test.name << ": " << model.cabinet().note().toStdString();
        // A QPointer becomes null when its object is deleted, so it can be asked about the window
        // later, when a plain pointer would dangle.
        QPointer<CabinetPreviewWindow> window = previews().photoWindow();
        ASSERT_NE(window, nullptr) << test.name;
        EXPECT_TRUE(window->isVisible()) << test.name;
        EXPECT_TRUE(window->isModal()) << test.name;
        EXPECT_EQ(window->size(), CabinetPreviews::kPhotoSize) << test.name;
        EXPECT_EQ(window->findChild<SymbolLabel*>()->text(), QStringLiteral("Превью фотографии · без калибровки DICOM"));
        const auto* photo = qobject_cast<CabinetPhotoView*>(window->content());
        ASSERT_NE(photo, nullptr);
        EXPECT_EQ(photo->photo(), *model.cabinet().preview());
        EXPECT_EQ(previews().documentWindow(), nullptr);

        test.dismiss(*window);
        EXPECT_FALSE(model.cabinet().preview()) << test.name;
        // The previews let go of the window at once, but the object itself may live until the
        // event loop runs, hence the wait on the next line.
        EXPECT_EQ(previews().photoWindow(), nullptr) << test.name;
        ASSERT_TRUE(test::spinUntil([&] { return window.isNull(); })) << test.name << ": the window is deleted";
    }
}

TEST_F(Previews, aDocumentOpensItsWindowAndTheWorkspaceLettingGoClosesIt) {
    openOwnImages();
    receiveOwn(".pdf");
    ASSERT_TRUE(model.cabinet().pdf()) << model.cabinet().note().toStdString();
    QPointer<CabinetPreviewWindow> window = previews().documentWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // Only a lower bound is compared here, whereas the photo window must have one exact size.
    EXPECT_EQ(window->minimumSize(), CabinetPreviews::kDocumentMinimum);
    EXPECT_EQ(window->findChild<SymbolLabel*>()->text(), QStringLiteral("Документ Ombrisk"));
    const auto* pdf = qobject_cast<CabinetPDF*>(window->content());
    ASSERT_NE(pdf, nullptr);
    ASSERT_NE(pdf->document(), nullptr);
    EXPECT_EQ(pdf->document()->pageCount(), 1);

    // Disconnecting clears the document: the window goes without reporting anything.
    view.header()->endButton()->click();
    // Waits for the connection to end and for the job to finish, because the document is expected
    // to be gone only after that.
    ASSERT_TRUE(test::spinUntil([&] { return !model.cabinet().connected() && idle(); }));
    EXPECT_FALSE(model.cabinet().pdf());
    EXPECT_EQ(previews().documentWindow(), nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return window.isNull(); }));
}

// Builds the view directly from bytes, without a screen or model. A null document is the sign that
// nothing could be read.
TEST(CabinetPDF, aReadableDocumentIsShownAndOtherBytesGiveAnEmptyView) {
    CabinetPDF readable(QByteArray::fromStdString(standin::demoPDF()));
    ASSERT_NE(readable.document(), nullptr);
    EXPECT_EQ(readable.document()->pageCount(), 1);
    // Covers no bytes at all, a valid header without a usable body, and data without any header.
    // None of them may leave a document behind.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("%PDF-1.4\nnot really"), QByteArray(4096, '\0')}) {
        CabinetPDF broken(bytes);
        EXPECT_EQ(broken.document(), nullptr) << bytes.left(16).toStdString();
    }
}

}  // namespace
}  // namespace varnholt
