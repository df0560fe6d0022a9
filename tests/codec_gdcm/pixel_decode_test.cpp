/*
 * Checks pixel decoding at two levels: whole files read through codecRead or readDocument, and the
 * two numeric steps, convertSamples and ybrFullToRgb, called directly on buffers. Real files are
 * reduced to digests, because their sample lists are too long to write out. Small images are built
 * by pixelImage, written to a temporary folder and read back, so that their samples can be listed
 * in full. Failing reads must give an exact message. In the table-driven tests a failed
 * expectation names its case and the loop goes on, while a failed assertion ends that test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

#include "codec_gdcm/codec_read.h"
#include "codec_gdcm/pixel_fixtures.h"
#include "support/test_folder.h"
#include "support/test_paths.h"
#include "worker/sample_conversion.h"
#include "worker/ybr_to_rgb.h"

namespace varnholt {

namespace {

// A summary of a decoded image that notices order as well as content. Count and plain sum stay the
// same when two samples change places; the weighted sum does not, unless they are equal or their
// indices differ by a multiple of 251.
struct Digest {
    size_t count;
    int components;
    double sum;
    double weighted;  // Σ sample × (index mod 251 + 1)
};

// Sums in double, which holds whole numbers exactly up to 2^53. The largest expected value, about
// 2.5 × 10^11, is far below that, so the digests can be compared without a tolerance.
Digest digestOf(const CodecRead& read) {
    Digest d{read.result.sampleCount, read.result.components, 0, 0};
    for (size_t i = 0; i < read.result.sampleCount; ++i) {
        d.sum += read.samples[i];
        // The weight runs from 1 to 251 and starts again: index 0 has weight 1, index 250 has 251,
        // index 251 has 1. The added 1 keeps the first sample from vanishing. A shift by a row of
        // 64 samples still changes the weights, since 64 is no multiple of 251.
        d.weighted += double(read.samples[i]) * double(i % 251 + 1);
    }
    return d;
}

// Expected digests were computed once with pydicom and numpy, not with this codec.
TEST(PixelDecode, RealFilesMatchAnIndependentDecoder) {
    const struct {
        const char* file;
        Digest expected;
        // The largest value the stored bits can hold. Being a float, 4294967295 is held as
        // 4294967296, in the expectation as in the result.
        float colorMaximum;
    } cases[] = {
        {"MR_small.dcm", {4096, 1, 2125338, 264991985}, 65535},
        {"MR_small_implicit.dcm", {4096, 1, 2125338, 264991985}, 65535},
        {"MR_small_bigendian.dcm", {4096, 1, 2125338, 264991985}, 65535},
        {"MR_small_RLE.dcm", {4096, 1, 2125338, 264991985}, 65535},
        {"MR_small_padded.dcm", {4096, 1, 2125338, 264991985}, 65535},
        // Lossless compressions of the same image.
        {"MR_small_jpeg_ls_lossless.dcm", {4096, 1, 2125338, 264991985}, 65535},
        {"MR_small_jp2klossless.dcm", {4096, 1, 2125338, 264991985}, 65535},
        {"CT_small.dcm", {16384, 1, 14826310, 1875799965}, 65535},
        {"ExplVR_BigEnd.dcm", {14400, 3, 2470716, 309427241}, 255},  // planar, big endian
        {"SC_rgb_rle_16bit_2frame.dcm", {60000, 3, 1966050000, 247678306740}, 65535},
        {"rtdose.dcm", {1500, 1, 1519910000, 189578659000}, 4294967295.0f},
        {"liver_1frame.dcm", {262144, 1, 36233, 4556061}, 1},       // single bit
        {"image_dfl.dcm", {262144, 1, 33322688, 4199268233}, 255},  // deflated
        {"SC_rgb_small_odd.dcm", {27, 3, 3477, 51780}, 255},
    };
    for (const auto& c : cases) {
        const CodecRead read = codecRead(pydicomTestFile(c.file), true);
        // A failed read has no samples to digest, so the test stops here, with the file and the
        // codec's message.
        ASSERT_TRUE(read.ok) << c.file << ": " << read.error;
        const Digest d = digestOf(read);
        EXPECT_EQ(d.count, c.expected.count) << c.file;
        EXPECT_EQ(d.components, c.expected.components) << c.file;
        EXPECT_EQ(d.sum, c.expected.sum) << c.file;
        EXPECT_EQ(d.weighted, c.expected.weighted) << c.file;
        EXPECT_EQ(read.result.colorMaximum, c.colorMaximum) << c.file;
        // The result must point at the start of the read's own room, not at a second buffer. The
        // cast to a void pointer compares addresses without regard to element types.
        EXPECT_EQ(static_cast<const void*>(read.room.data()), read.result.samples) << c.file;
    }
}

// The pixels are decoded in this read, yet the metadata must keep the photometric interpretation
// and the JPEG transfer syntax that the file was stored with. Code that uses the samples therefore
// can't take their colour space from the metadata.
TEST(PixelDecode, MetadataDescribesTheFileAsStored) {
    const CodecRead read = codecRead(pydicomTestFile("SC_rgb_dcmtk_+eb+cy+np.dcm"), true);
    const auto json = metadataOf(read);
    EXPECT_EQ(tagValue(json, "00280004"), "YBR_FULL_422");
    EXPECT_EQ(tagValue(json, "00020010"), "1.2.840.10008.1.2.4.50");
    EXPECT_EQ(read.result.components, 3);
}

class PixelFixture : public ::testing::Test {
protected:
    TestFolder folder{"pixel-decode"};

    // Goes through a real file so that parsing is tested along with decoding. Repeated calls
    // within a test write to the same path, each replacing the image before it.
    CodecRead decode(const DicomTestDataSet& dataSet, const std::string& syntax = kExplicitLittle) {
        const auto path = folder / "image.dcm";
        writeDicomFile(path, dataSet, syntax);
        return codecRead(path, true);
    }
};

std::vector<float> samplesOf(const CodecRead& read) { return read.samples; }

TEST_F(PixelFixture, SmallImagesDecodeToTheirSamples) {
    // The packed case traced: in 01 20 00 the first sample is 0x01 plus the low half of 0x20 as
    // its top bits, giving 1, and the second is the high half of 0x20 plus 0x00 shifted up by 4,
    // giving 2. In the same way 04 50 06 gives 4 and 5 + 6 × 16 = 101.
    const struct {
        const char* name;
        DicomTestDataSet dataSet;
        std::vector<float> samples;
        float colorMaximum;
    } cases[] = {
        {"signed 8-bit",
         pixelImage(2, 2, 1, "MONOCHROME2", 8, 8, 1, std::string("\x80\xff\x00\x7f", 4)),
         {-128, -1, 0, 127},
         255},
        {"unsigned 16-bit, 12 bits stored",
         pixelImage(1, 2, 1, "MONOCHROME2", 16, 12, 0, le16(4095) + le16(3)),
         {4095, 3},
         4095},
        {"signed 16-bit", pixelImage(1, 2, 1, "MONOCHROME2", 16, 16, 1, le16(0x8000) + le16(2)), {-32768, 2}, 65535},
        {"signed 32-bit", pixelImage(1, 1, 1, "MONOCHROME2", 32, 32, 1, le32(0xFFFFFFFE)), {-2}, 4294967295.0f},
        // Rows top to bottom, 9 bits least significant first: 0x35 = 1,0,1,0,1,1,0,0.
        {"single bit",
         pixelImage(3, 3, 1, "MONOCHROME2", 1, 1, 0, std::string("\x35\x01", 2)),
         {1, 0, 1, 0, 1, 1, 0, 0, 1},
         1},
        // Two pixels in three bytes, as the standard packs them.
        {"packed 12-bit",
         pixelImage(2, 2, 1, "MONOCHROME2", 12, 12, 0, std::string("\x01\x20\x00\x04\x50\x06", 6)),
         {1, 2, 4, 101},
         4095},
        {"two frames", pixelImage(1, 1, 1, "MONOCHROME2", 16, 16, 0, le16(7) + le16(9), 2), {7, 9}, 65535},
        {"RGB interleaved",
         pixelImage(1, 2, 3, "RGB", 8, 8, 0, std::string("\x01\x02\x03\x04\x05\x06", 6)),
         {1, 2, 3, 4, 5, 6},
         255},
        // Red and white in full-range YCbCr.
        {"YBR_FULL",
         pixelImage(1, 2, 3, "YBR_FULL", 8, 8, 0, std::string("\x4c\x55\xff\xff\x80\x80", 6)),
         {254, 0, 0, 255, 255, 255},
         255},
    };
    for (const auto& c : cases) {
        const CodecRead read = decode(c.dataSet);
        ASSERT_TRUE(read.ok) << c.name << ": " << read.error;
        EXPECT_EQ(samplesOf(read), c.samples) << c.name;
        // The maximum follows the number of stored bits and ignores the sign: signed 8-bit samples
        // still have 255, and 12 bits stored in 16 have 4095.
        EXPECT_EQ(read.result.colorMaximum, c.colorMaximum) << c.name;
    }
}

TEST_F(PixelFixture, PlanarColourIsInterleaved) {
    DicomTestDataSet dataSet = pixelImage(1, 2, 3, "RGB", 8, 8, 0, std::string("\x01\x02\x03\x04\x05\x06", 6));
    // Planar Configuration 1 takes the place of the 0 that pixelImage writes. The bytes are now
    // planes, red 1 2, green 3 4, blue 5 6, so the first pixel is 1, 3, 5 and the second 2, 4, 6.
    dataSet.set(0x0028, 0x0006, "US", le16(1));
    const CodecRead read = decode(dataSet);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(samplesOf(read), (std::vector<float>{1, 3, 5, 2, 4, 6}));
}

TEST_F(PixelFixture, PaletteColourBecomesThreeComponents) {
    // The explicit length is needed because the first index is a NUL byte, which would otherwise
    // end the string at once.
    DicomTestDataSet dataSet = pixelImage(2, 2, 1, "PALETTE COLOR", 8, 8, 0, std::string("\0\1\2\3", 4));
    // Four entries, the first one for index 0, with 16 bits per entry. The same descriptor serves
    // red, green and blue.
    const std::string descriptor = le16(4) + le16(0) + le16(16);
    dataSet.set(0x0028, 0x1101, "US", descriptor)
        .set(0x0028, 0x1102, "US", descriptor)
        .set(0x0028, 0x1103, "US", descriptor)
        .set(0x0028, 0x1201, "OW", le16(0) + le16(1000) + le16(2000) + le16(65535))
        .set(0x0028, 0x1202, "OW", le16(10) + le16(300) + le16(512) + le16(13))
        .set(0x0028, 0x1203, "OW", le16(500) + le16(400) + le16(768) + le16(200));
    const CodecRead read = decode(dataSet);
    ASSERT_TRUE(read.ok) << read.error;
    // The file stores one sample per pixel; the lookup makes three of it. Index 1 finds 1000, 300
    // and 400, whose high bytes are 3, 1 and 1.
    EXPECT_EQ(read.result.components, 3);
    // GDCM gives 8-bit colour for 8-bit indices: the high byte of each 16-bit entry.
    EXPECT_EQ(samplesOf(read), (std::vector<float>{0, 0, 1, 3, 1, 1, 7, 2, 3, 255, 0, 0}));
    // The text has 13 characters, and DICOM values have even length, so the padding space is part
    // of the stored value and stays in the metadata.
    EXPECT_EQ(tagValue(metadataOf(read), "00280004"), "PALETTE COLOR ");
}

TEST_F(PixelFixture, FailuresCarryTheirMessages) {
    const DicomTestDataSet grey = greyImage16(4, 4, std::vector<uint16_t>(16, 7));
    // The short cases lack a few bytes: 4 × 4 16-bit samples need 32 and get 30, two 2 × 2 frames
    // need 8 and get 6. The 65535 × 65535 image has just 4 bytes as well, but must report the
    // sample limit, so that check has to come before the length check. The colour space cases have
    // enough bytes, which leaves the colour space as the reason for refusal.
    const struct {
        const char* name;
        DicomTestDataSet dataSet;
        std::string syntax;
        const char* message;
    } cases[] = {
        {"short 16-bit pixel data", pixelImage(4, 4, 1, "MONOCHROME2", 16, 16, 0, std::string(30, '\1')),
         kExplicitLittle, "Truncated pixel buffer"},
        {"short implicit pixel data", pixelImage(4, 4, 1, "MONOCHROME2", 16, 16, 0, std::string(30, '\1')),
         kImplicitLittle, "Truncated pixel buffer"},
        {"short second frame", pixelImage(2, 2, 1, "MONOCHROME2", 8, 8, 0, std::string(6, '\1'), 2), kExplicitLittle,
         "Truncated pixel buffer"},
        {"short colour pixel data", pixelImage(2, 2, 3, "RGB", 8, 8, 0, std::string(10, '\1')), kExplicitLittle,
         "Truncated pixel buffer"},
        // 25 bits need 4 bytes.
        {"short single-bit pixel data", pixelImage(5, 5, 1, "MONOCHROME2", 1, 1, 0, std::string(2, '\1')),
         kExplicitLittle, "Truncated pixel buffer"},
        {"more than 128 million samples", pixelImage(65535, 65535, 1, "MONOCHROME2", 8, 8, 0, std::string(4, '\1')),
         kExplicitLittle, "Pixel data exceeds 128 million samples"},
        {"four-sample CMYK", pixelImage(2, 2, 4, "CMYK", 8, 8, 0, std::string(16, '\1')), kExplicitLittle,
         "Unsupported color space"},
        {"partial-range YCbCr", pixelImage(2, 2, 3, "YBR_PARTIAL_422", 8, 8, 0, std::string(8, '\1')), kExplicitLittle,
         "Unsupported color space"},
        {"HSV", pixelImage(2, 2, 3, "HSV", 8, 8, 0, std::string(12, '\1')), kExplicitLittle, "Unsupported color space"},
    };
    for (const auto& c : cases) {
        const CodecRead read = decode(c.dataSet, c.syntax);
        EXPECT_FALSE(read.ok) << c.name;
        EXPECT_EQ(read.error, c.message) << c.name;
        // A failed read leaves nothing half filled: no sample pointer, a count of zero and no
        // metadata, even where the header itself could be parsed.
        EXPECT_EQ(read.result.samples, nullptr) << c.name;
        EXPECT_EQ(read.result.sampleCount, 0u) << c.name;
        EXPECT_TRUE(read.result.metadata.empty()) << c.name;
    }
}

TEST_F(PixelFixture, FilesCutInsideThePixelDataAreRefused) {
    const std::string whole = dicomFileBytes(greyImage16(4, 4, std::vector<uint16_t>(16, 7)));
    // The image holds 32 bytes of pixels at the end of the file, so these cuts leave between 31
    // bytes and a single one, while the header still declares them all. Odd cuts also split a
    // 16-bit sample.
    for (size_t cut : {1, 2, 20, 31}) {
        const auto path = folder / "cut.dcm";
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before codecRead opens it.
        std::ofstream(path, std::ios::binary) << whole.substr(0, whole.size() - cut);
        const CodecRead read = codecRead(path, true);
        EXPECT_FALSE(read.ok) << cut;
        EXPECT_EQ(read.error, "Truncated pixel buffer") << cut;
    }
    const CodecRead real = codecRead(pydicomTestFile("MR_truncated.dcm"), true);
    EXPECT_EQ(real.error, "Truncated pixel buffer");
    // The header alone is still readable.
    EXPECT_TRUE(codecRead(pydicomTestFile("MR_truncated.dcm"), false).ok);
}

TEST_F(PixelFixture, PaddedPixelDataIsWhole) {
    // 3 × 3 8-bit: 9 bytes, stored padded to 10.
    const CodecRead read = decode(pixelImage(3, 3, 1, "MONOCHROME2", 8, 8, 0, std::string(9, '\2')));
    ASSERT_TRUE(read.ok) << read.error;
    // The count comes from the rows and columns; the padding byte must not turn up as a tenth
    // sample.
    EXPECT_EQ(read.result.sampleCount, 9u);
}

TEST_F(PixelFixture, AllocationFailureFailsTheRead) {
    const auto path = folder / "image.dcm";
    writeDicomFile(path, greyImage16(2, 2, {1, 2, 3, 4}));
    dicom_codec::ReadResult result;
    std::string error;
    size_t asked = 0;
    // Calls readDocument directly, because the test needs an allocator of its own. Returning null
    // from it must end in an ordinary failed read with a message, with no exception reaching the
    // caller.
    const bool ok = dicom_codec::readDocument(
        path.c_str(), true,
        [&](size_t count, dicom_codec::SampleEncoding) -> void* {
            asked = count;
            return nullptr;
        },
        result, error);
    EXPECT_FALSE(ok);
    // The allocator is asked for samples, not bytes: a 2 × 2 image asks for 4, though it stores 8
    // bytes.
    EXPECT_EQ(asked, 4u);
    EXPECT_EQ(error, "std::bad_alloc");
    EXPECT_EQ(result.samples, nullptr);
}

TEST(SampleConversion, ReadsEachScalarTypeAndZeroesNonFiniteValues) {
    using PF = gdcm::PixelFormat;
    // NaN and both infinities become 0, but 1e300 is finite as a double and turns infinite when
    // narrowed to float. The expected infinity fixes that the test for finite values looks at the
    // source value, not at the converted one.
    const double doubles[] = {
        1.5,   std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        -2.25, 1e300};
    const float floats[] = {0.5f, std::nanf(""), -std::numeric_limits<float>::infinity(), 3.0f};
    const int32_t ints[] = {-5, 2147483647};
    // Neither value fits the 24-bit precision of a float. 4294967295 rounds up to 4294967296, and
    // 16777217 lies midway between two floats and goes to the even one, 16777216.
    const uint32_t uints[] = {4294967295u, 16777217u};
    const struct {
        const char* name;
        PF::ScalarType type;
        std::string bytes;
        // The distance between samples in bytes, which may exceed the size of the type; single
        // bits have no such distance and pass 0. In the INT12 case 0x0800 stays 2048, so
        // convertSamples reads the whole 16-bit word and doesn't extend a sign from bit 11.
        size_t bytesPerSample;
        std::vector<float> expected;
    } cases[] = {
        {"FLOAT64",
         PF::FLOAT64,
         std::string(reinterpret_cast<const char*>(doubles), sizeof doubles),
         8,
         {1.5f, 0, 0, 0, -2.25f, std::numeric_limits<float>::infinity()}},
        {"FLOAT32",
         PF::FLOAT32,
         std::string(reinterpret_cast<const char*>(floats), sizeof floats),
         4,
         {0.5f, 0, 0, 3.0f}},
        {"INT32", PF::INT32, std::string(reinterpret_cast<const char*>(ints), sizeof ints), 4, {-5, 2147483648.0f}},
        {"UINT32 rounded to single precision",
         PF::UINT32,
         std::string(reinterpret_cast<const char*>(uints), sizeof uints),
         4,
         {4294967296.0f, 16777216.0f}},
        {"INT12 as 16-bit", PF::INT12, le16(0xFFFF) + le16(0x0800), 2, {-1, 2048}},
        {"UINT8 with a wider stride", PF::UINT8, std::string("\x05\x00\x06\x00", 4), 2, {5, 6}},
        {"SINGLEBIT", PF::SINGLEBIT, std::string("\x80\x01", 2), 0, {0, 0, 0, 0, 0, 0, 0, 1, 1, 0}},
    };
    for (const auto& c : cases) {
        std::vector<float> out(c.expected.size(), -1);
        dicom_codec::convertSamples(c.bytes.data(), out.size(), c.type, c.bytesPerSample, out.data());
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

TEST(SampleConversion, PackedSamplesGiveTheSameFloatsAsWiderStrides) {
    // Packed samples take a path of their own, in chunks; spread one byte further apart
    // the same samples take the sample-by-sample path. Both must agree on every sample,
    // across the chunk edges too.
    using PF = gdcm::PixelFormat;
    // Takes the sample as a function of its index, so one lambda covers each type; the sample type
    // T is whatever that function returns.
    const auto check = [](PF::ScalarType type, auto sample, size_t count) {
        using T = decltype(sample(0));
        std::string packed(count * sizeof(T), '\0');
        std::string spread(count * (sizeof(T) + 1), '\0');
        for (size_t i = 0; i < count; ++i) {
            const T value = sample(i);
            // With the odd spacing, samples land on unaligned addresses, such as byte 3 for the
            // second 16-bit one. Copying bytes is valid there, where a write through a T pointer
            // would not be.
            std::memcpy(packed.data() + i * sizeof(T), &value, sizeof(T));
            std::memcpy(spread.data() + i * (sizeof(T) + 1), &value, sizeof(T));
        }
        // The two fills differ on purpose: a sample that neither path writes stays -1 in one and
        // -2 in the other, and the comparison fails.
        std::vector<float> fast(count, -1), plain(count, -2);
        dicom_codec::convertSamples(packed.data(), count, type, sizeof(T), fast.data());
        dicom_codec::convertSamples(spread.data(), count, type, sizeof(T) + 1, plain.data());
        // Compares bits, since == would accept -0 for 0 and reject equal NaNs. A failed assertion
        // leaves just this lambda, so the checks of the other types still run.
        for (size_t i = 0; i < count; ++i)
            ASSERT_EQ(std::memcmp(&fast[i], &plain[i], sizeof(float)), 0)
                << type << " sample " << i << " of " << count << ": " << fast[i] << " " << plain[i];
    };
    // -1e-320 is too small for a float and narrows to -0, which the bit comparison tells apart
    // from 0.
    const double specials[] = {std::nan(""), std::numeric_limits<double>::infinity(), -0.0, 1e300, -1e-320};
    // One below, at and one above 4096, then a run that covers 4096 twice with 809 samples left
    // over.
    for (const size_t count : {size_t{1}, size_t{4095}, size_t{4096}, size_t{4097}, size_t{9001}}) {
        SCOPED_TRACE(count);
        // The multiplier is odd, so the low 16 bits don't repeat within 65536 samples and
        // neighbouring samples differ widely. A sample taken from the wrong place is then noticed.
        check(
            PF::UINT16, [](size_t i) { return static_cast<uint16_t>(i * 40503u); }, count);
        check(
            PF::INT16, [](size_t i) { return static_cast<int16_t>(i * 40503u); }, count);
        check(
            PF::UINT8, [](size_t i) { return static_cast<uint8_t>(i * 7u); }, count);
        check(
            PF::INT32, [](size_t i) { return static_cast<int32_t>(i * 2654435761u); }, count);
        check(
            PF::UINT32, [](size_t i) { return static_cast<uint32_t>(i * 2654435761u); }, count);
        // Every seventh sample is a special value, taken in turn: index 0 is NaN, 7 infinity, 14
        // negative zero. As 7 and 5 share no factor with 4096, the specials fall at varying places
        // in a run.
        check(
            PF::FLOAT32, [&](size_t i) { return static_cast<float>(i % 7 == 0 ? specials[i / 7 % 5] : i * 0.1); },
            count);
        check(
            PF::FLOAT64, [&](size_t i) { return i % 3 == 0 ? specials[i / 3 % 5] : i * 0.1; }, count);
    }
}

TEST(SampleConversion, RefusesWideIntegersAndHalfFloats) {
    using PF = gdcm::PixelFormat;
    for (PF::ScalarType type : {PF::UINT64, PF::INT64, PF::FLOAT16, PF::UNKNOWN})
        EXPECT_FALSE(dicom_codec::isConvertibleScalarType(type)) << type;
    for (PF::ScalarType type : {PF::UINT8, PF::INT16, PF::UINT32, PF::FLOAT64, PF::SINGLEBIT})
        EXPECT_TRUE(dicom_codec::isConvertibleScalarType(type)) << type;
}

TEST(YbrToRgb, RoundsAndClampsToTheBitDepth) {
    // Chroma is centred on half the range, 128 for 8 bits and 32768 for 16. In the last case red
    // is 32768 + 1.402 × 32767, about 78707, and is clamped to 65535, while green comes to about
    // 9367.9 and rounds to 9368.
    const struct {
        unsigned bits;
        std::vector<float> ybr;
        std::vector<float> rgb;
    } cases[] = {
        {8, {128, 128, 128}, {128, 128, 128}},
        {8, {76, 85, 255}, {254, 0, 0}},     // red, with green and blue clamped at 0
        {8, {255, 0, 255}, {255, 208, 28}},  // red clamped at 255
        {8, {29, 255, 107}, {0, 0, 254}},    // red −0.44 and green 0.29 round to 0
        {16, {32768, 32768, 65535}, {65535, 9368, 32768}},
    };
    for (const auto& c : cases) {
        // The conversion works in place, so it gets a copy and the table keeps the input for the
        // failure message.
        std::vector<float> samples = c.ybr;
        dicom_codec::ybrFullToRgb(samples.data(), samples.size() / 3, c.bits);
        EXPECT_EQ(samples, c.rgb) << c.ybr[0] << " " << c.ybr[1] << " " << c.ybr[2];
        // Rounding -0.44 can give -0, which the comparison above takes as equal to 0. The sign bit
        // is therefore checked separately.
        for (float s : samples) EXPECT_FALSE(std::signbit(s));
    }
}

}  // namespace

}  // namespace varnholt
