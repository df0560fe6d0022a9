// The decode of one grey JPEG or JPEG-LS frame by the codec for its stream's precision
// against Image::GetBuffer on the same image: the same bytes for every kind it takes, 8, 12
// and 16 bits, signed and unsigned, lossy and lossless, as GDCM reads the file and with the
// word clean-up taken over as the worker takes it over; and no decode at all, so that
// GetBuffer decodes, for what it leaves: several frames and colour. (dcmtk codes every
// lossless stream of words with 16 bits, so the precisions GDCM has no decoder for are
// checked on the frame header alone.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gdcmImageReader.h>

#include "codec_gdcm/pixel_fixtures.h"
#include "support/dicom_writer.h"
#include "support/test_folder.h"
#include "support/test_paths.h"
#include "worker/jpeg_frame_decode.h"
#include "worker/word_clean_up.h"

namespace varnholt {
namespace {

int run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

/// Grey samples over the whole stored range, with an edge, so that every bit of the stored
/// range is used somewhere and lossy streams have detail to lose.
std::string greyPixels(int rows, int columns, int frames, int bitsAllocated, int bitsStored, bool isSigned) {
    std::string bytes;
    const int range = 1 << bitsStored;
    for (int f = 0; f < frames; ++f)
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x) {
                int value = ((x * 37 + y * 11 + f * 5) * 97 + (x > columns / 2 ? range / 3 : 0)) % range;
                if (isSigned) value -= range / 2;
                // Bits above the stored ones in every third word: encoders that code all
                // 16 bits keep them, and the decode must clear or sign-extend them.
                const int above = bitsAllocated == 16 && bitsStored < 16 && x % 3 == 0 ? (x + y) << bitsStored : 0;
                const auto stored = static_cast<uint16_t>((value & (range - 1)) | above);
                bytes += bitsAllocated == 8 ? std::string(1, static_cast<char>(stored)) : le16(stored);
            }
    return bytes;
}

struct Made {
    const char* name;
    int bitsAllocated, bitsStored;
    bool isSigned;
    int frames, samples;
    const char* encoder;  // with the file in and out appended
    bool decodedHere;
};

const Made kMade[] = {
    {"8-bit baseline", 8, 8, false, 1, 1, "dcmcjpeg +eb", true},
    {"8-bit lossless", 8, 8, false, 1, 1, "dcmcjpeg +e1", true},
    {"12-bit extended", 16, 12, false, 1, 1, "dcmcjpeg +ee", true},
    {"12-bit signed extended", 16, 12, true, 1, 1, "dcmcjpeg +ee +un", true},
    {"12-bit lossless", 16, 12, false, 1, 1, "dcmcjpeg +e1", true},
    {"16-bit lossless", 16, 16, false, 1, 1, "dcmcjpeg +e1", true},
    {"16-bit signed lossless", 16, 16, true, 1, 1, "dcmcjpeg +e1", true},
    {"8-bit JPEG-LS", 8, 8, false, 1, 1, "dcmcjpls", true},
    {"12-bit JPEG-LS", 16, 12, false, 1, 1, "dcmcjpls", true},
    {"12-bit signed JPEG-LS", 16, 12, true, 1, 1, "gdcmconv --jpegls", true},
    {"12-bit JPEG-LS near-lossless", 16, 12, false, 1, 1, "dcmcjpls --encode-nearlossless", true},
    {"16-bit signed JPEG-LS", 16, 16, true, 1, 1, "gdcmconv --jpegls", true},
    {"10-bit lossless", 16, 10, false, 1, 1, "dcmcjpeg +e1", true},  // coded with all 16 bits of the words
    {"12-bit extended, three frames", 16, 12, false, 3, 1, "dcmcjpeg +ee", false},
    {"12-bit JPEG-LS, three frames", 16, 12, false, 3, 1, "dcmcjpls", false},
    {"RGB baseline", 8, 8, false, 1, 3, "dcmcjpeg +eb", false},
    {"RGB JPEG-LS", 8, 8, false, 1, 3, "dcmcjpls", false},
};

struct Real {
    const char* file;
    bool decodedHere;
};

const Real kReal[] = {
    {"JPGExtended.dcm", true},                // 12-bit extended
    {"MR_small_jpeg_ls_lossless.dcm", true},  // 16-bit signed JPEG-LS
    {"JPEG-lossy.dcm", true},                 // 12-bit extended
    {"SC_rgb_jpeg_dcmtk.dcm", false},         // colour
    {"SC_rgb_jpeg_gdcm.dcm", false},          // colour lossless
};

/// Whether the frame decode took image and, when it did, that it gave GetBuffer's bytes.
void expectGetBufferBytes(const gdcm::Image& image, bool decodedHere, const std::string& what) {
    SCOPED_TRACE(what);
    std::vector<char> expected(image.GetBufferLength());
    ASSERT_TRUE(image.GetBuffer(expected.data()));
    std::vector<char> decoded(expected.size(), char(0x5A));
    ASSERT_EQ(dicom_codec::decodeJpegFrameInto(image, decoded.data(), decoded.size()), decodedHere);
    if (decodedHere) {
        EXPECT_TRUE(decoded == expected);
    }
}

/// The image of path as GDCM reads it, and again with the word clean-up taken over.
void expectGetBufferBytesOf(const std::filesystem::path& path, bool decodedHere, const std::string& what) {
    gdcm::ImageReader reader;
    reader.SetFileName(path.c_str());
    ASSERT_TRUE(reader.Read()) << what;
    expectGetBufferBytes(reader.GetImage(), decodedHere, what + ", as read");
    gdcm::Image takenOver = reader.GetImage();
    if (dicom_codec::takeOverWordCleanUp(takenOver))
        expectGetBufferBytes(takenOver, decodedHere, what + ", clean-up taken over");
}

TEST(JpegFrameDecode, GivesWhatGetBufferGivesOrLeavesTheImageToIt) {
    TestFolder folder{"jpeg-frame-decode"};
    for (const Made& m : kMade) {
        const auto raw = folder / "raw.dcm", encoded = folder / "encoded.dcm";
        const std::string photometric = m.samples == 3 ? "RGB" : "MONOCHROME2";
        writeDicomFile(
            raw,
            pixelImage(32, 48, m.samples, photometric, m.bitsAllocated, m.bitsStored, m.isSigned,
                       greyPixels(32, 48 * m.samples, m.frames, m.bitsAllocated, m.bitsStored, m.isSigned), m.frames));
        ASSERT_EQ(run(std::string(m.encoder) + " " + quoted(raw) + " " + quoted(encoded)), 0) << m.name;
        expectGetBufferBytesOf(encoded, m.decodedHere, m.name);
    }
    for (const Real& r : kReal) expectGetBufferBytesOf(pydicomTestFile(r.file), r.decodedHere, r.file);
}

TEST(JpegFrameDecode, PrecisionIsReadFromTheFrameHeader) {
    const std::string soi = "\xFF\xD8", app0 = std::string("\xFF\xE0\x00\x04", 4) + "ab";
    const std::string sof1 = std::string("\xFF\xC1\x00\x0B\x0C", 5), sof3 = std::string("\xFF\xC3\x00\x0B\x10", 5);
    const std::string dht = std::string("\xFF\xC4\x00\x02", 4), sos = std::string("\xFF\xDA\x00\x02", 4);
    const struct {
        const char* name;
        std::string stream;
        std::optional<unsigned> precision;
    } cases[] = {
        {"extended after an APP segment", soi + app0 + sof1, 12},
        {"lossless after tables", soi + dht + sof3, 16},
        {"fill bytes before the marker", soi + "\xFF\xFF" + sof1, 12},
        {"no start of image", app0 + sof1, std::nullopt},
        {"scan before any frame header", soi + sos + sof1, std::nullopt},
        {"segment running past the end", soi + std::string("\xFF\xE0\x10\x00", 4) + sof1, std::nullopt},
        {"frame header cut before its precision", soi + std::string("\xFF\xC1\x00\x0B", 4), std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(dicom_codec::jpegFramePrecision(c.stream), c.precision) << c.name;
}

// A JPEG-LS stream of another size than the header's, larger or smaller: the codec's decode
// into the buffer fails, and GetBuffer decodes instead.
TEST(JpegFrameDecode, AJpegLsStreamOfAnotherSizeThanTheHeaderIsLeftToGetBuffer) {
    TestFolder folder{"jpeg-ls-size"};
    const auto raw = folder / "raw.dcm", encoded = folder / "encoded.dcm";
    writeDicomFile(raw, pixelImage(32, 48, 1, "MONOCHROME2", 16, 12, false, greyPixels(32, 48, 1, 16, 12, false), 1));
    ASSERT_EQ(run("dcmcjpls " + quoted(raw) + " " + quoted(encoded)), 0);
    gdcm::ImageReader reader;
    reader.SetFileName(encoded.c_str());
    ASSERT_TRUE(reader.Read());
    expectGetBufferBytes(reader.GetImage(), true, "as coded");
    for (const int axis : {0, 1})
        for (const bool larger : {true, false}) {
            gdcm::Image resized = reader.GetImage();
            const unsigned size = resized.GetDimension(axis);
            resized.SetDimension(axis, larger ? size * 2 : size / 2);
            std::vector<char> out(resized.GetBufferLength());
            EXPECT_FALSE(dicom_codec::decodeJpegFrameInto(resized, out.data(), out.size()))
                << "axis " << axis << (larger ? ", larger" : ", smaller");
        }
}

}  // namespace
}  // namespace varnholt
