// NIfTI files from Debian's python3-nibabel test data: the big-endian anatomical images are
// read as nibabel reads them, with their orientation; the files the reader does not take
// (4-D, NIfTI-2, the header of an hdr/img pair, compressed, plain Analyze) are refused
// with their messages.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nifti/nifti_volume.h"
#include "nifti/volume_error.h"
#include "support/deflate.h"
#include "support/file_bytes.h"
#include "support/test_folder.h"
#include "support/test_paths.h"

namespace varnholt {

namespace {

// Going through char iterators converts each byte on its own, so a char that reads as -1 becomes
// 255 and binary data keeps its bit pattern.
std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// An empty read fails here with the path but does not stop the test, and the caller gets an empty
// vector. The Analyze row expects the short-file message, so without this check it could pass on a
// file that was never read.
std::vector<uint8_t> fileBytes(const char* name) {
    const std::string text = readBytes(nibabelTestFile(name));
    EXPECT_FALSE(text.empty()) << nibabelTestFile(name);
    return bytesOf(text);
}

// An accepted file gives "", which matches no expected message. An exception of another type is
// not caught and fails the test.
std::string refusal(const std::vector<uint8_t>& bytes) {
    try {
        NiftiVolume::fromData(bytes);
    } catch (const VolumeError& error) {
        return error.what();
    }
    return "";
}

/// nibabel's scaled voxels of a file as float32, I fastest, read by /usr/bin/python3 now.
std::vector<float> nibabelValues(const char* name) {
    TestFolder folder(currentTestName());
    const std::filesystem::path out = folder / "values.f32";
    // The script uses double quotes inside because the shell gets it in single quotes. Order "F"
    // lets the first index run fastest, as in the volume's values, and "<f4" fixes little-endian
    // floats for the memcpy below.
    const std::string command =
        "/usr/bin/python3 -c 'import sys, numpy, nibabel; "
        "nibabel.load(sys.argv[1]).get_fdata(dtype=numpy.float32).ravel(order=\"F\").astype(\"<f4\").tofile(sys.argv[2]"
        ")' "
        "'" +
        nibabelTestFile(name).string() + "' '" + out.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const std::string raw = readBytes(out);
    // The count rounds down to whole floats, so the copy never reads past raw: 33 × 41 × 25 =
    // 33825 voxels arrive as 135300 bytes.
    std::vector<float> values(raw.size() / sizeof(float));
    std::memcpy(values.data(), raw.data(), values.size() * sizeof(float));
    return values;
}

struct AnatomyCase {
    const char* file;
    std::array<int, 3> dimensions;
    std::array<float, 3> spacing;
    std::array<float, 16> affine;
    std::array<const char*, 3> captions;  // axes 0, 1, 2
};

const AnatomyCase kAnatomyCases[] = {
    // Big-endian int16, LAS: the sform and the qform agree.
    {"anatomical.nii",
     {33, 41, 25},
     {2, 2, 2},
     {-2, 0, 0, 32, 0, 2, 0, -40, 0, 0, 2, -16, 0, 0, 0, 1},
     {"Planum sagittale · сагиттальная (по NIfTI)", "Planum coronale · фронтальная (по NIfTI)",
      "Planum transversum · аксиальная (по NIfTI)"}},
    // Big-endian float32, RAS, moved.
    {"reoriented_anat_moved.nii",
     {21, 26, 22},
     {4, 4, 4},
     {4, 0, 0, -35.29789734f, 0, 4, 0, -47.97758484f, 0, 0, 4, -27.5994091f, 0, 0, 0, 1},
     {"Planum sagittale · сагиттальная (по NIfTI)", "Planum coronale · фронтальная (по NIfTI)",
      "Planum transversum · аксиальная (по NIfTI)"}},
};

TEST(NiftiRealFiles, BigEndianAnatomyReadsAsNibabelReadsIt) {
    for (const AnatomyCase& c : kAnatomyCases) {
        SCOPED_TRACE(c.file);
        const NiftiVolume volume = NiftiVolume::fromData(fileBytes(c.file));
        EXPECT_EQ(volume.dimensions, c.dimensions);
        EXPECT_EQ(volume.spacing, c.spacing);
        EXPECT_EQ(volume.affine, c.affine);
        // The captions do not depend on an axis's sign: both cases expect the same three although
        // their first columns are -2 and 4.
        for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(volume.nativePlaneDescription(axis), c.captions[axis]);
        EXPECT_EQ(
            volume.orientationNote(),
            "Матрица ориентации сохранена. Показаны воксельные оси I/J/K; клиническая ориентация не подтверждена.");
        const std::vector<float> expected = nibabelValues(c.file);
        // This has to stop the test: after a failed Python run the expected values are empty, and
        // the minimum and maximum dereferenced below would not exist.
        ASSERT_EQ(expected.size(), volume.values->size());
        EXPECT_EQ(*volume.values, expected);
        const auto [low, high] = std::minmax_element(expected.begin(), expected.end());
        EXPECT_EQ(volume.range, (NiftiVolume::Range{*low, *high}));
    }
}

TEST(NiftiRealFiles, FilesOfOtherKindsAreRefused) {
    // NIfTI-2 and gzip data share this message, since neither begins with the NIfTI-1 header size
    // of 348.
    const std::string unpackNifti1 =
        "Поддерживается только несжатый NIfTI-1 (.nii). .nii.gz распакуйте локальным конвертером.";
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string expected;
    };
    // The files are read while the table is built, before any row runs. The NIfTI-2 sample is
    // unpacked first so that its own header is refused and not the gzip wrapper.
    const Case cases[] = {
        {"4-D functional run", fileBytes("functional.nii"), "4D/динамические объёмы пока не поддерживаются"},
        {"NIfTI-2, unpacked", bytesOf(gunzipped(readBytes(nibabelTestFile("example_nifti2.nii.gz")))), unpackNifti1},
        {"NIfTI-2 header", fileBytes("nifti2.hdr"), unpackNifti1},
        {"compressed NIfTI-1", fileBytes("example4d.nii.gz"), unpackNifti1},
        {"header of an hdr/img pair", fileBytes("nifti1.hdr"), "Требуется однокомпонентный файл n+1, не hdr/img"},
        {"Analyze header", fileBytes("analyze.hdr"), "Файл слишком короткий для NIfTI-1 .nii"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(c.bytes), c.expected);
    }
}

}  // namespace

}  // namespace varnholt
