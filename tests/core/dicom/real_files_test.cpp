// Real DICOM files through the whole core: every case is decoded with DICOMDecoded::read
// and read with DICOMDocument::read, and the decoded samples are compared with values
// recorded once by decoders that share no code with ours (pydicom + numpy, dcmtk,
// Pillow, OpenJPEG; see tools/expected/record_expected.py, which printed the rows).
// Files no Debian package ships are written at test time by
// tools/test-images/make_test_images.py ("made:" rows).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "dicom/dicom_decoded.h"
#include "dicom/dicom_document.h"
#include "dicom/dicom_error.h"
#include "support/decoded_floats.h"
#include "support/dicom_writer.h"
#include "support/sha256.h"
#include "support/test_folder.h"
#include "support/test_paths.h"

namespace varnholt {

namespace {

struct RealFileCase {
    const char* file;  // pydicom test file, or "made:" + a generated file
    int columns, rows, frames, components;
    const char* photometric;      // "00280004" as stored
    const char* digest;           // SHA-256 of the samples as little-endian float32
    const char* failure;          // what() of DICOMDecoded::read, or nullptr when it decodes
    const char* documentFailure;  // what() of DICOMDocument::read, or nullptr when it reads
    const char* reference;        // lossy codecs: fixture of every k-th sample, or nullptr
    float tolerance;              // largest difference allowed against the reference
};

// clang-format off
const RealFileCase kCases[] = {
    // Uncompressed syntaxes, deflate and RLE: pydicom + numpy.
    {"MR_small_implicit.dcm", 64, 64, 1, 1, "MONOCHROME2", "c91e056c22d227f664cefe00e0571a7853c7f8bb2d10d3b045f54170e128750e", nullptr, nullptr, nullptr, 0},  // implicit VR little endian
    {"MR_small.dcm", 64, 64, 1, 1, "MONOCHROME2", "c91e056c22d227f664cefe00e0571a7853c7f8bb2d10d3b045f54170e128750e", nullptr, nullptr, nullptr, 0},  // explicit VR little endian, signed 16-bit
    {"CT_small.dcm", 128, 128, 1, 1, "MONOCHROME2", "3026b5705631f28365abfe08140b4a398cb5f37130d9b3434f8c8a6c71f69b5c", nullptr, nullptr, nullptr, 0},  // explicit VR little endian CT
    {"MR_small_padded.dcm", 64, 64, 1, 1, "MONOCHROME2", "c91e056c22d227f664cefe00e0571a7853c7f8bb2d10d3b045f54170e128750e", nullptr, nullptr, nullptr, 0},  // trailing padding after the pixels
    {"MR_small_bigendian.dcm", 64, 64, 1, 1, "MONOCHROME2", "c91e056c22d227f664cefe00e0571a7853c7f8bb2d10d3b045f54170e128750e", nullptr, nullptr, nullptr, 0},  // explicit VR big endian
    {"ExplVR_BigEnd.dcm", 80, 60, 1, 3, "RGB", "d9345f47b64a5489b45c32becb1d8aa6488e4c85ce60aabcac78aaf16ba97b77", nullptr, nullptr, nullptr, 0},  // big endian RGB, planar configuration 1
    {"rtdose.dcm", 10, 10, 15, 1, "MONOCHROME2", "f3dc4312f094306cb580c2cf16f12db0d478e5d38c4f0bd0a6e62ec1e0f4af1c", nullptr, nullptr, nullptr, 0},  // implicit, 32-bit, 15 frames
    // GDCM alone swaps the 16-bit halves of every 32-bit big-endian sample (1249000 =
    // 0x00130EE8 comes out as 0x0EE80013); rtdose.dcm and rtdose_rle.dcm hold the same values.
    {"rtdose_expb.dcm", 10, 10, 15, 1, "MONOCHROME2", "f3dc4312f094306cb580c2cf16f12db0d478e5d38c4f0bd0a6e62ec1e0f4af1c", nullptr, nullptr, nullptr, 0},  // big endian, 32-bit, 15 frames
    {"image_dfl.dcm", 512, 512, 1, 1, "MONOCHROME2", "e4230c769740c29dd88cb1c9fdeb2c4c92ea6795926f440ac1964d74d816a73b", nullptr, nullptr, nullptr, 0},  // deflated explicit VR little endian
    {"SC_rgb_small_odd.dcm", 3, 3, 1, 3, "RGB", "1e2102ed8ac27b972fe85ba87cb156f76f042c046dcb40673f94c3ff5269ec99", nullptr, nullptr, nullptr, 0},  // RGB 3 x 3, odd length
    {"SC_ybr_full_422_uncompressed.dcm", 100, 100, 1, 3, "YBR_FULL_422", "e2a2d52720e9adfa055288de7baf8d700aaec9541b72fc0aba6815e6a367fc1a", nullptr, nullptr, nullptr, 0},  // uncompressed YBR_FULL_422
    {"MR_small_RLE.dcm", 64, 64, 1, 1, "MONOCHROME2", "c91e056c22d227f664cefe00e0571a7853c7f8bb2d10d3b045f54170e128750e", nullptr, nullptr, nullptr, 0},  // RLE grey
    {"SC_rgb_rle_2frame.dcm", 100, 100, 2, 3, "RGB", "d956d84a94edfdd5913dd9bab825b9e38a9a094ae8b1417fd7d3197accc01d61", nullptr, nullptr, nullptr, 0},  // RLE RGB, 2 frames
    // 16- and 32-bit colour RLE: pydicom and dcmtk's dcmdrle agree (first pixel pure red;
    // GDCM 3.0 alone gives (0, 65280, 255), hence the codec's own RLE decoder).
    {"SC_rgb_rle_16bit.dcm", 100, 100, 1, 3, "RGB", "44a291226ab37dfa40b72b04dc860494d12c7fda804b01e5af74b967b8bb562e", nullptr, nullptr, nullptr, 0},  // RLE RGB 16-bit
    {"SC_rgb_rle_16bit_2frame.dcm", 100, 100, 2, 3, "RGB", "9598fa5585c116a43727d0129a5106c11c59e7cf7b6a5c049eda7a528a3b1389", nullptr, nullptr, nullptr, 0},  // RLE RGB 16-bit, 2 frames
    {"SC_rgb_rle_32bit.dcm", 100, 100, 1, 3, "RGB", "2b9d6b0326d342e1c68c0bdc19debf3b6022e0fd9e3325f47988d66c87c2a91a", nullptr, nullptr, nullptr, 0},  // RLE RGB 32-bit
    {"SC_rgb_rle_32bit_2frame.dcm", 100, 100, 2, 3, "RGB", "9c245879076a725e645e15ed5fa2af2e79dc251623f913f407ac471e8b74d51b", nullptr, nullptr, nullptr, 0},  // RLE RGB 32-bit, 2 frames
    {"rtdose_rle.dcm", 10, 10, 15, 1, "MONOCHROME2", "f3dc4312f094306cb580c2cf16f12db0d478e5d38c4f0bd0a6e62ec1e0f4af1c", nullptr, nullptr, nullptr, 0},  // RLE 32-bit, 15 frames
    // JPEG: dcmtk's dcmdjpeg (8-bit baseline also checked against Pillow: identical).
    {"SC_rgb_jpeg_dcmtk.dcm", 100, 100, 1, 3, "YBR_FULL", "e2a2d52720e9adfa055288de7baf8d700aaec9541b72fc0aba6815e6a367fc1a", nullptr, nullptr, nullptr, 0},  // JPEG baseline YBR_FULL
    {"SC_rgb_dcmtk_+eb+cy+s4.dcm", 100, 100, 1, 3, "YBR_FULL", "e2a2d52720e9adfa055288de7baf8d700aaec9541b72fc0aba6815e6a367fc1a", nullptr, nullptr, nullptr, 0},  // JPEG baseline YBR_FULL 4:4:4
    {"SC_rgb_dcmtk_+eb+cy+n2.dcm", 100, 100, 1, 3, "YBR_FULL", "e2a2d52720e9adfa055288de7baf8d700aaec9541b72fc0aba6815e6a367fc1a", nullptr, nullptr, nullptr, 0},  // JPEG baseline YBR_FULL, 4:2:2 sampled
    {"SC_rgb_dcmtk_+eb+cy+s2.dcm", 100, 100, 1, 3, "YBR_FULL_422", "e2a2d52720e9adfa055288de7baf8d700aaec9541b72fc0aba6815e6a367fc1a", nullptr, nullptr, nullptr, 0},  // JPEG baseline YBR_FULL_422
    {"SC_rgb_dcmtk_+eb+cy+np.dcm", 100, 100, 1, 3, "YBR_FULL_422", "20d0eec351fed28735edeba963ba3224a1e159159e769136fc0eb2e14346b107", nullptr, nullptr, nullptr, 0},  // JPEG baseline YBR_FULL_422, 4:1:1 sampled
    {"SC_rgb_small_odd_jpeg.dcm", 3, 3, 1, 3, "YBR_FULL", "7f7c7cb6ec856161f2eb7d5faae96b2184b5c9736d032a908df6cc2f78404bcd", nullptr, nullptr, nullptr, 0},  // JPEG baseline YBR_FULL 3 x 3
    {"SC_rgb_dcmtk_+eb+cr.dcm", 100, 100, 1, 3, "RGB", "12b37c7577cf1759db7bbe51117865a9525ed8d9c0b11fe05d740d1e0e2bbdfd", nullptr, nullptr, nullptr, 0},  // JPEG baseline coded in RGB
    {"SC_jpeg_no_color_transform.dcm", 256, 256, 1, 3, "RGB", "bc8e6cfad3a49261bbe7785e45b8fcd4c54e01a51813f1ffcdb175147821fe22", nullptr, nullptr, nullptr, 0},  // JPEG baseline RGB, no APP14
    {"SC_jpeg_no_color_transform_2.dcm", 256, 256, 1, 3, "RGB", "bce42e67ff38e864be7375fce81e3f88e2763c250d4bf402e1bf937a22db7df2", nullptr, nullptr, nullptr, 0},  // JPEG baseline RGB with APP14
    // Labelled RGB but coded in YCbCr (component ids 1, 2, 3, no JFIF or APP14 marker): the
    // label is followed and no colour transform applied, as dcmtk does by default for an RGB
    // label. Recorded with dcmdjpeg +cn (never convert) and pydicom, like
    // SC_jpeg_no_color_transform.dcm: the samples are the coded Y, Cb, Cr (76, 85, 255 at first).
    {"SC_rgb_jpeg_lossy_gdcm.dcm", 100, 100, 1, 3, "RGB", "e6a552a02794d5d9286f3193760f501c88c4f368ece27b642b1803bb2c63b2e4", nullptr, nullptr, nullptr, 0},  // JPEG baseline RGB label, YCbCr coded
    {"SC_rgb_jpeg_gdcm.dcm", 100, 100, 1, 3, "RGB", "6d82dae39b788345b864750af834cd32f799d9c938bcf648442cb62c98293737", nullptr, nullptr, nullptr, 0},  // JPEG lossless RGB
    {"JPGExtended.dcm", 256, 1024, 1, 1, "MONOCHROME2", "fa497f7f44bea6e0f7f6b41387f4ca7dfa946085f01bf8fcc06eafcfc9a0c7d5", nullptr, nullptr, nullptr, 0},  // JPEG extended 12-bit
    {"made:jpeg_lossless_ct.dcm", 128, 128, 1, 1, "MONOCHROME2", "3026b5705631f28365abfe08140b4a398cb5f37130d9b3434f8c8a6c71f69b5c", nullptr, nullptr, nullptr, 0},  // JPEG lossless SV1, signed 16-bit
    {"made:jpeg_lossless_mono1.dcm", 20, 12, 1, 1, "MONOCHROME1", "05295c1b3ca6cd753f1fcb31d11144cd872e4a47af5784fc394a9d3c133a5286", nullptr, nullptr, nullptr, 0},  // JPEG lossless MONOCHROME1
    // JPEG-LS: dcmtk's dcmdjpls.
    {"MR_small_jpeg_ls_lossless.dcm", 64, 64, 1, 1, "MONOCHROME2", "c91e056c22d227f664cefe00e0571a7853c7f8bb2d10d3b045f54170e128750e", nullptr, nullptr, nullptr, 0},  // JPEG-LS lossless
    {"made:jpeg_ls_near.dcm", 20, 12, 1, 1, "MONOCHROME1", "b1414a823bcb3f7ef98ba0986c130a9e9132d7b44f265442355c090793f27b2a", nullptr, nullptr, nullptr, 0},  // JPEG-LS near-lossless
    // JPEG 2000: OpenJPEG's opj_decompress (Pillow gives the same samples).
    {"MR_small_jp2klossless.dcm", 64, 64, 1, 1, "MONOCHROME2", "c91e056c22d227f664cefe00e0571a7853c7f8bb2d10d3b045f54170e128750e", nullptr, nullptr, nullptr, 0},  // JPEG 2000 lossless
    {"JPEG2000.dcm", 256, 1024, 1, 1, "MONOCHROME2", "bd832a8619240104fbdba88afdc02a99a677949ce7bf90e98692162ee0169c42", nullptr, nullptr, nullptr, 0},  // JPEG 2000
    {"GDCMJ2K_TextGBR.dcm", 400, 400, 1, 3, "YBR_RCT", "3bd8460b9ea3ed72dfe52f8cb508169fd5a6ed855108b46e88b411fddd13c18b", nullptr, nullptr, nullptr, 0},  // JPEG 2000 YBR_RCT (JP2 header inside)
    {"SC_rgb_gdcm_KY.dcm", 100, 100, 1, 3, "RGB", "6d82dae39b788345b864750af834cd32f799d9c938bcf648442cb62c98293737", nullptr, nullptr, nullptr, 0},  // JPEG 2000 RGB
    {"made:j2k_ybr_ict.dcm", 100, 100, 1, 3, "YBR_ICT", "f70bcedda1d3ec71315e00fcd202a06ea6b21e58db4eb15a0ceece82ed734742", nullptr, nullptr, nullptr, 0},  // JPEG 2000 YBR_ICT, irreversible
    {"693_J2KI.dcm", 512, 512, 1, 1, "MONOCHROME2", "3789a25a7ae60433774ddef3fe01d8c92ed7cfadf3a8cb4966a270fb685d8d91", nullptr, nullptr, nullptr, 0},  // JPEG 2000, Bits Stored 14
    // The codestream says unsigned 13-bit, the header signed (Pixel Representation 1, Bits
    // Stored 13): read as the header says, the decoder's 6192 is -2000 (air around the CT).
    {"J2K_pixelrep_mismatch.dcm", 512, 512, 1, 1, "MONOCHROME2", "ac46d18f86e6f28c1226c2816fa8d1c81d6a27e3888de483ef0ac0a565fb32d3", nullptr, nullptr, nullptr, 0},  // JPEG 2000 unsigned, Pixel Representation 1
    // Colour look-up, MONOCHROME1, multi-frame and one bit per pixel: pydicom + numpy.
    {"made:palette_color.dcm", 24, 16, 1, 3, "PALETTE COLOR", "", nullptr, nullptr, "real_files/palette_color.dcm.f32", 1},  // PALETTE COLOR, 16-bit tables
    {"made:monochrome1.dcm", 20, 12, 1, 1, "MONOCHROME1", "05295c1b3ca6cd753f1fcb31d11144cd872e4a47af5784fc394a9d3c133a5286", nullptr, nullptr, nullptr, 0},  // MONOCHROME1
    {"made:enhanced_mr.dcm", 8, 6, 3, 1, "MONOCHROME2", "df7bd427ad85b2fff31261ced3b991262ec81978c3061f80ca4a14a57437408d", nullptr, nullptr, nullptr, 0},  // Enhanced MR, 3 frames
    {"liver_1frame.dcm", 512, 512, 1, 1, "MONOCHROME2", "8b5165d25fde5f9d0c9cf18f56fb76c2a73299d48f9eb02caf8ec10c6eeaf214", nullptr, nullptr, nullptr, 0},  // SEG, 1 bit per pixel
    {"liver_expb_1frame.dcm", 512, 512, 1, 1, "MONOCHROME2", "8b5165d25fde5f9d0c9cf18f56fb76c2a73299d48f9eb02caf8ec10c6eeaf214", nullptr, nullptr, nullptr, 0},  // SEG, 1 bit per pixel, big endian
    {"made:seg_bits.dcm", 5, 3, 3, 1, "MONOCHROME2", "b6627153064fdb187efa91d4a33460b3860c471206a15cf221465297ef42cadc", nullptr, nullptr, nullptr, 0},  // SEG, 1 bit, frames not byte aligned
    // Damaged files and objects without an image.
    {"MR_truncated.dcm", 0, 0, 0, 0, "", "", "Не удалось декодировать снимок: пиксельные данные короче, чем указано в заголовке", nullptr, nullptr, 0},  // pixel data 62 bytes short; pydicom: length mismatch
    {"rtplan_truncated.dcm", 0, 0, 0, 0, "", "", "Не удалось декодировать снимок: в файле нет изображения, которое программа может показать", "Не удалось прочитать заголовок DICOM: файл повреждён или не является файлом DICOM", nullptr, 0},  // RT plan cut short
    {"rtplan.dcm", 0, 0, 0, 0, "", "", "Не удалось декодировать снимок: в файле нет изображения, которое программа может показать", nullptr, nullptr, 0},  // RT plan
    {"rtstruct.dcm", 0, 0, 0, 0, "", "", "Не удалось декодировать снимок: в файле нет изображения, которое программа может показать", nullptr, nullptr, 0},  // RT structure set, no file meta
    {"reportsi.dcm", 0, 0, 0, 0, "", "", "Не удалось декодировать снимок: в файле нет изображения, которое программа может показать", nullptr, nullptr, 0},  // SR
    {"test-SR.dcm", 0, 0, 0, 0, "", "", "Не удалось декодировать снимок: в файле нет изображения, которое программа может показать", nullptr, nullptr, 0},  // SR
    {"waveform_ecg.dcm", 0, 0, 0, 0, "", "", "Не удалось декодировать снимок: в файле нет изображения, которое программа может показать", nullptr, nullptr, 0},  // ECG waveform
};
// clang-format on

constexpr const char kMadePrefix[] = "made:";

class RealFilesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        made = new TestFolder("real-files");
        const std::string command =
            "/usr/bin/python3 '" VARNHOLT_TOOLS_DIR "/test-images/make_test_images.py' '" + madeFolder().string() + "'";
        madeOk() = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite() {
        delete made;
        made = nullptr;
    }

    static const std::filesystem::path& madeFolder() { return made->path(); }
    static inline TestFolder* made = nullptr;  // the generated files, for the whole suite
    static bool& madeOk() {
        static bool ok = false;
        return ok;
    }

    static std::filesystem::path pathOf(const char* file) {
        if (std::strncmp(file, kMadePrefix, std::strlen(kMadePrefix)) == 0)
            return madeFolder() / (file + std::strlen(kMadePrefix));
        return pydicomTestFile(file);
    }
};

std::string failureOf(auto&& action) {
    try {
        action();
    } catch (const DICOMError& error) {
        return error.what();
    }
    return "";
}

/// The reference fixture: a little-endian step k, then every k-th expected sample.
struct Reference {
    uint32_t step = 0;
    std::vector<float> values;
};

Reference readReference(const char* name) {
    std::ifstream in(fixtureFile(name), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Reference reference;
    if (bytes.size() < 4) return reference;
    std::memcpy(&reference.step, bytes.data(), 4);
    reference.values.resize((bytes.size() - 4) / 4);
    std::memcpy(reference.values.data(), bytes.data() + 4, reference.values.size() * 4);
    return reference;
}

void expectWithinTolerance(const std::vector<float>& samples, const RealFileCase& c) {
    const Reference reference = readReference(c.reference);
    ASSERT_GT(reference.step, 0u) << c.reference;
    ASSERT_EQ(reference.values.size(), (samples.size() + reference.step - 1) / reference.step);
    float largest = 0;
    for (std::size_t i = 0; i < reference.values.size(); ++i)
        largest = std::max(largest, std::fabs(samples[i * reference.step] - reference.values[i]));
    EXPECT_LE(largest, c.tolerance);
}

/// One row; a failed assertion ends only this row.
void checkCase(const RealFileCase& c, const std::filesystem::path& path) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(std::filesystem::exists(path)) << path;

    std::optional<DICOMDocument> document;
    const std::string documentFailure = failureOf([&] { document = DICOMDocument::read(path); });
    EXPECT_EQ(documentFailure, c.documentFailure ? c.documentFailure : "");

    std::optional<DICOMDecoded> decoded;
    const std::string failure = failureOf([&] { decoded = DICOMDecoded::read(path); });
    if (c.failure) {
        EXPECT_EQ(failure, c.failure);
        EXPECT_FALSE(decoded);
        return;
    }
    ASSERT_EQ(failure, "");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->document.columns(), c.columns);
    EXPECT_EQ(decoded->document.rows(), c.rows);
    EXPECT_EQ(decoded->document.frameCount(), c.frames);
    EXPECT_EQ(decoded->components, c.components);
    EXPECT_EQ(decoded->document.tag("00280004").value_or(""), c.photometric);
    const std::vector<float> samples = decodedFloats(*decoded);
    ASSERT_EQ(samples.size(), std::size_t(c.columns) * c.rows * c.frames * c.components);
    if (c.reference)
        expectWithinTolerance(samples, c);
    else
        EXPECT_EQ(sha256Hex(samples.data(), samples.size() * sizeof(float)), c.digest);

    // Metadata-only reading describes the same file as the decoding read.
    ASSERT_TRUE(document);
    EXPECT_EQ(document->tags, decoded->document.tags);
    EXPECT_EQ(document->frameTags, decoded->document.frameTags);
}

TEST_F(RealFilesTest, DecodeLikeAnIndependentDecoder) {
    ASSERT_TRUE(madeOk()) << "make_test_images.py failed";
    for (const RealFileCase& c : kCases) checkCase(c, pathOf(c.file));
}

// Cut copies of whole files through the core: a file cut inside its pixels fails to
// decode but its header still reads; the next whole file decodes as before.
struct CutCase {
    const char* file;
    std::size_t dropped;          // bytes cut from the end
    const char* failure;          // what() of DICOMDecoded::read
    const char* documentFailure;  // what() of DICOMDocument::read, or nullptr when it reads
};

// A cut that leaves an element running past the end of the file makes GDCM refuse the
// whole file; one that leaves Pixel Data whole but short is caught by the length check.
// A JPEG stream cut short must fail too: libjpeg pads the missing part with grey and
// reports that as a success unless the codec checks the stream's end.
const CutCase kCutCases[] = {
    {"MR_small.dcm", 2, "Не удалось декодировать снимок: в файле нет изображения, которое программа может показать",
     nullptr},
    {"MR_small.dcm", 1000, "Не удалось декодировать снимок: пиксельные данные короче, чем указано в заголовке",
     nullptr},
    {"rtdose_expb.dcm", 50, "Не удалось декодировать снимок: пиксельные данные короче, чем указано в заголовке",
     nullptr},
    {"MR_small_RLE.dcm", 1000, "Не удалось декодировать снимок: сжатые пиксельные данные не удалось раскодировать",
     nullptr},
    {"JPEG2000.dcm", 50, "Не удалось декодировать снимок: сжатые пиксельные данные не удалось раскодировать", nullptr},
    {"SC_rgb_jpeg_dcmtk.dcm", 1000, "Не удалось декодировать снимок: сжатые пиксельные данные не удалось раскодировать",
     nullptr},
    {"JPGExtended.dcm", 1000, "Не удалось декодировать снимок: сжатые пиксельные данные не удалось раскодировать",
     nullptr},
    {"SC_rgb_rle_16bit_2frame.dcm", 1000,
     "Не удалось декодировать снимок: сжатые пиксельные данные не удалось раскодировать", nullptr},
};

TEST_F(RealFilesTest, CutFilesFailAndTheNextWholeFileDecodes) {
    const std::filesystem::path folder = madeFolder();
    for (const CutCase& c : kCutCases) {
        SCOPED_TRACE(std::string(c.file) + " minus " + std::to_string(c.dropped));
        std::ifstream in(pydicomTestFile(c.file), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), c.dropped);
        const std::filesystem::path cut = folder / ("cut-" + std::string(c.file));
        std::ofstream(cut, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size() - c.dropped));

        EXPECT_EQ(failureOf([&] { DICOMDecoded::read(cut); }), c.failure);
        EXPECT_EQ(failureOf([&] { DICOMDocument::read(cut); }), c.documentFailure ? c.documentFailure : "");

        const DICOMDecoded whole = DICOMDecoded::read(pydicomTestFile("MR_small.dcm"));
        const std::vector<float> samples = decodedFloats(whole);
        EXPECT_EQ(sha256Hex(samples.data(), samples.size() * sizeof(float)),
                  "c91e056c22d227f664cefe00e0571a7853c7f8bb2d10d3b045f54170e128750e");
    }
}

}  // namespace

}  // namespace varnholt
