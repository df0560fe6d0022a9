// The metadata-only read over every real sample file: the text must stay exactly what
// the full header read gave when these digests were recorded (SHA-256 of the metadata
// text, or the failure message), while the read stops before the pixel data.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "codec_document.h"
#include "dicom_codec.h"
#include "support/sha256.h"
#include "support/sample_files.h"

namespace varnholt {

namespace {

namespace fs = std::filesystem;

using Document = test::CodecDocument;

/// The recorded outcome of a metadata-only open: the SHA-256 of the metadata text, or
/// "error: " and the message.
std::string headerOutcome(const fs::path& path) {
    char error[1024] = {};
    Document document(dcb_open(path.c_str(), 0, error, sizeof error));
    if (!document) return std::string("error: ") + error;
    const char* metadata = dcb_metadata(document.get());
    return sha256Hex(metadata, std::strlen(metadata));
}

TEST(HeaderMetadata, EverySampleFileReadsAsRecorded) {
    const auto rows = recordedOutcomes("codec/header_metadata.tsv");
    ASSERT_GT(rows.size(), 100u);
    for (const auto& [name, outcome] : rows) {
        SCOPED_TRACE(name);
        const fs::path path = sampleFile(name);
        ASSERT_TRUE(fs::is_regular_file(path)) << path;
        EXPECT_EQ(headerOutcome(path), outcome);
    }
}

}  // namespace

}  // namespace varnholt
