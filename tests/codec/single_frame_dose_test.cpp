// Single-frame RT dose files that name a Frame Increment Pointer but no Number of
// Frames decode as one frame, to the stored values pydicom gives for them (the codec's
// samples are the stored values; these files have no rescale).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "codec_document.h"
#include "dicom_codec.h"
#include "support/test_paths.h"

namespace varnholt {

namespace {

using Document = test::CodecDocument;

struct PipeCloser {
    void operator()(FILE* pipe) const { pclose(pipe); }
};

/// pydicom's pixel_array of a test file, flattened, read by /usr/bin/python3 now.
std::vector<double> pydicomSamples(const char* file) {
    const std::string command =
        "/usr/bin/python3 -c 'import sys, pydicom; "
        "print(*pydicom.dcmread(sys.argv[1]).pixel_array.ravel().tolist())' '" +
        pydicomTestFile(file).string() + "'";
    std::unique_ptr<FILE, PipeCloser> pipe(popen(command.c_str(), "r"));
    std::vector<double> samples;
    if (!pipe) return samples;
    for (double value; std::fscanf(pipe.get(), "%lf", &value) == 1;) samples.push_back(value);
    return samples;
}

TEST(SingleFrameDose, DecodesToPydicomsStoredValues) {
    // implicit little endian, explicit big endian, RLE
    for (const char* file : {"rtdose_1frame.dcm", "rtdose_expb_1frame.dcm", "rtdose_rle_1frame.dcm"}) {
        SCOPED_TRACE(file);
        const std::vector<double> expected = pydicomSamples(file);
        ASSERT_EQ(expected.size(), 100u);  // 10 × 10, one frame
        char error[1024] = {};
        Document document(dcb_open(pydicomTestFile(file).c_str(), 1, error, sizeof error));
        ASSERT_TRUE(document) << error;
        ASSERT_EQ(dcb_sample_count(document.get()), expected.size());
        EXPECT_EQ(dcb_components(document.get()), 1);
        const float* samples = dcb_samples(document.get());
        EXPECT_EQ(std::vector<double>(samples, samples + expected.size()), expected);
        // The text describes the file as stored: no Number of Frames appears in it.
        Document header(dcb_open(pydicomTestFile(file).c_str(), 0, error, sizeof error));
        ASSERT_TRUE(header) << error;
        EXPECT_EQ(std::string(dcb_metadata(document.get())), dcb_metadata(header.get()));
    }
}

}  // namespace

}  // namespace varnholt
