// What a single received file is: its first bytes decide, and a photo becomes an upright
// thumbnail no longer than the preview's side.
#include <gtest/gtest.h>

#include <QImageWriter>
#include <fstream>

#include "cabinet/cabinet_file_sniff.h"
#include "cabinet/exif_jpeg.h"
#include "cabinet/session_failure.h"
#include "support/test_folder.h"

namespace varnholt {
namespace {

namespace fs = std::filesystem;

// Checks how a received file is told apart and previewed. The first test passes leading bytes
// straight to receivedKind; the other two write each case to a file in a test folder and hand its
// path to previewOf, which answers with a photo, a PDF's bytes or neither, or throws. Cases of one
// test reuse the same file name, so each write must replace the previous content before the
// preview is read.
void writeFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string png(const QImage& image) {
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return encoded.toStdString();
}

TEST(CabinetFileSniff, TheLeadingBytesTellTheKind) {
    // The PNG heads are given with a length: 7 cuts the signature one byte short, and the eight
    // zero bytes need the counting constructor because a literal would end at its first zero.
    const struct {
        std::string head;
        ReceivedKind kind;
    } cases[] = {
        {"%PDF-1.7", ReceivedKind::pdf},
        {"%PDF-", ReceivedKind::pdf},
        {"%PDF1.7", ReceivedKind::other},  // the dash belongs to the signature
        {"%pdf-1.7", ReceivedKind::other},
        {"\xFF\xD8\xFF\xE0", ReceivedKind::photo},
        {"\xFF\xD8\xFF", ReceivedKind::photo},
        {"\xFF\xD8", ReceivedKind::other},  // fewer than three bytes
        {std::string("\x89PNG\r\n\x1A\n", 8), ReceivedKind::photo},
        {std::string("\x89PNG\r\n\x1A", 7), ReceivedKind::other},
        {std::string("\x89PNG\n\r\x1A\n", 8), ReceivedKind::other},
        {std::string(8, '\0'), ReceivedKind::other},  // a DICOM preamble
        {"", ReceivedKind::other},
    };
    for (const auto& c : cases) EXPECT_EQ(receivedKind(c.head), c.kind) << c.head;
}

TEST(CabinetFileSniff, APhotoIsTurnedAsItsOrientationSaysAndBoundedOnItsLongestSide) {
    const TestFolder folder(currentTestName());
    // Sizes are those after turning and bounding. 6000 × 3000 turned a quarter becomes 3000 ×
    // 6000, and 4096 / 6000 scales that to 2048 × 4096; 8192 × 16 is halved to 4096 × 8. A longest
    // side of exactly 4096 is left alone, and small pictures are not enlarged.
    const struct {
        const char* what;
        std::string bytes;
        QSize size;
        bool upright;  // red above blue once turned
    } cases[] = {
        {"a quarter turn", test::jpegWithOrientation(test::halvedPicture(40, 20), 6), {20, 40}, true},
        {"a large quarter turn", test::jpegWithOrientation(test::halvedPicture(6000, 3000), 6), {2048, 4096}, true},
        {"no orientation", test::jpegWithOrientation(test::halvedPicture(40, 20), 1), {40, 20}, false},
        {"a wide PNG", png(test::halvedPicture(8192, 16)), {4096, 8}, false},
        {"the longest side at the bound", png(test::halvedPicture(4096, 10)), {4096, 10}, false},
    };
    for (const auto& c : cases) {
        const fs::path file = folder / "photo";
        writeFile(file, c.bytes);
        const ReceivedPreview shown = previewOf(file);
        // Must stop the test on failure, since the photo is dereferenced below.
        ASSERT_TRUE(shown.photo) << c.what;
        EXPECT_FALSE(shown.pdf) << c.what;
        EXPECT_EQ(shown.photo->size(), c.size) << c.what;
        EXPECT_EQ(test::redAboveBlue(*shown.photo), c.upright) << c.what;
    }
}

TEST(CabinetFileSniff, WhatIsNotAPreviewGoesOnAndWhatCannotBeShownFails) {
    const TestFolder folder(currentTestName());
    const struct {
        const char* what;
        std::string bytes;
        bool pdf;
        std::optional<SessionFailure> failure;
    } cases[] = {
        {"a small PDF", "%PDF-1.4\n%%EOF\n", true, std::nullopt},
        {"an empty file", "", false, std::nullopt},
        {"two bytes", "AB", false, std::nullopt},
        {"a JPEG that does not decode", "\xFF\xD8\xFF\xE0 not a picture", false, SessionFailure::invalidResponse},
        {"a PNG that does not decode", std::string("\x89PNG\r\n\x1A\n", 8) + "broken", false,
         SessionFailure::invalidResponse},
    };
    for (const auto& c : cases) {
        const fs::path file = folder / "file";
        writeFile(file, c.bytes);
        try {
            const ReceivedPreview shown = previewOf(file);
            // Reached only when nothing was thrown, so a case that expects a failure is caught
            // here instead of passing unnoticed.
            EXPECT_FALSE(c.failure) << c.what;
            EXPECT_FALSE(shown.photo) << c.what;
            ASSERT_EQ(shown.pdf.has_value(), c.pdf) << c.what;
            if (c.pdf) {
                EXPECT_EQ(shown.pdf->toStdString(), c.bytes) << c.what;
            }
        } catch (const SessionError& error) {
            // A case without an expected failure holds nullopt, which differs from the failure
            // thrown, so an unexpected SessionError fails here too.
            EXPECT_EQ(std::optional(error.failure()), c.failure) << c.what;
        }
    }
    // A file that is absent throws, unlike an empty one, which gives neither a photo nor a PDF.
    EXPECT_THROW(previewOf(folder / "missing"), std::runtime_error);
}

}  // namespace
}  // namespace varnholt
