// Encapsulated Pixel Data the codec checks or decodes itself: multi-byte RLE, JPEG
// streams cut short inside a whole file, and the fix-ups of GDCM's decoded buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gdcmImageReader.h>
#include <gdcmSequenceOfFragments.h>

#include "codec_gdcm/codec_read.h"
#include "codec_gdcm/pixel_fixtures.h"
#include "support/test_folder.h"
#include "support/test_paths.h"
#include "worker/big_endian_words.h"
#include "worker/fragment_check.h"
#include "worker/sign_extension.h"

namespace varnholt {

namespace {

// Both damage tests and the cut-stream tests below expect this same message, so it shows that the
// codec refused a stream but not which fault it found.
constexpr const char* kRle = "1.2.840.10008.1.2.5";
constexpr const char* kJpegBaseline = "1.2.840.10008.1.2.4.50";
constexpr const char* kUndecodable = "Transfer syntax could not be decoded";

// One item of the encapsulated sequence: the tag FFFE,element, a 32-bit length, then the bytes.
// Nothing is padded here, so a caller wanting an even length adds the byte itself.
std::string item(uint16_t element, const std::string& value) {
    return le16(0xFFFE) + le16(element) + le32(static_cast<uint32_t>(value.size())) + value;
}

/// A Part 10 file of dataSet (without Pixel Data) followed by encapsulated Pixel Data:
/// an empty offset table, one item per fragment, the sequence delimiter.
std::string encapsulatedFile(DicomTestDataSet dataSet, const std::string& syntax,
                             const std::vector<std::string>& fragments) {
    dataSet.erase(0x7FE0, 0x0010);
    std::string bytes = dicomFileBytes(dataSet, syntax);
    // Explicit VR gives OB two reserved bytes and a 32-bit length. The length FFFFFFFF means
    // undefined, so the delimiter written last is what ends the element.
    bytes += le16(0x7FE0) + le16(0x0010) + "OB" + std::string(2, '\0') + le32(0xFFFFFFFF);
    bytes += item(0xE000, "");
    for (const std::string& fragment : fragments) bytes += item(0xE000, fragment);
    return bytes + le16(0xFFFE) + le16(0xE0DD) + le32(0);
}

/// An RLE frame: the 64-byte header, then the segments as given (already PackBits).
std::string rleFrame(const std::vector<std::string>& segments) {
    std::string header = le32(static_cast<uint32_t>(segments.size()));
    // Offsets count from the start of the frame, so the first segment is at 64. Two segments of 3
    // bytes get 64 and 67.
    uint32_t offset = 64;
    for (const std::string& segment : segments) {
        header += le32(offset);
        offset += static_cast<uint32_t>(segment.size());
    }
    // Unused offsets must read as zero. After the count there is room for 15 offsets (4 + 15 * 4 =
    // 64), so at most 15 segments fit.
    header.resize(64, '\0');
    for (const std::string& segment : segments) header += segment;
    return header;
}

/// A PackBits literal run of the given bytes (at most 128).
std::string literal(const std::string& bytes) { return std::string(1, static_cast<char>(bytes.size() - 1)) + bytes; }

/// A PackBits replicate run: byte repeated count times (2 ... 128).
std::string repeat(char byte, int count) { return std::string(1, static_cast<char>(1 - count)) + byte; }

class EncapsulatedFixture : public ::testing::Test {
protected:
    TestFolder folder{"encapsulated-decode"};

    // Writes the bytes over the test's one file and reads it back with decoding on. The temporary
    // stream closes at the end of its statement, so the whole file is written before the codec
    // opens it.
    CodecRead decodeBytes(const std::string& bytes) {
        const auto path = folder / "image.dcm";
        std::ofstream(path, std::ios::binary) << bytes;
        return codecRead(path, true);
    }
};

std::vector<float> samplesOf(const CodecRead& read) { return read.samples; }

// Segments are byte planes: per sample, most significant byte first.
TEST_F(EncapsulatedFixture, MultiByteRleIsAssembledPerSampleMostSignificantFirst) {
    // 1 x 2 RGB, 16-bit: (0xFFFF, 0x0102, 0x0000), (0x1234, 0x8000, 0x00FF).
    const std::vector<std::string> rgb16 = {literal("\xFF\x12"),
                                            literal("\xFF\x34"),
                                            literal(std::string("\x01\x80", 2)),
                                            literal(std::string("\x02\x00", 2)),
                                            repeat('\0', 2),
                                            literal(std::string("\x00\xFF", 2))};
    // 2 frames of 1 x 1 signed 32-bit grey: -2 and 0x01020304.
    const std::string minusTwo = rleFrame({literal("\xFF"), literal("\xFF"), literal("\xFF"), literal("\xFE")});
    // Each frame is a fragment of its own. 0x01020304 is 16909060, above 2^24 but even, so a float
    // still holds it exactly.
    const std::string positive = rleFrame({literal("\x01"), literal("\x02"), literal("\x03"), literal("\x04")});
    // Odd segments are padded to even length; the padding is ignored.
    const std::string padded = rleFrame({literal("\x7F") + '\0', literal("\xFE") + '\0'});
    // The RGB samples come out interleaved: the first pixel takes byte 0 of each plane (FF FF, 01
    // 02, 00 00), the second takes byte 1 (12 34, 80 00, 00 FF). The padded case gives 0x7FFE,
    // which is 32766.
    const struct {
        const char* name;
        DicomTestDataSet dataSet;
        std::vector<std::string> fragments;
        std::vector<float> samples;
    } cases[] = {
        {"RGB 16-bit", pixelImage(1, 2, 3, "RGB", 16, 16, 0, ""), {rleFrame(rgb16)}, {65535, 258, 0, 4660, 32768, 255}},
        {"signed 32-bit, 2 frames",
         pixelImage(1, 1, 1, "MONOCHROME2", 32, 32, 1, "", 2),
         {minusTwo, positive},
         {-2, 16909060}},
        {"padded segments", pixelImage(1, 1, 1, "MONOCHROME2", 16, 16, 0, ""), {padded}, {32766}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CodecRead read = decodeBytes(encapsulatedFile(c.dataSet, kRle, c.fragments));
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(samplesOf(read), c.samples);
    }
}

// A 16-bit frame of 1 x 2 needs two segments that each decode to two bytes. Each case breaks one
// such condition, and the codec has to refuse the read.
TEST_F(EncapsulatedFixture, DamagedRleFramesAreRefused) {
    const DicomTestDataSet grey = pixelImage(1, 2, 1, "MONOCHROME2", 16, 16, 0, "");
    std::string offsetPastEnd = rleFrame({literal("\x01\x02"), literal("\x03\x04")});
    // Bytes 8 to 11 hold the second segment's offset, after the count and the first offset. The
    // frame is 70 bytes long (64 + 3 + 3), so 500 lies outside it.
    offsetPastEnd.replace(8, 4, le32(500));
    // In the cut run the header byte 05 announces six literal bytes but one follows. The short
    // header has 34 of its 64 bytes.
    const struct {
        const char* name;
        std::vector<std::string> fragments;
    } cases[] = {
        {"one segment for two bytes a sample", {rleFrame({literal("\x01\x02")})}},
        {"segment decodes short", {rleFrame({literal("\x01\x02"), literal("\x03")})}},
        {"run cut by the segment's end", {rleFrame({literal("\x01\x02"), std::string("\x05\x03", 2)})}},
        {"segment offset past the frame", {offsetPastEnd}},
        {"header cut short", {le32(2) + std::string(30, '\0')}},
        {"frame count differs from fragments",
         {rleFrame({literal("\x01\x02"), literal("\x03\x04")}), rleFrame({literal("\x01\x02"), literal("\x03\x04")})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DicomTestDataSet dataSet = grey;
        // Only the last case has two fragments. Three frames are declared for them, so the
        // fragments themselves are whole and the count alone is wrong.
        if (c.fragments.size() == 2) dataSet.set(0x0028, 0x0008, "IS", "3");
        const CodecRead read = decodeBytes(encapsulatedFile(dataSet, kRle, c.fragments));
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(read.error, kUndecodable);
    }
}

/// The one JPEG stream of SC_rgb_jpeg_dcmtk.dcm (100 x 100 YBR_FULL baseline), without
/// its even-length padding.
std::string jpegStream() {
    gdcm::ImageReader reader;
    reader.SetFileName(pydicomTestFile("SC_rgb_jpeg_dcmtk.dcm").string().c_str());
    EXPECT_TRUE(reader.Read());
    const gdcm::SequenceOfFragments* fragments = reader.GetImage().GetDataElement().GetSequenceOfFragments();
    const gdcm::ByteValue* value = fragments->GetFragment(0).GetByteValue();
    std::string stream(value->GetPointer(), value->GetLength());
    // Keeps everything up to and including the last FF D9. In JPEG's coded data an FF byte is
    // followed by a stuffed 00, so this pair is the end marker.
    stream.resize(stream.rfind("\xFF\xD9") + 2);
    return stream;
}

// A stream cut short inside a whole file: libjpeg would fill the rest with grey.
TEST_F(EncapsulatedFixture, JpegStreamsMustEndWithTheirEndMarker) {
    const DicomTestDataSet header = pixelImage(100, 100, 3, "YBR_FULL", 8, 8, 0, "");
    const std::string stream = jpegStream();
    const std::string cut = stream.substr(0, stream.size() - 100);
    // The split stream decodes although its first fragment ends without a marker, so the end of
    // the last fragment is what counts. The zero-filled one is as long as the whole stream, so its
    // length can't reveal the cut.
    const struct {
        const char* name;
        std::vector<std::string> fragments;
        bool decodes;
    } cases[] = {
        {"whole, padded with a zero", {stream + '\0'}, true},
        {"whole, padded with FF", {stream + '\xFF'}, true},
        {"split over two fragments", {stream.substr(0, 600), stream.substr(600) + '\0'}, true},
        {"cut by 100 bytes", {cut}, false},
        {"cut, then zero-filled to its length", {cut + std::string(100, '\0')}, false},
        {"cut in the second fragment", {stream.substr(0, 600), stream.substr(600, 300)}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CodecRead read = decodeBytes(encapsulatedFile(header, kJpegBaseline, c.fragments));
        EXPECT_EQ(read.ok, c.decodes) << read.error;
        if (!c.decodes) {
            EXPECT_EQ(read.error, kUndecodable);
        }
    }
}

// RLE has no end marker: a fragment running past the end of the file is what shows the
// cut (here only the frame's trailing padding is lost, so the segments still decode).
TEST_F(EncapsulatedFixture, FragmentsRunningPastTheFileEndAreRefused) {
    const std::string frame = rleFrame({literal("\x01\x02"), literal("\x03\x04")});
    const std::string whole =
        encapsulatedFile(pixelImage(1, 2, 1, "MONOCHROME2", 16, 16, 0, ""), kRle, {frame + std::string(40, '\0')});
    const CodecRead read = decodeBytes(whole);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(samplesOf(read), (std::vector<float>{259, 516}));
    // Of the 20 bytes removed, 8 are the sequence delimiter and 12 are padding. The fragment's
    // length still says 110 (70 of frame, 40 of zeros), more than the file has left.
    const CodecRead cut = decodeBytes(whole.substr(0, whole.size() - 20));
    EXPECT_FALSE(cut.ok);
    EXPECT_EQ(cut.error, kUndecodable);
}

// Trailing 00 and FF bytes, in any mix, may follow the marker. Strings with a zero byte are built
// with their length, or they would end at it.
TEST(FragmentCheck, EndMarkerAfterPadding) {
    const struct {
        std::string stream;
        bool ends;
    } cases[] = {
        {"\xFF\xD8\x01\xFF\xD9", true},
        {std::string("\xFF\xD8\x01\xFF\xD9\x00", 6), true},
        {std::string("\xFF\xD9\xFF\x00\x00", 5), true},
        {"\xFF\xD8\x01\x02", false},
        {std::string("\xFF\xD8\x01\x00\x00", 5), false},
        {"\xD9", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dicom_codec::endsWithEndOfImage(c.stream), c.ends) << testing::PrintToString(c.stream);
}

TEST(BigEndianWords, WordsOfWideSamplesAreReversed) {
    // GDCM's buffer of big-endian 0x00130EE8 and of 0x0102030405060708.
    std::string four("\x13\x00\xE8\x0E", 4);
    // The buffer holds each 16-bit word low byte first but the high word in front: 13 00, E8 0E.
    // Reversing the words gives E8 0E 13 00, which a little-endian host reads as 0x00130EE8.
    dicom_codec::restoreWordOrder(four.data(), 1, 4);
    uint32_t value32;
    std::memcpy(&value32, four.data(), 4);
    EXPECT_EQ(value32, 0x00130EE8u);

    std::string eight("\x02\x01\x04\x03\x06\x05\x08\x07", 8);
    dicom_codec::restoreWordOrder(eight.data(), 1, 8);
    uint64_t value64;
    std::memcpy(&value64, eight.data(), 8);
    EXPECT_EQ(value64, 0x0102030405060708u);
}

TEST(SignExtension, ExtendsFromBitsStoredAndKeepsExtendedValues) {
    using PF = gdcm::PixelFormat;
    // With 13 bits stored, bit 12 is the sign: 6192 has it set and becomes 6192 - 8192 = -2000.
    // The value -2000 is already extended and must stay. 4095 and 4096 lie on the two sides of the
    // sign change.
    std::vector<int16_t> int16 = {6192, -2000, 2000, 4095, 4096};
    dicom_codec::signExtendSamples(reinterpret_cast<char*>(int16.data()), int16.size(), PF::INT16, 2, 13);
    EXPECT_EQ(int16, (std::vector<int16_t>{-2000, -2000, 2000, 4095, -4096}));

    std::vector<int32_t> int32 = {0x3FFFF, 5};
    dicom_codec::signExtendSamples(reinterpret_cast<char*>(int32.data()), int32.size(), PF::INT32, 4, 18);
    EXPECT_EQ(int32, (std::vector<int32_t>{-1, 5}));

    // With 7 bits the sign is bit 6: 0x70 is 112, and 112 - 128 = -16.
    std::vector<int8_t> int8 = {0x70, 0x0F};
    dicom_codec::signExtendSamples(reinterpret_cast<char*>(int8.data()), int8.size(), PF::INT8, 1, 7);
    EXPECT_EQ(int8, (std::vector<int8_t>{-16, 15}));

    // The same bits as the first sample above, but in an unsigned format, must stay 6192.
    std::vector<uint16_t> unsignedSamples = {6192};
    dicom_codec::signExtendSamples(reinterpret_cast<char*>(unsignedSamples.data()), 1, PF::UINT16, 2, 13);
    EXPECT_EQ(unsignedSamples[0], 6192);
}

}  // namespace

}  // namespace varnholt
