// A 1 GiB checked cabinet download through exchangeWithCabinet — TLS, the expected
// length, a running SHA-256 and the file written as the bytes arrive — beside
// `curl --cacert CA -o FILE URL` followed by `sha256sum FILE`, in the same run, from the
// same loopback HTTPS server (the tests' scripted server, with a certificate from an
// authority made for this run), which serves the body from the page cache.
//
// Every round downloads once each way, alternating which goes first, into a new file of
// the scratch folder (removed untimed afterwards). curl's in-process time is its whole
// process less a curl of a tiny body run just before it (its start-up), plus the whole
// sha256sum; the medians of the rounds are compared. Our peak resident memory during the
// download is printed beside the size of the body: it must stay flat.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "cabinet/cabinet_exchange.h"
#include "loopback_http_server.h"
#include "process_memory.h"
#include "support/bench_timing.h"
#include "support/comparison_run.h"
#include "support/reference_tools.h"
#include "support/result_lines.h"
#include "support/scratch_folder.h"
#include "support/sha256_digest.h"
#include "test_certificates.h"
#include "support/tool_timer.h"

using namespace varnholt;

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kBodyBytes = uint64_t{1} << 30;
constexpr int kRounds = 5;
// Our checked download should take at most this many times curl -o plus sha256sum.
constexpr double kGoal = 1.2;

/// Writes kBodyBytes of pseudo-random bytes and returns their SHA-256.
std::string writeBody(const fs::path& path) {
    const int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot create " + path.string());
    std::mt19937_64 random(20261220);
    std::vector<uint64_t> block((size_t{4} << 20) / sizeof(uint64_t));
    SHA256Digest digest;
    for (uint64_t done = 0; done < kBodyBytes; done += block.size() * sizeof(uint64_t)) {
        for (auto& word : block) word = random();
        const size_t size = block.size() * sizeof(uint64_t);
        digest.update(block.data(), size);
        if (::write(fd, block.data(), size) != static_cast<ssize_t>(size)) {
            close(fd);
            throw std::runtime_error("cannot write the body");
        }
    }
    close(fd);
    return digest.hex();
}

ScriptedReply fileReply(uint64_t length) {
    return {replyHead(200, {"Content-Type: application/octet-stream", fmt::format("Content-Length: {}", length)}), ""};
}

struct Fixture {
    fs::path folder;
    fs::path authority;
    CabinetEndpoint endpoint;
    std::string digest;
    std::string bodyURL;
    std::string tinyURL;
};

// -q first: no ~/.curlrc; no proxy, whatever the environment says.
std::vector<std::string> curlCommand(const Fixture& fixture, const std::string& url, const fs::path& output) {
    return {"curl", "-q", "--silent", "--fail", "--noproxy", "*", "--cacert", fixture.authority.string(),
            "--output", output.string(), url};
}

uint64_t takeFile(const fs::path& file) {
    const uint64_t size = fs::file_size(file);
    fs::remove(file);
    return size;
}

struct OurTime {
    double seconds = 0;
    int64_t peakGrowth = 0;  // peak resident bytes above those at the start
};

OurTime exchangeSeconds(const Fixture& fixture, const fs::path& output) {
    CabinetRequest request;
    request.path = "/file.bin";
    request.output = CabinetOutput{output, static_cast<int64_t>(kBodyBytes), fixture.digest};
    resetPeakResident();
    const int64_t before = residentBytes();
    const auto start = BenchClock::now();
    exchangeWithCabinet(fixture.endpoint, request, CabinetTimeouts{}, {});
    const double seconds = secondsSince(start);
    const int64_t growth = peakResidentBytes() - before;
    if (takeFile(output) != kBodyBytes) throw std::runtime_error("the exchange wrote a file of the wrong size");
    return {seconds, growth};
}

struct CurlTime {
    double inProcess = 0;
    double process = 0;
};

CurlTime curlSeconds(const Fixture& fixture, const fs::path& output) {
    const double startUp = toolSeconds(curlCommand(fixture, fixture.tinyURL, output));
    takeFile(output);
    const double whole = toolSeconds(curlCommand(fixture, fixture.bodyURL, output));
    const double hashing = toolSeconds({"sha256sum", output.string()});
    if (takeFile(output) != kBodyBytes) throw std::runtime_error("curl wrote a file of the wrong size");
    return {whole - startUp + hashing, whole + hashing};
}

int64_t largestGrowth = 0;

void download(benchmark::State& state, const Fixture* fixture) {
    std::vector<double> ours, tool, toolProcess;
    int round = 0;
    try {
        for (auto _ : state) {
            const fs::path ourOutput = fixture->folder / fmt::format("exchange-{}.bin", round);
            const fs::path curlOutput = fixture->folder / fmt::format("curl-{}.bin", round);
            CurlTime curl;
            OurTime mine;
            if (round % 2 == 0) {
                mine = exchangeSeconds(*fixture, ourOutput);
                curl = curlSeconds(*fixture, curlOutput);
            } else {
                curl = curlSeconds(*fixture, curlOutput);
                mine = exchangeSeconds(*fixture, ourOutput);
            }
            ours.push_back(mine.seconds);
            largestGrowth = std::max(largestGrowth, mine.peakGrowth);
            tool.push_back(curl.inProcess);
            toolProcess.push_back(curl.process);
            state.SetIterationTime(ours.back());
            ++round;
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodyBytes));
    reportComparison(state, {"checked cabinet download 1 GiB", "curl + sha256sum", median(ours), median(tool),
                             median(toolProcess), "exchange", kGoal});
}

void printGoal() {
    for (const auto& c : recordedComparisons()) {
        if (c.tool != "curl + sha256sum" || c.toolSeconds <= 0) continue;
        const double ratio = c.oursSeconds / c.toolSeconds;
        fmt::print("Goal: the checked download at most {:.1f} x curl --cacert -o + sha256sum; "
                   "ours {:.2f} s, curl + sha256sum {:.2f} s, ratio {:.2f}: {}\n",
                   kGoal, c.oursSeconds, c.toolSeconds, ratio, ratio <= kGoal ? "met" : "NOT met");
    }
    fmt::print("Peak resident memory during our download: {:.1f} MiB above the start, for a {:.0f} MiB body\n",
               largestGrowth / 1048576.0, kBodyBytes / 1048576.0);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    ScratchFolder scratch;
    const TestCertificates certificates = makeTestCertificates({"localhost"});
    LoopbackHTTPServer server(false, LoopbackIdentity{certificates.certificatePEM, certificates.keyPEM});
    Fixture fixture;
    try {
        fixture.folder = scratch.path();
        fixture.authority = scratch.path() / "authority.pem";
        std::ofstream(fixture.authority) << certificates.authorityPEM;
        const fs::path body = scratch.path() / "file.bin";
        fixture.digest = writeBody(body);
        ScriptedReply reply = fileReply(kBodyBytes);
        reply.bodyFile = body;
        server.on("/file.bin", reply);
        server.on("/tiny.bin", {fileReply(1).head, "x"});
        fixture.endpoint = CabinetEndpoint{"localhost", server.port(), fixture.authority};
        fixture.bodyURL = fixture.endpoint.origin() + "/file.bin";
        fixture.tinyURL = fixture.endpoint.origin() + "/tiny.bin";
    } catch (const std::exception& error) {
        fmt::print(stderr, "cabinet_download_bench: {}\n", error.what());
        return 1;
    }

    benchmark::RegisterBenchmark("CabinetDownload/1GiB-checked", download, &fixture)
        ->Iterations(kRounds)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    runBenchmarksAndPrintComparisons();
    printGoal();
    printComparisonResults();
    return 0;
}
