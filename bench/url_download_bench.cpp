// A 1 GiB loopback download through DICOMURLDownload::fetch beside `curl -o` of the
// same URL from the same server in the same run. The body is one ZIP archive of
// stored (uncompressed) entries of pseudo-random bytes, served as application/zip
// with its Content-Length by the scripted loopback server of the tests, straight from
// the page cache with sendfile(2), so the server costs both clients alike and little.
//
// Every round downloads once with fetch and once with curl, alternating which goes
// first, each into a new file of the scratch folder (removed untimed afterwards).
// curl's in-process time is its whole process less a curl of a 22-byte archive run
// just before it, which leaves out its start-up; the median of the rounds is compared.
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "net/dicom_url_download.h"
#include "loopback_http_server.h"
#include "support/bench_timing.h"
#include "support/comparison_run.h"
#include "support/reference_tools.h"
#include "support/result_lines.h"
#include "support/scratch_folder.h"
#include "support/tool_timer.h"

using namespace varnholt;

namespace fs = std::filesystem;

namespace {

constexpr int kEntries = 16;
constexpr size_t kEntryBytes = size_t{64} << 20;  // 16 × 64 MiB = 1 GiB of entry data
// An odd number, so that fetch goes first in three rounds and curl in two, and each median is a
// measured value.
constexpr int kRounds = 5;
// fetch should take at most this many times curl's in-process time.
constexpr double kGoal = 1.2;

// The end of central directory record of an archive without entries.
const std::string kEmptyArchive = std::string("PK\5\6") + std::string(18, '\0');

// Appends to a new file and counts the bytes appended, so that the archive's records can state
// where they lie. It also allows overwriting earlier bytes, for values known only after the data
// that follows them.
class ArchiveFile {
public:
    // O_EXCL refuses a file that already exists, so nothing is overwritten by mistake.
    explicit ArchiveFile(const fs::path& path)
        : fd_(open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600)) {
        if (fd_ < 0) throw std::runtime_error("cannot create " + path.string());
    }
    ~ArchiveFile() { close(fd_); }
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    uint64_t offset() const { return offset_; }
    void write(const void* data, size_t size) {
        const auto* bytes = static_cast<const char*>(data);
        // The system may take fewer bytes than asked, so the rest is offered again from where it
        // stopped. The offset moves on only when all of it is written.
        for (size_t done = 0; done < size;) {
            const ssize_t written = ::write(fd_, bytes + done, size - done);
            if (written <= 0) throw std::runtime_error("cannot write the archive");
            done += static_cast<size_t>(written);
        }
        offset_ += size;
    }
    // pwrite leaves the file position alone, so later appends still go to the end, and offset_
    // rightly stays as it is.
    void writeAt(uint64_t at, const void* data, size_t size) {
        if (pwrite(fd_, data, size, static_cast<off_t>(at)) != static_cast<ssize_t>(size))
            throw std::runtime_error("cannot write the archive");
    }

private:
    int fd_;
    uint64_t offset_ = 0;
};

// Little-endian ZIP record fields.
struct Record {
    std::string bytes;
    Record& u16(uint32_t value) { return put(value, 2); }
    Record& u32(uint32_t value) { return put(value, 4); }
    Record& text(const std::string& value) {
        bytes += value;
        return *this;
    }
    // Puts out the lowest byte first, whatever the machine's own byte order: 0x04034b50 with size
    // 4 becomes 50 4b 03 04. Bits above the given size are dropped, so a u16 field must hold less
    // than 65536.
    Record& put(uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
        return *this;
    }
};

/// Writes a ZIP archive of kEntries stored entries of pseudo-random bytes and returns
/// its size.
uint64_t writeStoredArchive(const fs::path& path) {
    ArchiveFile archive(path);
    // A fixed seed gives the same archive on every run, and random bytes leave nothing for a
    // compressing layer to gain.
    std::mt19937_64 random(20240611);
    // 4 MiB, or 524288 words, so an entry takes 16 blocks. kEntryBytes must stay a multiple of the
    // block, since the loop writes whole blocks and the headers state kEntryBytes.
    std::vector<uint64_t> block((size_t{4} << 20) / sizeof(uint64_t));
    Record directory;
    for (int entry = 0; entry < kEntries; ++entry) {
        const std::string name = fmt::format("series/part-{:02}.bin", entry);
        const uint64_t headerAt = archive.offset();
        // The local header goes out before its data, so the checksum is zero for now. Being
        // stored, the entry has the same compressed and uncompressed size.
        const Record local = Record()
                                 .u32(0x04034b50)
                                 .u16(20)
                                 .u16(0)
                                 .u16(0)
                                 .u16(0)
                                 .u16(0x21)
                                 .u32(0)
                                 .u32(kEntryBytes)
                                 .u32(kEntryBytes)
                                 .u16(name.size())
                                 .u16(0)
                                 .text(name);
        archive.write(local.bytes.data(), local.bytes.size());
        uLong crc = crc32(0, nullptr, 0);
        for (size_t done = 0; done < kEntryBytes; done += block.size() * sizeof(uint64_t)) {
            for (auto& word : block) word = random();
            crc = crc32(crc, reinterpret_cast<const Bytef*>(block.data()), block.size() * sizeof(uint64_t));
            archive.write(block.data(), block.size() * sizeof(uint64_t));
        }
        const Record crcField = Record().u32(static_cast<uint32_t>(crc));
        // The checksum follows the signature (4 bytes) and five 16-bit fields, hence 4 + 5 × 2 =
        // 14 bytes into the header.
        archive.writeAt(headerAt + 14, crcField.bytes.data(), 4);
        // The central directory repeats each entry's header, now with the final checksum, and adds
        // where the local one begins. It is gathered in memory, as it has to follow the last
        // entry's data.
        directory.u32(0x02014b50)
            .u16(20)
            .u16(20)
            .u16(0)
            .u16(0)
            .u16(0)
            .u16(0x21)
            .u32(static_cast<uint32_t>(crc))
            .u32(kEntryBytes)
            .u32(kEntryBytes)
            .u16(name.size())
            .u16(0)
            .u16(0)
            .u16(0)
            .u16(0)
            .u32(0)
            .u32(static_cast<uint32_t>(headerAt))
            .text(name);
    }
    // Offsets and sizes are 32-bit fields here, so the archive has to stay below 4 GiB; with 1 GiB
    // of data there is room.
    const uint64_t directoryAt = archive.offset();
    archive.write(directory.bytes.data(), directory.bytes.size());
    const Record end = Record()
                           .u32(0x06054b50)
                           .u16(0)
                           .u16(0)
                           .u16(kEntries)
                           .u16(kEntries)
                           .u32(directory.bytes.size())
                           .u32(static_cast<uint32_t>(directoryAt))
                           .u16(0);
    archive.write(end.bytes.data(), end.bytes.size());
    // With 18-byte names the size comes to 16 × (30 + 18 + 67108864) for the entries, 16 × (46 +
    // 18) for the directory and 22 for the end record: 1073743638 bytes.
    return archive.offset();
}

// Makes the head and leaves the body empty; the caller supplies one of exactly `length` bytes, as
// a file or as text.
ScriptedReply zipReply(uint64_t length) {
    return {replyHead(200, {"Content-Type: application/zip", fmt::format("Content-Length: {}", length)}), ""};
}

// -q first: no ~/.curlrc; no proxy, whatever the environment says.
std::vector<std::string> curlCommand(const std::string& url, const fs::path& output) {
    return {"curl", "-q", "--silent", "--fail", "--noproxy", "*", "--output", output.string(), url};
}

struct Fixture {
    fs::path folder;
    uint64_t bodyBytes = 0;
    std::string bodyURL;
    std::string tinyURL;
};

// Removing each download once it is measured keeps the disk from filling: five rounds of two
// downloads would otherwise leave about 10 GiB behind.
uint64_t takeFile(const fs::path& file) {
    const uint64_t size = fs::file_size(file);
    fs::remove(file);
    return size;
}

double fetchSeconds(const Fixture& fixture, const fs::path& output) {
    const auto start = BenchClock::now();
    // Constructed inside the timed span, so whatever the set-up of a download costs counts as
    // ours.
    DICOMURLDownload download;
    download.fetch(fixture.bodyURL, output, {});
    const double seconds = secondsSince(start);
    // The clock has already been read, so checking and removing the file cost no measured time.
    if (takeFile(output) != fixture.bodyBytes) throw std::runtime_error("fetch wrote a file of the wrong size");
    return seconds;
}

struct CurlTime {
    double inProcess = 0;
    double process = 0;
};

CurlTime curlSeconds(const Fixture& fixture, const fs::path& output) {
    const double startUp = toolSeconds(curlCommand(fixture.tinyURL, output));
    // The small download used the same output path; removing it lets the large one start with a
    // new file as well.
    takeFile(output);
    const double whole = toolSeconds(curlCommand(fixture.bodyURL, output));
    if (takeFile(output) != fixture.bodyBytes) throw std::runtime_error("curl wrote a file of the wrong size");
    // For example, 0.52 s for the whole process and 0.02 s for the small archive give 0.50 s in
    // process.
    return {whole - startUp, whole};
}

void download(benchmark::State& state, const Fixture* fixture) {
    std::vector<double> ours, tool, toolProcess;
    int round = 0;
    try {
        for (auto _ : state) {
            const fs::path ourOutput = fixture->folder / fmt::format("fetch-{}.zip", round);
            const fs::path curlOutput = fixture->folder / fmt::format("curl-{}.zip", round);
            CurlTime curl;
            if (round % 2 == 0) {
                ours.push_back(fetchSeconds(*fixture, ourOutput));
                curl = curlSeconds(*fixture, curlOutput);
            } else {
                curl = curlSeconds(*fixture, curlOutput);
                ours.push_back(fetchSeconds(*fixture, ourOutput));
            }
            tool.push_back(curl.inProcess);
            toolProcess.push_back(curl.process);
            // The benchmark is registered with manual time, so the reported time is that of fetch
            // alone, although curl runs in the same iteration.
            state.SetIterationTime(ours.back());
            ++round;
        }
    } catch (const std::exception& error) {
        // A failed round ends the benchmark with its message and returns before
        // reportComparison(), so no medians are taken from an incomplete set.
        state.SkipWithError(error.what());
        return;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture->bodyBytes));
    reportComparison(state,
                     {"download 1 GiB zip", "curl", median(ours), median(tool), median(toolProcess), "fetch", kGoal});
}

void printGoal(uint64_t bodyBytes) {
    for (const auto& c : recordedComparisons()) {
        // Skips other tools, and a time of zero or less, which the subtraction of the start-up
        // could give and which has no meaningful ratio.
        if (c.tool != "curl" || c.toolSeconds <= 0) continue;
        // Below 1 means fetch was faster. 0.55 s against 0.50 s gives 1.10, which meets the goal
        // of 1.2; 0.65 s gives 1.30 and does not.
        const double ratio = c.oursSeconds / c.toolSeconds;
        fmt::print("Goal: fetch at most {:.1f} x curl -o; ratio {:.2f} ({:.0f} MB/s against {:.0f} MB/s): {}\n", kGoal,
                   ratio, bodyBytes / c.oursSeconds / 1e6, bodyBytes / c.toolSeconds / 1e6,
                   ratio <= kGoal ? "met" : "NOT met");
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    // Declared before the server, so it is destroyed after it, and the folder outlives the server
    // that sends a file from it.
    ScratchFolder scratch;
    LoopbackHTTPServer server;
    Fixture fixture;
    try {
        fixture.folder = scratch.path();
        const fs::path body = scratch.path() / "study.zip";
        fixture.bodyBytes = writeStoredArchive(body);
        ScriptedReply reply = zipReply(fixture.bodyBytes);
        // The large body is named as a file instead of being held in memory; the tiny one below is
        // passed as text.
        reply.bodyFile = body;
        server.on("/study.zip", reply);
        server.on("/tiny.zip", {zipReply(kEmptyArchive.size()).head, kEmptyArchive});
        fixture.bodyURL = server.url("/study.zip");
        fixture.tinyURL = server.url("/tiny.zip");
    } catch (const std::exception& error) {
        fmt::print(stderr, "url_download_bench: {}\n", error.what());
        return 1;
    }

    // The benchmark gets a pointer to the fixture, which therefore has to stay alive in main until
    // the runs are over. The fixed iteration count makes one iteration one round, instead of
    // letting the library choose how many downloads to make.
    benchmark::RegisterBenchmark("Download/1GiB-zip", download, &fixture)
        ->Iterations(kRounds)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    runBenchmarksAndPrintComparisons();
    // Has to come after the runs, because it reads the comparisons they recorded; without one for
    // curl it prints nothing.
    printGoal(fixture.bodyBytes);
    printComparisonResults();
    return 0;
}
