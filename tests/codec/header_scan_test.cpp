// Header scans: many paths in one request to a worker, the replies streamed back. They give
// what one dcb_open per file gives, in order, whatever lies between the good files; a
// worker that dies or stalls on a file fails that file alone; a caller on its own keeps
// to the pool's first worker.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "client/codec_worker.h"
#include "client/worker_path.h"
#include "codec_document.h"
#include "dicom_codec.h"
#include "dicom_codec_headers.h"
#include "protocol/messages.h"
#include "common/dicom_byte_test.h"
#include "support/dicom_writer.h"
#include "support/file_bytes.h"
#include "support/test_folder.h"
#include "support/test_paths.h"

namespace varnholt {

namespace {

namespace fs = std::filesystem;

using dicom_codec::HeaderRead;

// What dcb_open(path, 0) gives: the metadata, or the message.
HeaderRead openedHeader(const std::string& path) {
    char error[1024] = {};
    const test::CodecDocument document(dcb_open(path.c_str(), 0, error, sizeof error));
    return document ? HeaderRead{true, dcb_metadata(document.get())} : HeaderRead{false, error};
}

std::vector<HeaderRead> scannedHeaders(const std::vector<std::string>& paths) {
    std::vector<HeaderRead> headers;
    dicom_codec::readHeaders(paths, [&](size_t index, HeaderRead& header) {
        EXPECT_EQ(index, headers.size());
        headers.push_back(std::move(header));
    });
    return headers;
}

void expectSameHeaders(const std::vector<HeaderRead>& scanned, const std::vector<HeaderRead>& opened,
                       const std::vector<std::string>& paths) {
    ASSERT_EQ(scanned.size(), opened.size());
    for (size_t i = 0; i < scanned.size(); ++i) {
        EXPECT_EQ(scanned[i].read, opened[i].read) << i << " " << paths[i];
        EXPECT_EQ(scanned[i].text, opened[i].text) << i << " " << paths[i];
    }
}

// Good files with, between them, a cut file, a file that is no DICOM at all, one that only
// starts like DICOM, an empty one, a folder and a path where nothing is.
struct MixedFolder {
    TestFolder folder{"header-scan"};
    std::vector<std::string> paths;

    MixedFolder() {
        const std::string ct = readBytes(pydicomTestFile("CT_small.dcm"));
        writeBytes(folder / "cut.dcm", ct.substr(0, 1000));
        writeBytes(folder / "text.txt", "plain text, not DICOM at all");
        writeBytes(folder / "sniffed-only", std::string("\x08\x00\x05\x00garbage", 11));
        writeBytes(folder / "empty", "");
        fs::create_directory(folder / "folder");
        paths = {pydicomTestFile("CT_small.dcm").string(),
                 (folder / "cut.dcm").string(),
                 pydicomTestFile("MR_small.dcm").string(),
                 (folder / "text.txt").string(),
                 (folder / "missing.dcm").string(),
                 pydicomTestFile("JPEG2000.dcm").string(),
                 (folder / "sniffed-only").string(),
                 (folder / "empty").string(),
                 (folder / "folder").string(),
                 pydicomTestFile("rtdose.dcm").string(),
                 pydicomTestFile("MR_small.dcm").string()};
    }
};

TEST(HeaderScan, GivesWhatOneOpenPerFileGivesInOrder) {
    const MixedFolder mixed;
    std::vector<HeaderRead> opened;
    for (const std::string& path : mixed.paths) opened.push_back(openedHeader(path));
    size_t read = 0;
    for (const HeaderRead& header : opened) read += header.read ? 1 : 0;
    ASSERT_EQ(read, 5u);  // the pydicom files, and only they
    expectSameHeaders(scannedHeaders(mixed.paths), opened, mixed.paths);

    // More paths than one request carries: the scan goes on in a second request, the
    // same files on both sides of the seam.
    std::vector<std::string> many(dicom_codec::protocol::kMaximumScanPaths - 3, (mixed.folder / "gone").string());
    many.insert(many.begin(), mixed.paths.begin(), mixed.paths.end());
    many.insert(many.end(), mixed.paths.begin(), mixed.paths.end());
    std::vector<HeaderRead> expected(many.size(), openedHeader(many[mixed.paths.size()]));
    std::copy(opened.begin(), opened.end(), expected.begin());
    std::copy(opened.begin(), opened.end(), expected.end() - static_cast<std::ptrdiff_t>(opened.size()));
    expectSameHeaders(scannedHeaders(many), expected, many);
}

// A worker played by a script that speaks the header scan's messages and fares on each
// path as its name says: "dies" kills the worker every time, "dies-once" only the first
// time, "stalls" never answers; any other path reads as the text "read <path>". Every
// start is counted in the file "starts".
constexpr const char* kScriptedWorker = R"(#!/usr/bin/python3
import os, signal, struct, sys, time
folder = os.path.dirname(os.path.abspath(sys.argv[0]))
with open(os.path.join(folder, "starts"), "a") as starts:
    starts.write("started\n")
def receive(size):
    data = b""
    while len(data) < size:
        more = os.read(0, size - len(data))
        if not more:
            sys.exit(0)
        data += more
    return data
while True:
    magic, count, shared, released, total = struct.unpack("=IIIIQ", receive(24))
    lengths = struct.unpack("=%dI" % count, receive(4 * count))
    paths = receive(total).decode()
    receive(4 * released)
    start = 0
    for length in lengths:
        path = paths[start:start + length]
        start += length
        name = os.path.basename(path)
        once = os.path.join(folder, "died-once")
        if name == "dies" or (name == "dies-once" and not os.path.exists(once)):
            open(once, "w").close()
            os.kill(os.getpid(), signal.SIGKILL)
        if name == "stalls":
            time.sleep(3600)
        text = ("read " + path).encode()
        os.write(0, struct.pack("=IIifQQII", 0x52424356, 1, 1, 255.0, 0, len(text), 0, 0) + text)
)";

// Each path fares as with dcb_open: a worker that dies on a path it was not started for is
// replaced and the path tried once more; a path that kills the worker it was tried on
// first, or runs past the deadline, fails alone; the paths after it go to a new worker.
TEST(HeaderScan, AWorkerThatDiesOnAFileFailsThatFileAlone) {
    using std::chrono::milliseconds;
    const struct {
        const char* what;
        std::vector<std::string> names;
        std::vector<bool> read;
        long starts;
    } cases[] = {
        {"dies in the middle", {"a", "dies", "b", "c"}, {true, false, true, true}, 3},
        {"dies first", {"dies", "a", "b"}, {false, true, true}, 2},
        {"dies once", {"a", "dies-once", "b"}, {true, true, true}, 2},
        {"dies twice in a row", {"a", "dies", "dies", "b"}, {true, false, false, true}, 4},
        {"stalls", {"a", "stalls", "b"}, {true, false, true}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TestFolder folder("header-scan-death");
        const fs::path script = folder / "worker";
        writeBytes(script, kScriptedWorker);
        fs::permissions(script, fs::perms::owner_all);
        std::vector<std::string> paths;
        for (const std::string& name : c.names) paths.push_back((folder / name).string());
        dicom_codec::client::CodecWorker worker(script.string(), {milliseconds(1000), milliseconds(1000)});
        std::vector<HeaderRead> scanned;
        worker.scanHeaders(paths, 1, [&](size_t index, HeaderRead& header) {
            EXPECT_EQ(index, scanned.size());
            scanned.push_back(std::move(header));
        });
        ASSERT_EQ(scanned.size(), paths.size());
        for (size_t i = 0; i < paths.size(); ++i) {
            EXPECT_EQ(scanned[i].read, c.read[i]) << c.names[i];
            EXPECT_EQ(scanned[i].text, c.read[i] ? "read " + paths[i] : dicom_codec::protocol::kUnreadableFileMessage)
                << c.names[i];
        }
        const std::string starts = readBytes(folder / "starts");
        EXPECT_EQ(std::count(starts.begin(), starts.end(), '\n'), c.starts);
    }
}

// One caller reading file after file, by single opens and by header scans, never finds
// the first worker busy: the others are not started.
TEST(HeaderScan, ACallerOnItsOwnRunsOneWorker) {
    const MixedFolder mixed;
    dicom_codec::client::CodecWorkerPool pool(dicom_codec::client::workerExecutablePath(),
                                              dicom_codec::client::kReplyDeadlines, 4);
    for (int round = 0; round < 3; ++round) {
        for (const std::string& path : mixed.paths) {
            dicom_codec::protocol::Reply reply;
            std::shared_ptr<dicom_codec::client::ReleasedBuffers> releasedTo;
            pool.exchange({false, path}, reply, releasedTo);
        }
        pool.scanHeaders(mixed.paths, [](size_t, HeaderRead&) {});
        EXPECT_EQ(pool.runningPids().size(), 1u);
    }
}

// The worker opens a regular file once: the byte test looks at the first piece the header
// read then starts from. Every start the test tells apart, every kind of path and a header
// longer than one piece fare as the byte test by path and dcb_open say.
TEST(HeaderScan, TheByteTestOnTheFirstPieceDecidesAsTheTestByPath) {
    const TestFolder folder("header-scan-first-piece");
    const std::string ct = readBytes(pydicomTestFile("CT_small.dcm"));
    const std::string preamble(128, '\0');
    DicomTestDataSet longHeader = greyImage16(2, 2, {1, 2, 3, 4});
    longHeader.set(0x0020, 0x4000, "LT", std::string(40'000, 'c'));  // past the first 16 KiB piece
    const struct {
        const char* name;
        std::string bytes;
        bool tested;  // passes the byte test
    } files[] = {
        {"one-byte", "\x08", false},
        {"seven-bytes", std::string("\x08\x00\x05\x00" "abc", 7), false},
        {"eight-bytes-group-8", std::string("\x08\x00\x05\x00" "abcd", 8), true},
        {"big-endian-group-28", std::string("\x00\x28\x00\x10" "abcd", 8), true},
        {"unknown-group", std::string("\x07\x00\x05\x00" "abcd", 8), false},
        {"preamble-only", preamble + std::string(4, '\0'), false},
        {"dicm-at-128", preamble + "DICM", true},
        {"dicm-cut-at-131", preamble + "DIC", false},
        {"ct", ct, true},
        {"ct-cut-after-the-preamble", ct.substr(0, 200), true},
        {"long-header", dicomFileBytes(longHeader), true},
    };
    std::vector<std::string> paths;
    std::vector<bool> tested;
    for (const auto& file : files) {
        writeBytes(folder / file.name, file.bytes);
        paths.push_back((folder / file.name).string());
        tested.push_back(file.tested);
    }
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);  // no writer: must not stall the scan
    fs::create_symlink(pydicomTestFile("MR_small.dcm"), folder / "link-to-mr");
    fs::create_directory(folder / "folder");
    for (const char* other : {"fifo", "link-to-mr", "folder", "missing"}) {
        paths.push_back((folder / other).string());
        tested.push_back(std::string(other) == "link-to-mr");
    }
    std::vector<HeaderRead> expected;
    for (size_t i = 0; i < paths.size(); ++i) {
        ASSERT_EQ(dicom_codec::looksLikeDICOM(paths[i].c_str()), tested[i]) << paths[i];
        expected.push_back(tested[i] ? openedHeader(paths[i])
                                     : HeaderRead{false, dicom_codec::protocol::kUnreadableFileMessage});
    }
    size_t read = 0;
    for (const HeaderRead& header : expected) read += header.read ? 1 : 0;
    ASSERT_EQ(read, 3u);  // the CT, the long header and the MR behind the link
    expectSameHeaders(scannedHeaders(paths), expected, paths);
}

// A worker killed while its replies stream back is replaced; whatever it sent before it died
// counts, and the files after come from the new one, all as one scan without the kill gives
// them. A scan of no path starts no worker.
TEST(HeaderScan, AWorkerKilledMidScanIsReplacedAndTheFilesAfterReadTheSame) {
    const MixedFolder mixed;
    std::vector<std::string> paths;
    for (int round = 0; round < 10; ++round) paths.insert(paths.end(), mixed.paths.begin(), mixed.paths.end());
    std::vector<HeaderRead> expected;
    for (const std::string& path : paths) expected.push_back(openedHeader(path));
    // Killed right after the replies of good files (the cut one kills a worker by itself:
    // its failure is handed on with no worker running).
    for (const size_t killedAt : {size_t{0}, size_t{2}, size_t{5 * 11}}) {
        ASSERT_TRUE(expected[killedAt].read);
        SCOPED_TRACE(killedAt);
        dicom_codec::client::CodecWorker worker(dicom_codec::client::workerExecutablePath(),
                                                dicom_codec::client::kReplyDeadlines);
        std::vector<HeaderRead> scanned;
        pid_t killed = -1;
        worker.scanHeaders(paths, 1, [&](size_t index, HeaderRead& header) {
            EXPECT_EQ(index, scanned.size());
            scanned.push_back(std::move(header));
            if (index == killedAt) {
                killed = worker.pid();
                // Only ever a worker of ours: kill(-1) would signal every process there is.
                ASSERT_GT(killed, 0) << "no worker was running when reply " << index << " came";
                ASSERT_EQ(kill(killed, SIGKILL), 0);
            }
        });
        expectSameHeaders(scanned, expected, paths);
        EXPECT_NE(worker.pid(), killed);  // a new worker read the rest
        EXPECT_GT(worker.pid(), 0);
    }

    dicom_codec::client::CodecWorker idle(dicom_codec::client::workerExecutablePath(),
                                          dicom_codec::client::kReplyDeadlines);
    size_t replies = 0;
    idle.scanHeaders({}, 1, [&](size_t, HeaderRead&) { ++replies; });
    EXPECT_EQ(replies, 0u);
    EXPECT_EQ(idle.pid(), -1);
}

}  // namespace

}  // namespace varnholt
