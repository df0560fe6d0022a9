// The pool of codec workers as dcb_open's callers see it: calls side by side give what
// calls one after the other give, a worker killed in the middle of a call fails that
// call like an unreadable file and is replaced, sample buffers reused from call to
// call never change under a handle that is still open, and a decode that needs more
// than its share of the memory budget is sent once more, alone with the whole budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "client/codec_worker.h"
#include "client/worker_path.h"
#include "codec_document.h"
#include "dicom_codec.h"
#include "protocol/messages.h"
#include "protocol/unique_fd.h"
#include "support/dicom_writer.h"
#include "support/file_bytes.h"
#include "support/test_folder.h"
#include "support/test_paths.h"

namespace varnholt {

namespace {

namespace fs = std::filesystem;

using Document = test::CodecDocument;

// What one open gives, copied out of the handle.
struct Opened {
    std::string error;
    std::string metadata;
    std::vector<float> samples;
    int components = 0;
    float colorMaximum = 0;
    friend bool operator==(const Opened&, const Opened&) = default;
};

Opened copyOf(const dcb_document* document) {
    Opened opened;
    opened.metadata = dcb_metadata(document);
    const float* samples = dcb_samples(document);
    opened.samples.assign(samples, samples + dcb_sample_count(document));
    opened.components = dcb_components(document);
    opened.colorMaximum = dcb_color_maximum(document);
    return opened;
}

Opened openCopy(const fs::path& path, int decode) {
    char error[1024] = {};
    Document document(dcb_open(path.c_str(), decode, error, sizeof error));
    if (!document) {
        Opened failed;
        failed.error = error;
        return failed;
    }
    return copyOf(document.get());
}

// The pids of our varnholt-dicom-worker children that are not zombies.
std::vector<pid_t> liveWorkers() {
    std::vector<pid_t> pids;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "stat");
        const std::string stat((std::istreambuf_iterator<char>(in)), {});
        const size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) != 2) continue;
        if (parent == getpid() && state != 'Z' && stat.substr(open + 1, close - open - 1) == "varnholt-dicom-")
            pids.push_back(std::stoi(stat));
    }
    return pids;
}

// A writer of the FIFO at path once a worker has it open for reading (it then waits for
// data until the writer closes); -1 when none opened it within ten seconds.
int writerOnceOpened(const fs::path& path) {
    int writer = -1;
    for (int i = 0; i < 1000 && writer < 0; ++i) {
        writer = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return writer;
}

const char* const kFiles[] = {"CT_small.dcm",     "MR_small.dcm",         "JPEG2000.dcm",
                              "MR_small_RLE.dcm", "SC_rgb_jpeg_gdcm.dcm", "rtdose.dcm"};

TEST(CodecPool, CallsSideBySideGiveWhatCallsInTurnGive) {
    std::vector<Opened> expected;
    for (const char* file : kFiles)
        for (int decode : {0, 1}) expected.push_back(openCopy(pydicomTestFile(file), decode));
    for (const Opened& opened : expected) ASSERT_EQ(opened.error, "");

    constexpr int kThreads = 6;
    constexpr int kRounds = 4;
    std::atomic<int> mismatches = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                for (size_t k = 0; k < expected.size(); ++k) {
                    const size_t i = (k + static_cast<size_t>(t) * 5) % expected.size();
                    if (openCopy(pydicomTestFile(kFiles[i / 2]), static_cast<int>(i % 2)) != expected[i]) ++mismatches;
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(mismatches, 0);
    const size_t running = liveWorkers().size();
    EXPECT_GE(running, 2u);  // the calls did run on several workers
    EXPECT_LE(running, dicom_codec::client::codecWorkers().capacity());
}

// A FIFO nobody writes to keeps a worker busy on it for as long as the test wants.
TEST(CodecPool, AWorkerKilledInTheMiddleOfACallFailsItAsUnreadableAndIsReplaced) {
    const TestFolder folder("codec-pool-kill");
    const fs::path stuck = folder / "never-written.dcm";
    ASSERT_EQ(mkfifo(stuck.c_str(), 0600), 0);
    ASSERT_EQ(openCopy(pydicomTestFile("MR_small.dcm"), 0).error, "");  // a worker is running

    auto& pool = dicom_codec::client::codecWorkers();
    Opened stuckCall;
    int writer = -1;
    std::thread caller([&] { stuckCall = openCopy(stuck, 1); });
    // Whatever way the test ends, the FIFO's writer goes (so that the stuck call ends) and
    // the caller is joined: a thread left joinable would abort the whole test program.
    struct Ending {
        std::thread& caller;
        int& writer;
        ~Ending() {
            if (writer >= 0) close(std::exchange(writer, -1));
            if (caller.joinable()) caller.join();
        }
    } ending{caller, writer};
    // The busy worker: the one not idle. A worker that was running before the call is
    // replaced and the call tried once more on a new one; that one is killed as well.
    writer = writerOnceOpened(stuck);
    ASSERT_GE(writer, 0);
    std::vector<pid_t> killed;
    const auto busyWorker = [&]() -> pid_t {
        const std::vector<pid_t> idle = pool.runningPids();
        for (pid_t pid : liveWorkers())
            if (std::find(idle.begin(), idle.end(), pid) == idle.end() &&
                std::find(killed.begin(), killed.end(), pid) == killed.end())
                return pid;
        return -1;
    };
    for (int attempt = 0; attempt < 2; ++attempt) {
        pid_t busy = -1;
        for (int i = 0; i < 500 && busy < 0; ++i) {
            busy = busyWorker();
            if (busy < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (busy < 0) break;  // the call already ended
        if (kill(busy, SIGKILL) != 0) {
            ASSERT_EQ(errno, ESRCH);  // it went between the look and the kill: look again
            continue;
        }
        killed.push_back(busy);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    caller.join();
    close(std::exchange(writer, -1));
    EXPECT_FALSE(killed.empty());
    EXPECT_EQ(stuckCall.error, "Not a supported DICOM image");

    // The next calls work; no killed worker is left as a zombie or counted as running.
    EXPECT_EQ(openCopy(pydicomTestFile("CT_small.dcm"), 1).error, "");
    const std::vector<pid_t> live = liveWorkers();
    for (pid_t pid : killed) EXPECT_EQ(std::find(live.begin(), live.end(), pid), live.end()) << pid;
    for (pid_t pid : pool.runningPids()) EXPECT_NE(std::find(live.begin(), live.end(), pid), live.end()) << pid;
}

// Calls in turn run on one worker, whose buffers are reused: a large decode after a
// small one, a small after a large, each right, while the samples of the handles still
// open stay as they were.
TEST(CodecPool, ReusedBuffersNeverChangeUnderAnOpenHandle) {
    const fs::path small = pydicomTestFile("MR_small.dcm");  // 64 × 64
    const fs::path large = pydicomTestFile("JPEG2000.dcm");  // 1024 × 256
    const Opened smallSamples = openCopy(small, 1);
    const Opened largeSamples = openCopy(large, 1);
    ASSERT_EQ(smallSamples.samples.size(), 4096u);
    ASSERT_EQ(largeSamples.samples.size(), 262144u);

    const auto open = [](const fs::path& path) {
        char error[1024] = {};
        Document document(dcb_open(path.c_str(), 1, error, sizeof error));
        EXPECT_TRUE(document) << error;
        return document;
    };
    Document heldSmall = open(small);
    Document heldLarge = open(large);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(copyOf(open(large).get()), largeSamples);  // large after small
        EXPECT_EQ(copyOf(open(small).get()), smallSamples);  // small after large
        EXPECT_EQ(copyOf(open(small).get()), smallSamples);
        EXPECT_EQ(copyOf(open(large).get()), largeSamples);
        EXPECT_EQ(copyOf(heldSmall.get()), smallSamples);
        EXPECT_EQ(copyOf(heldLarge.get()), largeSamples);
    }
    // Closed, their buffers are written again by the next decodes.
    heldSmall.reset();
    heldLarge.reset();
    EXPECT_EQ(copyOf(open(small).get()), smallSamples);
    EXPECT_EQ(copyOf(open(large).get()), largeSamples);
}

// Sixty-four workers get some 60 MB each, less than the 128 MB of stored words and
// samples of a 64 MB image: its decode is refused memory, and sent once more with the
// whole budget once no other call runs, here after a header read held on a FIFO.
TEST(CodecPool, ADecodeBeyondItsShareRunsOnceMoreAloneWithTheWholeBudget) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a sanitized worker runs without the address-space limits this test checks";
#endif
    using dicom_codec::client::ReleasedBuffers;
    using dicom_codec::protocol::Reply;
    const TestFolder folder("codec-pool-share");
    constexpr int kSide = 4096;
    constexpr int kFrames = 2;
    std::vector<uint16_t> pixels(size_t{kSide} * kSide * kFrames);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(i % 4093);
    const fs::path large = folder / "large.dcm";
    writeDicomFile(large, greyImage16(kSide, kSide, pixels, kFrames));
    const fs::path stuck = folder / "never-written.dcm";
    ASSERT_EQ(mkfifo(stuck.c_str(), 0600), 0);

    dicom_codec::client::CodecWorkerPool pool(dicom_codec::client::workerExecutablePath(),
                                              dicom_codec::client::kReplyDeadlines, 64);
    Reply held;
    std::thread holder([&] {
        std::shared_ptr<ReleasedBuffers> releasedTo;
        pool.exchange({false, stuck.string()}, held, releasedTo);
    });
    const int writer = writerOnceOpened(stuck);
    ASSERT_GE(writer, 0);

    Reply decoded;
    bool replied = false;
    std::atomic<bool> done = false;
    std::thread decoder([&] {
        std::shared_ptr<ReleasedBuffers> releasedTo;
        replied = pool.exchange({true, large.string()}, decoded, releasedTo);
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(done) << "the decode ran beside another call";
    close(writer);  // the header read ends, unreadable
    holder.join();
    decoder.join();
    EXPECT_FALSE(held.success);

    ASSERT_TRUE(replied);
    const dicom_codec::protocol::UniqueFd samplesFd(decoded.samplesFd);
    ASSERT_TRUE(decoded.success) << decoded.text;
    ASSERT_EQ(decoded.sampleCount, pixels.size());
    const size_t bytes = pixels.size() * sizeof(uint16_t);
    void* samples = mmap(nullptr, bytes, PROT_READ, MAP_SHARED, samplesFd.get(), 0);
    ASSERT_NE(samples, MAP_FAILED);
    EXPECT_EQ(std::memcmp(samples, pixels.data(), bytes), 0);
    munmap(samples, bytes);
}

// A worker played by a script that dies as soon as it starts, and counts its starts: a
// decode whose worker died for want of memory is sent once more; a header read, or a
// decode whose worker died of anything else, is not.
TEST(CodecPool, OnlyADecodeWhoseWorkerRanOutOfMemoryIsSentOnceMore) {
    const std::string outOfMemory = "exit " + std::to_string(dicom_codec::protocol::kOutOfMemoryExitStatus);
    const struct {
        const char* what;
        std::string death;
        bool decode;
        size_t starts;
    } cases[] = {
        {"decode, out of memory", outOfMemory, true, 2},
        {"header read, out of memory", outOfMemory, false, 1},
        {"decode, failed otherwise", "exit 1", true, 1},
        {"decode, killed", "kill -KILL $$", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TestFolder folder("codec-pool-death");
        const fs::path worker = folder / "worker";
        const fs::path starts = folder / "starts";
        std::ofstream(worker) << "#!/bin/sh\necho started >> '" << starts.string() << "'\n" << c.death << "\n";
        fs::permissions(worker, fs::perms::owner_all);
        dicom_codec::client::CodecWorkerPool pool(worker.string(), dicom_codec::client::kReplyDeadlines, 4);
        dicom_codec::protocol::Reply reply;
        std::shared_ptr<dicom_codec::client::ReleasedBuffers> releasedTo;
        EXPECT_FALSE(pool.exchange({c.decode, pydicomTestFile("MR_small.dcm").string()}, reply, releasedTo));
        const std::string started = readBytes(starts);
        EXPECT_EQ(std::count(started.begin(), started.end(), '\n'), static_cast<std::ptrdiff_t>(c.starts));
    }
}

}  // namespace

}  // namespace varnholt
