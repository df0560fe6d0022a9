/*
 * Drives the Python script in two ways, both fed by the same kind of request file, which names a
 * raw volume and lists the cases. The one-shot way runs the script to its end and reads thread
 * counts and seconds from a result file; the serving way keeps the process alive and asks it for
 * one timing after another. The request and result names in the scratch folder are fixed, so calls
 * that run at the same time need folders of their own.
 */
#include "support/vtk_reslice.h"

#include <bit>
#include <fstream>
#include <stdexcept>

#include <fmt/format.h>

#include "support/tool_timer.h"

namespace varnholt {

namespace {

const std::string kPython = "/usr/bin/python3";
const std::string kScript = std::string(VARNHOLT_BENCH_SUPPORT_DIR) + "/vtk_reslice_timing.py";

// fmt prints the shortest text that reads back as the same double.
std::string vectorText(DICOMVector v) { return fmt::format("{} {} {}", v.x, v.y, v.z); }

}  // namespace

bool vtkResliceAvailable() { return runTool({kPython, "-c", "import vtkmodules.vtkImagingCore"}) == 0; }

void writeRawVolume(const std::filesystem::path& path, const std::vector<float>& voxels) {
    // The floats go out as they lie in memory, so the file is little-endian only when the machine
    // is; elsewhere the build stops here.
    static_assert(std::endian::native == std::endian::little);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(voxels.data()), std::streamsize(voxels.size() * sizeof(float)));
    // Closing flushes what is still buffered, so the check after it also catches a disk that fills
    // up at the very end.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

namespace {

/// The request file the script reads (see vtk_reslice_timing.py).
void writeRequest(const std::filesystem::path& requestPath, const std::filesystem::path& rawVolume,
                  const std::array<int, 3>& dimensions, const std::vector<VTKResliceCase>& cases, int repetitions,
                  int group) {
    std::ofstream request(requestPath, std::ios::trunc);
    request << fmt::format("volume {} {} {} {}\nrepetitions {}\n", rawVolume.string(), dimensions[0], dimensions[1],
                           dimensions[2], repetitions);
    // Without a group line the cases are timed one by one; 0 stands for that.
    if (group > 0) request << fmt::format("group {}\n", group);
    for (const VTKResliceCase& c : cases) {
        // A dash stands for a case without an output, so that each case line has the same number
        // of fields: the keyword, three integers, nine coordinates and the path.
        request << fmt::format("case {} {} {} {} {} {} {}\n", c.threads, c.width, c.height, vectorText(c.start),
                               vectorText(c.perColumn), vectorText(c.perRow),
                               c.output.empty() ? std::string("-") : c.output.string());
    }
    if (!request) throw std::runtime_error("cannot write " + requestPath.string());
}

/// Runs the script over the cases (moves of `group` cases when above 0) and reads the
/// `expected` timings it writes.
std::vector<VTKResliceTime> runScript(const std::filesystem::path& rawVolume, const std::array<int, 3>& dimensions,
                                      const std::vector<VTKResliceCase>& cases, int repetitions, int group,
                                      size_t expected, const std::filesystem::path& scratch) {
    const std::filesystem::path requestPath = scratch / "vtk-request.txt";
    const std::filesystem::path resultPath = scratch / "vtk-result.txt";
    writeRequest(requestPath, rawVolume, dimensions, cases, repetitions, group);
    if (runTool({kPython, kScript, requestPath.string(), resultPath.string()}) != 0)
        throw std::runtime_error(kScript + " failed (run it by hand to see why)");

    std::ifstream result(resultPath);
    std::vector<VTKResliceTime> times;
    // Reading stops at the end of the file or at the first text that is not a number, so a cut-off
    // or garbled result shows up as a wrong count below.
    VTKResliceTime time;
    while (result >> time.threads >> time.seconds) times.push_back(time);
    if (times.size() != expected) throw std::runtime_error(kScript + " returned too few timings");
    return times;
}

}  // namespace

std::vector<VTKResliceTime> vtkResliceTimes(const std::filesystem::path& rawVolume,
                                            const std::array<int, 3>& dimensions,
                                            const std::vector<VTKResliceCase>& cases, int repetitions,
                                            const std::filesystem::path& scratch) {
    return runScript(rawVolume, dimensions, cases, repetitions, 0, cases.size(), scratch);
}

std::vector<VTKResliceTime> vtkMoveTimes(const std::filesystem::path& rawVolume, const std::array<int, 3>& dimensions,
                                         const std::vector<std::vector<VTKResliceCase>>& moves,
                                         const std::filesystem::path& scratch) {
    // Returns early because front() below needs at least one move.
    if (moves.empty()) return {};
    std::vector<VTKResliceCase> cases;
    for (const auto& move : moves) {
        // The request carries a single group size for all moves, so they must have equally many
        // cases. Four moves of three planes become 12 cases with group 3, and four timings are
        // expected back.
        if (move.size() != moves.front().size()) throw std::runtime_error("moves of different sizes");
        cases.insert(cases.end(), move.begin(), move.end());
    }
    return runScript(rawVolume, dimensions, cases, 1, static_cast<int>(moves.front().size()), moves.size(), scratch);
}

namespace {

std::filesystem::path serveRequest(const std::filesystem::path& rawVolume, const std::array<int, 3>& dimensions,
                                   const std::vector<VTKResliceCase>& cases, const std::filesystem::path& scratch) {
    // Runs while the server's script_ is being initialised, so the request is on disk before the
    // process that reads it starts. Its name differs from the one-shot request, which can
    // therefore be written to the same folder while a server is in use.
    const std::filesystem::path requestPath = scratch / "vtk-serve-request.txt";
    writeRequest(requestPath, rawVolume, dimensions, cases, 1, 0);
    return requestPath;
}

}  // namespace

VTKResliceServer::VTKResliceServer(const std::filesystem::path& rawVolume, const std::array<int, 3>& dimensions,
                                   const std::vector<VTKResliceCase>& cases, const std::filesystem::path& scratch)
    : script_({kPython, kScript, "--serve", serveRequest(rawVolume, dimensions, cases, scratch).string()}) {
    // The ready reply carries one thread count per case, in numbers read as doubles. The count of
    // them is the range that seconds() checks its index against.
    for (const double threads : script_.reply("ready")) threads_.push_back(int(threads));
    if (threads_.size() != cases.size()) throw std::runtime_error(kScript + " --serve did not get ready");
}

double VTKResliceServer::seconds(size_t i) {
    // Checked here so that the script is never asked for a case it does not hold.
    if (i >= threads_.size()) throw std::out_of_range("no such VTK case");
    return script_.seconds("time " + std::to_string(i));
}

}  // namespace varnholt
