// The worker process behind the codec: files that kill it, a worker killed from
// outside, many threads at once, files that would make it take gigabytes or hang, and
// the worker's own lifetime.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "client/codec_worker.h"
#include "client/worker_path.h"
#include "codec_document.h"
#include "dicom_codec.h"
#include "process_memory.h"
#include "protocol/messages.h"
#include "support/dicom_writer.h"
#include "support/test_folder.h"
#include "support/test_paths.h"
#include "support/file_bytes.h"
#include "support/unknown_vr_file.h"

namespace varnholt {

namespace {

namespace fs = std::filesystem;

using Document = test::CodecDocument;

struct Outcome {
    bool opened;
    std::string error;
};

Outcome openFile(const fs::path& path, int decode) {
    char error[1024] = {};
    Document document(dcb_open(path.c_str(), decode, error, sizeof(error)));
    return {document != nullptr, error};
}

// Our child processes as /proc shows them: pid and state letter ('Z' for a zombie).
struct Child {
    pid_t pid;
    char state;
};

std::vector<Child> workerChildren() {
    std::vector<Child> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(in)), {});
        size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) != 2) continue;
        // the kernel keeps 15 characters of the name
        if (parent == getpid() && stat.substr(open + 1, close - open - 1) == "varnholt-dicom-")
            children.push_back({std::stoi(stat), state});
    }
    return children;
}

// The worker that serves a call made alone (the pool's first running one), after one
// such call; every worker the pool runs is a live child of ours.
pid_t runningWorker() {
    EXPECT_TRUE(openFile(pydicomTestFile("MR_small.dcm"), 0).opened);
    const std::vector<pid_t> pids = dicom_codec::client::codecWorkers().runningPids();
    const auto children = workerChildren();
    EXPECT_EQ(children.size(), pids.size());
    for (const Child& child : children) EXPECT_NE(child.state, 'Z') << child.pid;
    return pids.empty() ? -1 : pids.front();
}

bool isChild(pid_t pid) {
    for (const Child& child : workerChildren())
        if (child.pid == pid) return true;
    return false;
}

// Cuts are byte counts kept from the start; negative ones are bytes dropped from the end.
const std::vector<long> cuts = {0, 1, 128, 132, 200, 700, 1000, -1, -2, -50};

struct TruncationCase {
    const char* file;
    // Metadata mode succeeds after these cuts and fails after the others. GDCM takes
    // a file that ends cleanly between two elements as read; that is its behaviour
    // and recorded here as found (JPEG2000.dcm at 700 bytes, rtdose.dcm and
    // MR_small_RLE.dcm at 1000, all before their Pixel Data).
    std::set<long> metadataReads;
    // Decoding succeeds after these cuts, and must then give exactly the samples of
    // the whole file: only the encapsulated pixel data's closing delimiter was cut.
    // Every other cut fails to decode.
    std::set<long> decodesWhole;
};

const TruncationCase truncationCases[] = {
    {"CT_small.dcm", {-1, -2, -50}, {}},
    {"MR_small.dcm", {-1, -2, -50}, {}},
    {"JPEG2000.dcm", {700, -1, -2, -50}, {-1, -2}},
    {"rtdose.dcm", {1000, -1, -2, -50}, {}},
    {"MR_small_RLE.dcm", {1000, -1, -2, -50}, {}},
};

std::vector<float> decodedSamples(const fs::path& path) {
    char error[1024];
    Document document(dcb_open(path.c_str(), 1, error, sizeof(error)));
    if (!document) return {};
    const float* samples = dcb_samples(document.get());
    return {samples, samples + dcb_sample_count(document.get())};
}

// Several of these cuts make GDCM abort the worker; each must still come back as an
// ordinary failure, and the next whole file must decode.
TEST(CodecWorker, TruncatedFilesFailAndTheNextFileDecodes) {
    const TestFolder folder("codec-truncated");
    for (const TruncationCase& c : truncationCases) {
        const std::string whole = readBytes(pydicomTestFile(c.file));
        ASSERT_GT(whole.size(), 1000u) << c.file;
        const std::vector<float> wholeSamples = decodedSamples(pydicomTestFile(c.file));
        ASSERT_FALSE(wholeSamples.empty()) << c.file;
        for (long cut : cuts) {
            const size_t kept = cut >= 0 ? static_cast<size_t>(cut) : whole.size() + cut;
            SCOPED_TRACE(std::string(c.file) + " cut " + std::to_string(cut));
            const fs::path path = folder / "cut.dcm";
            std::ofstream(path, std::ios::binary | std::ios::trunc).write(whole.data(), kept);

            const Outcome metadata = openFile(path, 0);
            EXPECT_EQ(metadata.opened, c.metadataReads.count(cut) == 1);
            if (!metadata.opened) {
                EXPECT_EQ(metadata.error, "Not a readable DICOM file");
            }
            if (c.decodesWhole.count(cut) == 1) {
                EXPECT_EQ(decodedSamples(path), wholeSamples);
            } else {
                const Outcome decoded = openFile(path, 1);
                EXPECT_FALSE(decoded.opened);
                EXPECT_FALSE(decoded.error.empty());
            }
            EXPECT_EQ(decodedSamples(pydicomTestFile(c.file)), wholeSamples);
        }
    }
    const auto children = workerChildren();
    EXPECT_LE(children.size(), 1u);
    for (const Child& child : children) EXPECT_NE(child.state, 'Z') << child.pid;
}

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer takes a SIGSEGV sent from outside for a crash of its own and writes
// a report; workers started while this lives leave SIGSEGV to the system and die of it
// as an ordinary build's worker does. Real faults in the worker are still reported.
class WorkersLeaveSegvToTheSystem {
public:
    WorkersLeaveSegvToTheSystem() {
        const char* options = std::getenv("ASAN_OPTIONS");
        if (options != nullptr) saved_ = options;
        ::setenv("ASAN_OPTIONS", (saved_.value_or("") + ":handle_segv=0").c_str(), 1);
    }
    ~WorkersLeaveSegvToTheSystem() {
        if (saved_)
            ::setenv("ASAN_OPTIONS", saved_->c_str(), 1);
        else
            ::unsetenv("ASAN_OPTIONS");
    }
    WorkersLeaveSegvToTheSystem(const WorkersLeaveSegvToTheSystem&) = delete;
    WorkersLeaveSegvToTheSystem& operator=(const WorkersLeaveSegvToTheSystem&) = delete;

private:
    std::optional<std::string> saved_;
};
#endif

TEST(CodecWorker, WorkerKilledBetweenCallsIsReplaced) {
#if defined(__SANITIZE_ADDRESS__)
    // SIGSEGV comes last, so the worker it kills was started below, under this.
    const WorkersLeaveSegvToTheSystem plainSegv;
#endif
    for (int signal : {SIGKILL, SIGTERM, SIGSEGV}) {
        SCOPED_TRACE(signal);
        const pid_t first = runningWorker();
        ASSERT_GT(first, 0);
        const size_t running = workerChildren().size();
        ASSERT_EQ(kill(first, signal), 0);
        // no pause: the request may well reach the dying worker
        EXPECT_TRUE(openFile(pydicomTestFile("CT_small.dcm"), 1).opened);
        EXPECT_EQ(workerChildren().size(), running);  // the dead one was reaped and replaced
        EXPECT_FALSE(isChild(first));
    }
}

TEST(CodecWorker, ConcurrentOpensAllSucceed) {
    const char* files[] = {"CT_small.dcm", "MR_small.dcm", "JPEG2000.dcm", "MR_small_RLE.dcm"};
    std::vector<std::thread> threads;
    std::vector<int> failures(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 6; ++i) {
                const fs::path path = pydicomTestFile(files[(t + i) % 4]);
                char error[1024];
                Document document(dcb_open(path.c_str(), (t + i) % 2, error, sizeof(error)));
                if (!document || ((t + i) % 2 == 1 && dcb_sample_count(document.get()) == 0)) ++failures[t];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures, std::vector<int>(8, 0));
    // Eight threads keep the whole pool busy; no more workers than it holds, none a zombie.
    const auto children = workerChildren();
    EXPECT_GE(children.size(), 1u);
    EXPECT_LE(children.size(), dicom_codec::client::codecWorkers().capacity());
    for (const Child& child : children) EXPECT_NE(child.state, 'Z') << child.pid;
}

// The worker run by hand: it serves, stays silent and leaves when its socket closes.
TEST(CodecWorker, WorkerExitsWhenItsClientGoes) {
    const fs::path worker = fs::read_symlink("/proc/self/exe").parent_path() / "varnholt-dicom-worker";
    ASSERT_TRUE(fs::exists(worker));
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    int output[2];
    ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_adddup2(&actions, output[1], 2);
    char* arguments[] = {const_cast<char*>(worker.c_str()), nullptr};
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, worker.c_str(), &actions, nullptr, arguments, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    close(output[1]);

    dicom_codec::protocol::Reply reply;
    ASSERT_TRUE(dicom_codec::protocol::sendRequest(ends[0], {true, pydicomTestFile("MR_small.dcm").string()}));
    ASSERT_TRUE(dicom_codec::protocol::receiveReply(ends[0], reply));
    EXPECT_TRUE(reply.success);
    EXPECT_EQ(reply.sampleCount, 4096u);
    ASSERT_GE(reply.samplesFd, 0);
    close(reply.samplesFd);

    close(ends[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    char byte;
    EXPECT_EQ(read(output[0], &byte, 1), 0);  // nothing was printed
    close(output[0]);
}

/// A copy of a pydicom test file with one 32-bit little-endian length set to 0xFFFFFFFE.
/// at is the offset of the length; the bytes there must hold `before` first.
fs::path withDamagedLength(const fs::path& folder, const char* file, size_t at, uint32_t before) {
    std::string bytes = readBytes(pydicomTestFile(file));
    uint32_t length = 0;
    EXPECT_GE(bytes.size(), at + 4);
    if (bytes.size() < at + 4) return {};
    std::memcpy(&length, bytes.data() + at, 4);
    EXPECT_EQ(length, before) << file << " at " << at;
    const uint32_t damaged = 0xFFFFFFFE;
    std::memcpy(bytes.data() + at, &damaged, 4);
    const fs::path path = folder / (std::string("damaged-") + file);
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

// A length of 0xFFFFFFFE makes GDCM size a buffer of 4 GB and fill it with zeros (three
// of them to decode). The worker's address-space limit refuses such a buffer at once, so
// the file fails like any unreadable file, quickly and without taking the memory; the
// decode is refused again when it is sent once more with the whole budget.
TEST(CodecWorker, DamagedLengthFailsQuicklyWithoutTakingTheMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a sanitized worker runs without the address-space cap this test checks";
#endif
    const TestFolder folder("codec-damaged-length");
    struct Case {
        const char* what;
        fs::path path;
        int decode;
        const char* error;  // nullptr: the header reads
    };
    // SC_rgb_jpeg_gdcm.dcm: the undefined length (FFFFFFFF) of Pixel Data at offset 1316,
    // one byte changed. MR_small_implicit.dcm: the length of Image Type (0008,0008) at 352.
    const fs::path pixelData = withDamagedLength(folder, "SC_rgb_jpeg_gdcm.dcm", 1316, 0xFFFFFFFF);
    const fs::path header = withDamagedLength(folder, "MR_small_implicit.dcm", 352, 24);
    // A header read needs no pixel buffers and runs within far less than a decode: an
    // unknown VR read as a value of gigabytes fails it.
    const fs::path unknownVR = folder / "unknown-vr.dcm";
    writeUnknownVRFile(unknownVR);
    const Case cases[] = {
        {"pixel data length, decode", pixelData, 1, "Not a supported DICOM image"},
        {"pixel data length, header only", pixelData, 0, nullptr},  // the pixel data is not read
        {"header element length, decode", header, 1, "Not a supported DICOM image"},
        {"header element length, header only", header, 0, "Not a readable DICOM file"},
        {"unknown VR, header only", unknownVR, 0, "Not a readable DICOM file"},
    };
    const pid_t worker = runningWorker();
    ASSERT_GT(worker, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetPeakResident(worker);
        const auto start = std::chrono::steady_clock::now();
        const Outcome outcome = openFile(c.path, c.decode);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        EXPECT_EQ(outcome.opened, c.error == nullptr);
        EXPECT_EQ(outcome.error, c.error ? c.error : "");
        EXPECT_LT(peakResidentBytes(worker), int64_t{256} << 20);
        EXPECT_TRUE(openFile(pydicomTestFile("SC_rgb_jpeg_gdcm.dcm"), 1).opened);
        EXPECT_TRUE(openFile(pydicomTestFile("MR_small_implicit.dcm"), 0).opened);
    }
    EXPECT_TRUE(isChild(worker));  // refused, not killed
}

// A FIFO nobody writes to: the worker opening it waits for ever.
fs::path neverWrittenFile(const fs::path& folder) {
    const fs::path fifo = folder / "never-written.dcm";
    EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    return fifo;
}

TEST(CodecWorker, WorkerPastItsDeadlineIsKilledAndTheNextFileWorks) {
    const TestFolder folder("codec-deadline");
    const fs::path stuck = neverWrittenFile(folder);
    using std::chrono::milliseconds;
#if defined(__SANITIZE_ADDRESS__)
    const int slowdown = 8;  // a sanitized worker starts and decodes several times slower
#else
    const int slowdown = 1;
#endif
    const milliseconds headerDeadline(500 * slowdown);
    const milliseconds decodeDeadline(1000 * slowdown);
    dicom_codec::client::CodecWorker worker(dicom_codec::client::workerExecutablePath(),
                                            {headerDeadline, decodeDeadline});
    for (bool decode : {false, true}) {
        SCOPED_TRACE(decode);
        dicom_codec::protocol::Reply reply;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(worker.exchange({decode, stuck.string()}, reply));
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_GE(waited, decode ? decodeDeadline : headerDeadline);
        EXPECT_LT(waited, decodeDeadline + std::chrono::seconds(4));

        ASSERT_TRUE(worker.exchange({decode, pydicomTestFile("MR_small.dcm").string()}, reply));
        EXPECT_TRUE(reply.success);
        if (reply.samplesFd >= 0) close(reply.samplesFd);
    }
}

// A worker busy with a file when its client dies goes with it. Run in a child process
// that adopts orphans (so the worker is handed to it and can be waited for): its own
// child is the client, killed while its worker waits on a FIFO.
TEST(CodecWorker, BusyWorkerDiesWithItsClient) {
    const TestFolder folder("codec-client-death");
    const fs::path stuck = neverWrittenFile(folder);
    const pid_t supervisor = fork();
    ASSERT_GE(supervisor, 0);
    if (supervisor == 0) {
        if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) _exit(2);
        const pid_t client = fork();
        if (client < 0) _exit(2);
        if (client == 0) {
            dicom_codec::client::CodecWorker worker(dicom_codec::client::workerExecutablePath(),
                                                    dicom_codec::client::kReplyDeadlines);
            dicom_codec::protocol::Reply reply;
            worker.exchange({true, stuck.string()}, reply);
            _exit(0);
        }
        // The worker has the FIFO open once a writer can open it without waiting; it
        // then waits for data that never comes.
        int writer = -1;
        for (int i = 0; i < 1000 && writer < 0; ++i) {
            writer = open(stuck.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer < 0) usleep(10000);
        }
        if (writer < 0) _exit(3);
        kill(client, SIGKILL);
        waitpid(client, nullptr, 0);
        for (int i = 0; i < 500; ++i) {
            if (waitpid(-1, nullptr, WNOHANG) > 0) _exit(0);  // the orphaned worker ended
            usleep(10000);
        }
        _exit(1);  // still running; it ends when the FIFO's writer closes with this process
    }
    int status = 0;
    ASSERT_EQ(waitpid(supervisor, &status, 0), supervisor);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace

}  // namespace varnholt
