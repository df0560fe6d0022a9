// dicom-probe run as a person runs it: the PNG it writes must decode (checked by an
// independent reader in Python) to exactly the frame the core presents, and failures
// must reach stderr with exit status 1.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dicom/dicom_decoded.h"
#include "support/dicom_writer.h"
#include "support/test_folder.h"
#include "support/test_paths.h"
#include "tools/tool_run.h"

namespace varnholt {

namespace {

namespace fs = std::filesystem;

// Each test starts the built program as a process of its own through run() and judges it by exit
// status, captured streams and the files it leaves. The picture test chains two processes: the
// probe writes a PNG, and a Python checker turns that into raw RGBA and prints its size. Both are
// then compared with the pixels the core gives in this process. The other two tests keep status 1,
// for a file that cannot be read or decoded, apart from status 2, for a wrong command line.
class DicomProbeTest : public ::testing::Test {
protected:
    TestFolder folder{"dicom-probe"};
};

TEST_F(DicomProbeTest, PNGDecodesToThePresentedMiddleFrame) {
    struct Case {
        const char* file;
        int frame;  // the middle one
    };
    // Frames count from zero, so the middle of fifteen is 15 / 2 = 7, and a single frame is 0.
    const Case cases[] = {
        {"CT_small.dcm", 0},       // grey, window from the file
        {"ExplVR_BigEnd.dcm", 0},  // RGB, 80 wide and 60 high
        {"JPEG2000.dcm", 0},       // grey, 256 wide and 1024 high
        {"rtdose.dcm", 7},         // fifteen frames
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path png = folder / "frame.png", rgba = folder / "frame.rgba";
        const ToolRun probe =
            run({VARNHOLT_DICOM_PROBE, pydicomTestFile(c.file).string(), "--png", png.string()}, folder);
        ASSERT_EQ(probe.status, 0) << probe.err;

        const ToolRun check = run({"/usr/bin/python3", VARNHOLT_PNG_CHECK, png.string(), rgba.string()}, folder);
        ASSERT_EQ(check.status, 0) << check.err;

        const DICOMImage image = DICOMDecoded::read(pydicomTestFile(c.file)).image(c.frame);
        // The file's own window wins and the automatic one stands in when there is none; the probe
        // has to choose the same way or the pixels differ.
        const auto expected =
            image.presentedRGBA(image.defaultWindow.value_or(image.autoWindow()), false, false, false, 0);
        ASSERT_TRUE(expected);
        EXPECT_EQ(check.out, std::to_string(expected->width) + " " + std::to_string(expected->height) + "\n");
        const std::string bytes = readBytes(rgba);
        // Compared inside EXPECT_TRUE so that a mismatch does not print the pixels: the JPEG2000
        // case alone has 256 * 1024 * 4 = 1,048,576 bytes.
        EXPECT_TRUE(bytes == std::string(expected->rgba.begin(), expected->rgba.end()));
        // The next case uses the same name, so a picture left here could pass for the output of a
        // probe that wrote nothing.
        fs::remove(png);
    }
}

TEST_F(DicomProbeTest, FailuresGoToStderrWithStatusOne) {
    const fs::path notDicom = folder / "notes.txt";
    std::ofstream(notDicom) << "not a DICOM file\n";
    struct Case {
        fs::path file;
        const char* message;
    };
    const Case cases[] = {
        {notDicom, "Не удалось прочитать заголовок DICOM: файл повреждён или не является файлом DICOM\n"},
        {pydicomTestFile("MR_truncated.dcm"), "Не удалось декодировать снимок: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        const fs::path png = folder / "never.png";
        const ToolRun probe = run({VARNHOLT_DICOM_PROBE, c.file.string(), "--png", png.string()}, folder);
        EXPECT_EQ(probe.status, 1);
        // rfind from position 0 matches only at the start, so the second message may go on with a
        // reason after its colon.
        EXPECT_EQ(probe.err.rfind(c.message, 0), 0u) << probe.err;
        EXPECT_FALSE(fs::exists(png));
    }
}

TEST_F(DicomProbeTest, WrongArgumentsPrintUsageWithStatusTwo) {
    const std::string file = pydicomTestFile("CT_small.dcm").string();
    // The file itself is a readable one, which leaves the arguments as the only cause of failure.
    const std::vector<std::vector<std::string>> commands = {
        {VARNHOLT_DICOM_PROBE},                        // no file
        {VARNHOLT_DICOM_PROBE, file, file},            // two files
        {VARNHOLT_DICOM_PROBE, file, "--png"},         // --png without its output
        {VARNHOLT_DICOM_PROBE, file, "--frame", "1"},  // an unknown option
    };
    for (size_t i = 0; i < commands.size(); ++i) {
        const auto& command = commands[i];
        SCOPED_TRACE(i);
        const ToolRun probe = run(command, folder);
        EXPECT_EQ(probe.status, 2);
        EXPECT_EQ(probe.err.rfind("Использование: dicom-probe", 0), 0u) << probe.err;
        EXPECT_EQ(probe.out, "");
    }
}

}  // namespace

}  // namespace varnholt
