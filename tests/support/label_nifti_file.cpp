#include "support/label_nifti_file.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace varnholt {

namespace {

/// Reads the grid's sizes and its affine (three rows of four) from the arguments and the
/// labels from standard input; nibabel stores the first array axis fastest, as the
/// volume does its columns.
constexpr char kScript[] =
    "import sys, numpy, nibabel\n"
    "nx, ny, nz = (int(v) for v in sys.argv[2:5])\n"
    "affine = numpy.array([float(v) for v in sys.argv[5:17]] + [0, 0, 0, 1]).reshape(4, 4)\n"
    "labels = numpy.frombuffer(sys.stdin.buffer.read(), dtype=numpy.uint8)\n"
    "image = nibabel.Nifti1Image(labels.reshape((nx, ny, nz), order='F'), affine)\n"
    "image.set_sform(affine, code=1)\n"
    "image.set_qform(affine, code=1)\n"
    "image.header.set_xyzt_units('mm')\n"
    "nibabel.save(image, sys.argv[1])\n";

/// The scanner (right-anterior-superior) components of a patient (left-posterior-superior)
/// vector.
DICOMVector scannerVector(const DICOMVector& patient) { return {-patient.x, -patient.y, patient.z}; }

/// Writes all of `bytes` to `fd`; false when the reader went away first (the write then
/// fails with EPIPE, since the caller ignores SIGPIPE while it writes).
bool writeAll(int fd, const std::uint8_t* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

/// Runs /usr/bin/python3 with `arguments` (no shell in between), writes `input` to its
/// standard input and waits for it; true when all of it was written and Python exited 0.
bool runPython(const std::vector<std::string>& arguments, const std::vector<std::uint8_t>& input) {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[0], STDIN_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, "/usr/bin/python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[0]);
    if (spawned != 0) {
        ::close(pipe[1]);
        return false;
    }
    // A Python that exits before reading everything must fail the write, not kill the
    // test binary with SIGPIPE.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previous);
    const bool written = writeAll(pipe[1], input.data(), input.size());
    ::close(pipe[1]);
    ::sigaction(SIGPIPE, &previous, nullptr);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    return written && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool writeLabelNIfTI(const std::filesystem::path& file, const DICOMVolume& grid,
                     const std::vector<std::uint8_t>& labels) {
    const auto [nx, ny, nz] = grid.dimensions;
    if (labels.size() != static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) * static_cast<std::size_t>(nz))
        return false;
    const DICOMVector columns[4] = {scannerVector(grid.xStep), scannerVector(grid.yStep), scannerVector(grid.zStep),
                                    scannerVector(grid.origin)};
    std::vector<std::string> arguments = {
        "python3", "-c", kScript, file.string(), std::to_string(nx), std::to_string(ny), std::to_string(nz)};
    for (int row = 0; row < 3; ++row)
        for (const DICOMVector& column : columns) {
            std::ostringstream value;
            value.precision(17);
            value << (row == 0 ? column.x : row == 1 ? column.y : column.z);
            arguments.push_back(value.str());
        }
    return runPython(arguments, labels);
}

}  // namespace varnholt
