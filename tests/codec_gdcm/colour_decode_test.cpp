// Colour images against independent decoders: dcmtk's dcmj2pnm renders the reference
// RGB, gdcmconv and dcmodify make JPEG 2000 files labelled YBR_RCT and YBR_ICT.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "codec_gdcm/codec_read.h"
#include "support/dicom_writer.h"
#include "support/test_folder.h"
#include "support/test_paths.h"

namespace varnholt {

namespace {

// Gives 0 only when the command succeeds; a program that is not installed makes the shell return a
// nonzero status, so the test fails rather than skips.
int run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// Single quotes keep the shell from interpreting spaces or signs in the path, which must not
// contain a single quote itself.
std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

/// The 8-bit samples of a binary PPM (P6) file; empty when it cannot be read.
std::vector<float> ppmSamples(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    file >> magic >> width >> height >> maximum;
    // Exactly one whitespace byte separates the maximum from the samples; leaving it unread would
    // shift every sample by one.
    file.get();
    if (magic != "P6" || maximum != 255) return {};
    // Three samples per pixel, one byte each because the maximum is 255. Widening the first factor
    // keeps the product out of int arithmetic.
    std::vector<unsigned char> bytes(size_t(width) * height * 3);
    file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    // A file shorter than its header promises sets the fail state here.
    if (!file) return {};
    return {bytes.begin(), bytes.end()};
}

// Indexes both by the reference's length, so callers first assert that the sample counts are
// equal.
float largestDifference(const CodecRead& read, const std::vector<float>& reference) {
    float largest = 0;
    for (size_t i = 0; i < reference.size(); ++i)
        largest = std::max(largest, std::fabs(read.samples[i] - reference[i]));
    return largest;
}

class ColourDecode : public ::testing::Test {
protected:
    TestFolder folder{"colour-decode"};
};

TEST_F(ColourDecode, FullRangeYcbcrMatchesDcmtk) {
    const std::pair<const char*, float> cases[] = {
        {"SC_rgb_dcmtk_+eb+cy+n1.dcm", 0},  // JPEG baseline, YBR_FULL
        {"SC_rgb_dcmtk_+eb+cy+n2.dcm", 0},
        {"SC_rgb_dcmtk_+eb+cy+s4.dcm", 0},
        {"SC_rgb_jpeg_dcmtk.dcm", 0},
        {"SC_rgb_small_odd_jpeg.dcm", 0},
        {"SC_rgb_dcmtk_+eb+cy+np.dcm", 0},  // JPEG baseline, YBR_FULL_422
        {"SC_rgb_dcmtk_+eb+cy+s2.dcm", 0},
        {"SC_rgb_dcmtk_+eb+cr.dcm", 0},  // RGB JPEG
        {"SC_jpeg_no_color_transform.dcm", 0},
        {"SC_rgb_jpeg_gdcm.dcm", 0},  // JPEG lossless
        // Uncompressed 4:2:2; dcmtk upsamples and rounds a little differently.
        {"SC_ybr_full_422_uncompressed.dcm", 1},
    };
    for (const auto& [file, tolerance] : cases) {
        const auto reference = folder / "reference.ppm";
        // All cases write the same reference file. Stopping on a failed command keeps the previous
        // case's picture from being taken for this one's.
        ASSERT_EQ(run("dcmj2pnm --write-raw-pnm " + quoted(pydicomTestFile(file)) + " " + quoted(reference)), 0)
            << file;
        const std::vector<float> expected = ppmSamples(reference);
        const CodecRead read = codecRead(pydicomTestFile(file), true);
        ASSERT_TRUE(read.ok) << file << ": " << read.error;
        EXPECT_EQ(read.result.components, 3) << file;
        ASSERT_EQ(read.result.sampleCount, expected.size()) << file;
        EXPECT_LE(largestDifference(read, expected), tolerance) << file;
    }
}

TEST_F(ColourDecode, Jpeg2000ColourTransformsComeOutAsRgb) {
    const auto source = pydicomTestFile("SC_rgb_rle.dcm");
    // The codec's own decode of the RLE source serves as the reference for both JPEG 2000 copies
    // made from it.
    const CodecRead original = codecRead(source, true);
    ASSERT_TRUE(original.ok) << original.error;
    const std::vector<float> expected(original.samples);

    const struct {
        const char* photometric;
        const char* options;
        float tolerance;
    } cases[] = {
        {"YBR_RCT", "--j2k", 0},
        {"YBR_ICT", "--j2k --lossy --irreversible -q 90", 4},
    };
    // The reversible transform must return every sample exactly; the irreversible one is
    // compressed with loss, so samples may differ by up to 4.
    for (const auto& c : cases) {
        const auto path = folder / (std::string(c.photometric) + ".dcm");
        ASSERT_EQ(run(std::string("gdcmconv ") + c.options + " " + quoted(source) + " " + quoted(path)), 0);
        // Rewrites only the photometric label, leaving the compressed pixels as gdcmconv made
        // them; -nb stops dcmodify from keeping a backup.
        ASSERT_EQ(run("dcmodify -nb -m '(0028,0004)=" + std::string(c.photometric) + "' " + quoted(path)), 0);
        const CodecRead read = codecRead(path, true);
        ASSERT_TRUE(read.ok) << c.photometric << ": " << read.error;
        // The metadata keeps the file's own label although the samples are RGB. DICOM pads text to
        // even length, so the 7 characters of YBR_RCT gain a space.
        EXPECT_EQ(tagValue(metadataOf(read), "00280004"), std::string(c.photometric) + " ");
        ASSERT_EQ(read.result.sampleCount, expected.size()) << c.photometric;
        EXPECT_LE(largestDifference(read, expected), c.tolerance) << c.photometric;
    }
}

}  // namespace

}  // namespace varnholt
