/*
 * Checks the way from a file on disk to decoded samples and images, with pydicom's sample files
 * and files written for the test. DICOMDecoded::read takes a path, readFileOf takes a document
 * scanned earlier, and readFrameOf decodes one frame for such a document. The last two must agree:
 * a frame read directly has to equal the same frame cut from the whole file. Files that cannot be
 * used end in a DICOMError with a Russian sentence.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dicom/dicom_decoded.h"
#include "dicom/dicom_error.h"
#include "support/dicom_writer.h"
#include "support/file_url.h"
#include "support/test_folder.h"
#include "support/test_paths.h"

namespace varnholt {

namespace {

// Gives the message of the DICOMError, or a text that matches no expected sentence when the read
// succeeds. Other exceptions are left to fail the test.
std::string readFailure(const std::filesystem::path& file) {
    try {
        DICOMDecoded::read(file);
    } catch (const DICOMError& error) {
        return error.what();
    }
    return "no failure";
}

}  // namespace

TEST(DICOMDecodedRead, RescaledCTSlice) {
    const auto file = pydicomTestFile("CT_small.dcm");
    const DICOMDecoded decoded = DICOMDecoded::read(file);
    EXPECT_EQ(decoded.document.url, fileURL(file));
    // The stored path is normalised as text, without "." and ".." parts, so the expected path is
    // treated the same way.
    EXPECT_EQ(decoded.document.path, file.lexically_normal());
    EXPECT_EQ(decoded.components, 1);
    EXPECT_EQ(decoded.sampleCount(), 128u * 128u);
    EXPECT_EQ(decoded.sampleBytes(), 128u * 128u * 2);  // kept as the codec's 16-bit words

    const DICOMImage image = decoded.image(0);
    EXPECT_EQ(image.width, 128);
    EXPECT_EQ(image.height, 128);
    // Stored 175 and 909 (pydicom) with intercept −1024; padding −2000 pads nothing here.
    EXPECT_EQ(image.values->front(), 175 - 1024);
    // The first and last pixels are −849 and −115, which fixes both ends of the sample order.
    EXPECT_EQ(image.values->back(), 909 - 1024);
    EXPECT_EQ(image.units, "усл. ед.");
    EXPECT_TRUE(image.calibrated);
    EXPECT_DOUBLE_EQ(image.rowSpacing, 0.661468);
    EXPECT_DOUBLE_EQ(image.columnSpacing, 0.661468);
    ASSERT_TRUE(image.geometry);
    EXPECT_DOUBLE_EQ(image.geometry->origin.z, -75.699997);
    EXPECT_FALSE(image.defaultWindow);
    EXPECT_FALSE(image.monochrome1);
    // For whole values from −896 to 1167 the window covers both ends: width 1167 + 896 + 1 = 2064,
    // centre 272 / 2 = 136.
    EXPECT_EQ(decoded.image(0).autoWindow(), (DICOMWindow{(1167 - 896 + 1) / 2.0, 1167 + 896 + 1}));
}

TEST(DICOMDecodedRead, WindowOfMRSlice) {
    const DICOMImage image = DICOMDecoded::read(pydicomTestFile("MR_small.dcm")).image(0);
    EXPECT_EQ(image.defaultWindow, (DICOMWindow{600, 1600}));
    EXPECT_EQ(image.values->front(), 905);
}

TEST(DICOMDecodedRead, SecondColourFrame) {
    const DICOMDecoded decoded = DICOMDecoded::read(pydicomTestFile("SC_rgb_rle_2frame.dcm"));
    EXPECT_EQ(decoded.components, 3);
    EXPECT_EQ(decoded.colorMaximum, 255);
    // The second frame is asked for, so a wrong offset into the shared samples would show.
    const DICOMImage image = decoded.image(1);
    EXPECT_EQ(image.components, 3);
    // The three components of a pixel lie next to each other, so the first three values are one
    // pixel.
    EXPECT_EQ((std::vector<float>(image.values->begin(), image.values->begin() + 3)),
              (std::vector<float>{0, 255, 255}));
    // The very narrow window would distort the colours if it were applied. The bytes expected are
    // the samples themselves, followed by an opaque alpha of 255.
    const auto rgba = image.rgba(DICOMWindow{0, 1}, false);
    EXPECT_EQ((std::vector<uint8_t>(rgba.begin(), rgba.begin() + 4)), (std::vector<uint8_t>{0, 255, 255, 255}));
}

TEST(DICOMDecodedRead, Failures) {
    const TestFolder folder("decoded-read");
    // 20 000 rows decode, but are more than an image may have.
    writeDicomFile(folder / "tall.dcm", greyImage16(20000, 1, std::vector<uint16_t>(20000, 1)));
    struct Case {
        std::filesystem::path file;
        std::string expected;
    };
    // A missing file gets the same sentence as a file that is not an image. The tall image fails
    // later, after decoding, and so has a message of its own without the common beginning.
    const Case cases[] = {
        {pydicomTestFile("README.txt"),
         "Не удалось декодировать снимок: в файле нет изображения, которое программа может показать"},
        {folder / "missing.dcm",
         "Не удалось декодировать снимок: в файле нет изображения, которое программа может показать"},
        {folder / "tall.dcm", "Размер декодированных пикселей не совпал с DICOM"},
    };
    for (const auto& c : cases) EXPECT_EQ(readFailure(c.file), c.expected) << c.file;
    // The next file still decodes.
    EXPECT_EQ(DICOMDecoded::read(pydicomTestFile("MR_small.dcm")).components, 1);
}

TEST(DICOMDecodedRead, FileOfADocumentIsTheFileItWasReadFrom) {
    const auto file = pydicomTestFile("MR_small.dcm");
    const DICOMDocument scanned = DICOMDocument::read(file);
    // The document made while decoding equals the one scanned before, so the two can be compared
    // to see that the file is still the same.
    EXPECT_EQ(DICOMDecoded::readFileOf(scanned).document, scanned);

    // A document made from text alone names no file to decode.
    const DICOMDocument textOnly =
        DICOMDocument::parseMetadata("file:///x", R"({"tags":{},"frames":[],"references":[]})");
    try {
        // Parsing text fills in the URL but no path to read. The refusal names the URL, as the
        // expected message shows.
        DICOMDecoded::readFileOf(textOnly);
        // FAIL leaves the test by returning, not by throwing, so the handler below does not take
        // it for the expected error.
        FAIL();
    } catch (const DICOMError& error) {
        EXPECT_STREQ(error.what(), "Не удалось декодировать снимок: file:///x");
    }
}

TEST(DICOMDecodedRead, FrameStraightFromTheDecoderIsTheFrameOfTheWholeFile) {
    const struct {
        const char* file;
        int frame;
    } cases[] = {{"CT_small.dcm", 0}, {"MR_small.dcm", 0}, {"SC_rgb_rle_2frame.dcm", 0}, {"SC_rgb_rle_2frame.dcm", 1}};
    for (const auto& c : cases) {
        const DICOMDocument scanned = DICOMDocument::read(pydicomTestFile(c.file));
        // Stays empty if the callback is not called, and then the comparison with the scanned
        // document fails.
        std::optional<DICOMDocument> seen;
        const DICOMImage image =
            DICOMDecoded::readFrameOf(scanned, c.frame, [&](const DICOMDocument& read) { seen = read; });
        EXPECT_EQ(image, DICOMDecoded::readFileOf(scanned).image(c.frame)) << c.file << " " << c.frame;
        EXPECT_EQ(seen, scanned) << c.file;
    }

    // A refusal of the document read ends the read; so does a frame the file lacks.
    const DICOMDocument scanned = DICOMDocument::read(pydicomTestFile("MR_small.dcm"));
    EXPECT_THROW(DICOMDecoded::readFrameOf(scanned, 0, [](const DICOMDocument&) { throw DICOMError("refused"); }),
                 DICOMError);
    // The file has a single frame, number 0. An empty callback is allowed, so the error comes from
    // the frame number.
    EXPECT_THROW(DICOMDecoded::readFrameOf(scanned, 1, {}), DICOMError);
}

// Grey 16-bit frames come from the decoder as words: every frame of a multi-frame file,
// signed or not, with a rescale and padding, is the frame of the whole file.
TEST(DICOMDecodedRead, EveryFrameOfWordsStraightFromTheDecoder) {
    TestFolder folder("decoded-words");
    constexpr int kSide = 8, kFrames = 3;
    std::vector<uint16_t> words;
    // 192 words in steps of 2731 pass 65535 and wrap around, which gives values in both halves of
    // the 16-bit range, negative ones included when read as signed. The step is odd, so no word
    // occurs twice.
    for (int i = 0; i < kSide * kSide * kFrames; ++i) words.push_back(static_cast<uint16_t>(i * 2731));
    for (const bool signedPixels : {false, true}) {
        DicomTestDataSet dataSet = greyImage16(kSide, kSide, words, kFrames, signedPixels);
        // Word 5 is 13655, the same number signed or unsigned. As the words are distinct, it pads
        // exactly one pixel, in frame 0.
        dataSet.set(0x0028, 0x0120, "US", le16(words[5]));  // Pixel Padding Value
        // The space at the end brings the text to an even length, which DICOM requires of values;
        // the slope below needs it too.
        dataSet.set(0x0028, 0x1052, "DS", "-1024 ");        // Rescale Intercept
        dataSet.set(0x0028, 0x1053, "DS", "0.5 ");          // Rescale Slope
        // Separate names keep the second pass from overwriting the first file.
        const auto path = folder / (signedPixels ? "signed.dcm" : "unsigned.dcm");
        writeDicomFile(path, dataSet);
        const DICOMDocument scanned = DICOMDocument::read(path);
        const DICOMDecoded whole = DICOMDecoded::readFileOf(scanned);
        for (int frame = 0; frame < kFrames; ++frame) {
            SCOPED_TRACE(testing::Message() << (signedPixels ? "signed" : "unsigned") << " frame " << frame);
            DICOMImage straight = DICOMDecoded::readFrameOf(scanned, frame, {});
            DICOMImage ofWhole = whole.image(frame);
            ASSERT_TRUE(straight.values && ofWhole.values);
            // Must hold before memcmp, which reads as many bytes from both sides as the first one
            // has.
            ASSERT_EQ(straight.values->size(), ofWhole.values->size());
            // Bit for bit, so that padding (NaN) compares too.
            EXPECT_EQ(
                std::memcmp(straight.values->data(), ofWhole.values->data(), straight.values->size() * sizeof(float)),
                0);
            // The samples are already compared. They are removed so that the next check covers the
            // remaining fields and is not upset by NaN.
            straight.values = ofWhole.values = nullptr;
            EXPECT_EQ(straight, ofWhole);
        }
        EXPECT_TRUE(std::isnan(whole.image(0).values->at(5)));  // padding
        // Word 64 is the first pixel of frame 1: 64 × 2731 wraps to 43712, or −21824 as signed.
        // With slope 0.5 and intercept −1024 the expected values are 20832 and −11936.
        const int16_t first = signedPixels ? static_cast<int16_t>(words[64]) : 0;
        EXPECT_EQ(whole.image(1).values->at(0),
                  signedPixels ? float(first * 0.5 - 1024) : float(words[64] * 0.5 - 1024));
    }
}

}  // namespace varnholt
