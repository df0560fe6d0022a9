// Decoding every real sample file, and a few small files made here for what no sample
// holds (16-bit samples with fewer bits stored and other bits set above them), must
// deliver exactly the samples recorded in codec/decode_outcomes.tsv: for each frame its
// layout and the SHA-256 of its floats as dcb_samples gives them, after the SHA-256 of the
// metadata text that comes with them; or the failure message.
// With VARNHOLT_RECORD_DECODE_OUTCOMES naming a file, the test writes the outcomes of
// the code as it is there instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "codec_document.h"
#include "dicom/dicom_document.h"
#include "dicom_codec.h"
#include "support/dicom_writer.h"
#include "support/sample_files.h"
#include "support/sha256.h"
#include "support/stored_floats.h"
#include "support/test_folder.h"

namespace varnholt {

namespace {

namespace fs = std::filesystem;

using Document = test::CodecDocument;

constexpr const char* kMadePrefix = "made/";

/// A 16-bit grey image made here: what its header says, with every bit of the stored
/// words set at random; its Pixel Data may be followed by trailing padding or hold one
/// word too few. Big-endian, deflated and JPEG files are made from the little-endian one
/// by the dcmtk command given (dcmcjpeg's lossless streams keep all 16 bits of each word,
/// the random ones above the stored bits included).
struct MadeImage {
    std::string name;
    const char* syntax;
    uint16_t bitsStored;
    uint16_t highBit;
    bool signedPixels;
    int frames;
    bool trailingPadding = false;
    bool wordMissing = false;
    const char* conversion = nullptr;  // a dcmtk command and its options
};

const std::vector<MadeImage>& madeImages() {
    static const std::vector<MadeImage> images{
        {"masked-unsigned-12-explicit.dcm", kExplicitLittle, 12, 11, false, 1},
        {"masked-signed-12-explicit.dcm", kExplicitLittle, 12, 11, true, 1},
        {"masked-unsigned-12-implicit.dcm", kImplicitLittle, 12, 11, false, 1},
        {"masked-signed-12-implicit.dcm", kImplicitLittle, 12, 11, true, 2},
        {"masked-signed-10-explicit.dcm", kExplicitLittle, 10, 9, true, 3},
        {"masked-unsigned-12-high-bit-15.dcm", kExplicitLittle, 12, 15, false, 1},
        {"signed-16-implicit.dcm", kImplicitLittle, 16, 15, true, 1},
        {"unsigned-16-explicit.dcm", kExplicitLittle, 16, 15, false, 2},
        {"masked-unsigned-12-high-bit-7.dcm", kExplicitLittle, 12, 7, false, 1},
        {"masked-signed-12-padded.dcm", kExplicitLittle, 12, 11, true, 1, true},
        {"masked-signed-12-word-missing.dcm", kImplicitLittle, 12, 11, true, 1, false, true},
        {"masked-signed-12-big-endian.dcm", kExplicitLittle, 12, 11, true, 1, false, false, "dcmconv +tb"},
        {"masked-unsigned-10-big-endian.dcm", kExplicitLittle, 10, 9, false, 2, false, false, "dcmconv +tb"},
        {"unsigned-16-big-endian.dcm", kExplicitLittle, 16, 15, false, 1, false, false, "dcmconv +tb"},
        {"masked-signed-12-deflated.dcm", kExplicitLittle, 12, 11, true, 2, false, false, "dcmconv +td"},
        {"masked-unsigned-12-deflated.dcm", kExplicitLittle, 12, 11, false, 1, false, false, "dcmconv +td"},
        {"masked-signed-12-jpeg-lossless.dcm", kExplicitLittle, 12, 11, true, 1, false, false, "dcmcjpeg +e1"},
        {"masked-unsigned-12-jpeg-lossless.dcm", kExplicitLittle, 12, 11, false, 2, false, false, "dcmcjpeg +e1"},
        {"masked-signed-10-jpeg-lossless.dcm", kExplicitLittle, 10, 9, true, 1, false, false, "dcmcjpeg +el"},
        {"masked-signed-12-jpeg-extended.dcm", kExplicitLittle, 12, 11, true, 1, false, false, "dcmcjpeg +ee +un"},
        {"masked-unsigned-12-high-bit-15-jpeg.dcm", kExplicitLittle, 12, 15, false, 1, false, false, "dcmcjpeg +e1"},
    };
    return images;
}

void writeMadeImage(const fs::path& path, const MadeImage& image) {
    constexpr int kSide = 16;
    std::vector<uint16_t> words(kSide * kSide * image.frames - (image.wordMissing ? 1 : 0));
    uint32_t state = 12345;
    for (uint16_t& word : words) {
        state = state * 1664525u + 1013904223u;  // a fixed pseudo-random sequence
        word = static_cast<uint16_t>(state >> 16);
    }
    DicomTestDataSet dataSet = greyImage16(kSide, kSide, words, image.frames, image.signedPixels);
    dataSet.set(0x0028, 0x0101, "US", le16(image.bitsStored));
    dataSet.set(0x0028, 0x0102, "US", le16(image.highBit));
    if (image.trailingPadding) dataSet.set(0xFFFC, 0xFFFC, "OB", std::string(8, '\0'));
    if (!image.conversion) return writeDicomFile(path, dataSet, image.syntax);
    const fs::path little = path.string() + ".little";
    writeDicomFile(little, dataSet, image.syntax);
    const std::string command =
        std::string(image.conversion) + " '" + little.string() + "' '" + path.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error(std::string(image.conversion) + " failed for " + image.name);
}

/// The samples a caller copies out, and those it reads as stored (16-bit words or floats),
/// are the floats dcb_samples gives, bit for bit.
void expectTheSameFloatsEveryWay(const dcb_document* document, const fs::path& path) {
    const size_t count = dcb_sample_count(document);
    if (count == 0) return;
    const float* samples = dcb_samples(document);
    ASSERT_NE(samples, nullptr) << path;
    std::vector<float> copied(count);
    ASSERT_EQ(dcb_copy_samples(document, copied.data(), count), count) << path;
    EXPECT_EQ(std::memcmp(copied.data(), samples, count * sizeof(float)), 0) << path;
    const void* stored = dcb_sample_data(document);
    ASSERT_NE(stored, nullptr) << path;
    const std::vector<float> fromStored = storedFloats(stored, dcb_sample_encoding(document), count);
    EXPECT_EQ(std::memcmp(fromStored.data(), samples, count * sizeof(float)), 0) << path;
}

/// "metadata sha256 H", then each frame's samples: "frame N: C × R × K, maximum M,
/// sha256 H" (components, rows, columns), or the whole buffer as one when the document
/// does not describe it; or "error: " and the message.
std::vector<std::string> decodeOutcomes(const fs::path& path) {
    char error[1024] = {};
    Document document(dcb_open(path.c_str(), 1, error, sizeof error));
    if (!document) return {std::string("error: ") + error};
    const float* samples = dcb_samples(document.get());
    const size_t count = dcb_sample_count(document.get());
    expectTheSameFloatsEveryWay(document.get(), path);
    const int components = dcb_components(document.get());
    const float maximum = dcb_color_maximum(document.get());
    int rows = 0, columns = 0, frames = 0;
    try {
        const DICOMDocument parsed = DICOMDocument::parse(path, document.get());
        if (parsed.isImage()) {
            rows = parsed.rows();
            columns = parsed.columns();
            frames = parsed.frameCount();
        }
    } catch (const std::exception&) {
        frames = 0;
    }
    const size_t frameSize = size_t(components) * size_t(std::max(rows, 0)) * size_t(std::max(columns, 0));
    const auto described = [&](std::ostringstream& text, const float* first, size_t size) {
        text << ", maximum " << maximum << ", sha256 " << sha256Hex(first, size * sizeof(float));
        return text.str();
    };
    const char* metadata = dcb_metadata(document.get());
    std::vector<std::string> outcomes{"metadata sha256 " + sha256Hex(metadata, std::strlen(metadata))};
    if (frames <= 0 || frameSize == 0 || frameSize * size_t(frames) != count) {
        std::ostringstream text;
        text << "samples: " << components << " × " << count / size_t(std::max(components, 1));
        outcomes.push_back(described(text, samples, count));
        return outcomes;
    }
    for (int frame = 0; frame < frames; ++frame) {
        std::ostringstream text;
        text << "frame " << frame << ": " << components << " × " << rows << " × " << columns;
        outcomes.push_back(described(text, samples + size_t(frame) * frameSize, frameSize));
    }
    return outcomes;
}

/// Every file of the table by name, its outcomes in order: the sample files, then the
/// files made in folder.
std::map<std::string, std::vector<std::string>> currentOutcomes(const fs::path& folder) {
    std::map<std::string, std::vector<std::string>> outcomes;
    for (const std::string& name : sampleFileNames()) outcomes[name] = decodeOutcomes(sampleFile(name));
    for (const MadeImage& image : madeImages()) {
        const fs::path path = folder / image.name;
        writeMadeImage(path, image);
        outcomes[kMadePrefix + image.name] = decodeOutcomes(path);
    }
    return outcomes;
}

TEST(DecodeOutcomes, EveryFileDecodesAsRecorded) {
    TestFolder folder(currentTestName());
    const auto current = currentOutcomes(folder);
    ASSERT_GT(current.size(), 200u);

    if (const char* record = std::getenv("VARNHOLT_RECORD_DECODE_OUTCOMES")) {
        std::ofstream out(record, std::ios::trunc);
        for (const auto& [name, outcomes] : current)
            for (const std::string& outcome : outcomes) out << name << '\t' << outcome << '\n';
        ASSERT_TRUE(out.good()) << record;
        return;
    }

    std::map<std::string, std::vector<std::string>> recorded;
    for (const auto& [name, outcome] : recordedOutcomes("codec/decode_outcomes.tsv")) recorded[name].push_back(outcome);
    EXPECT_EQ(recorded.size(), current.size());
    for (const auto& [name, outcomes] : current) {
        SCOPED_TRACE(name);
        EXPECT_EQ(outcomes, recorded[name]);
    }
}

}  // namespace

}  // namespace varnholt
