#include "support/vtk_mesh_draw.h"

#include <cerrno>
#include <csignal>
#include <charconv>
#include <fstream>
#include <stdexcept>
#include <string>

#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/tool_timer.h"

extern char** environ;

namespace varnholt {

namespace {

const std::string kPython = "/usr/bin/python3";
const std::string kScript = std::string(VARNHOLT_BENCH_SUPPORT_DIR) + "/vtk_mesh_draw_timing.py";

std::string text(const std::array<float, 3>& v) { return fmt::format("{} {} {}", v[0], v[1], v[2]); }

template <typename T>
void put(std::ofstream& out, const std::vector<T>& values) {
    out.write(reinterpret_cast<const char*>(values.data()), std::streamsize(values.size() * sizeof(T)));
}

/// Writes the mesh as the script reads it (this machine is little-endian, as the file is).
void writeMesh(const std::filesystem::path& path, const VTKDrawMesh& mesh) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    put(out, std::vector<std::uint32_t>{std::uint32_t(mesh.positions.size() / 3), std::uint32_t(mesh.indices.size())});
    put(out, mesh.positions);
    put(out, mesh.normals);
    put(out, mesh.indices);
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::filesystem::path writeRequest(const VTKDrawScene& scene, bool firstFrames, const std::filesystem::path& scratch) {
    const std::filesystem::path requestPath = scratch / "vtk-draw-request.txt";
    std::ofstream request(requestPath, std::ios::trunc);
    request << fmt::format("size {} {}\nsamples {}\nbackground {}\n", scene.width, scene.height, scene.samples,
                           text(scene.background));
    request << fmt::format("camera {} {} {} {} {} {}\n", text(scene.cameraPosition), text(scene.focalPoint),
                           text(scene.viewUp), scene.verticalAngle, scene.nearPlane, scene.farPlane);
    request << fmt::format("light {} {}\nambient {}\nmode {}\n", text(scene.lightPosition), scene.lightIntensity,
                           scene.ambient, firstFrames ? "first" : "steady");
    int number = 0;
    for (const auto& [kind, meshes] : {std::pair{"kept", &scene.kept}, std::pair{"added", &scene.added}})
        for (const VTKDrawMesh& mesh : *meshes) {
            const std::filesystem::path path = scratch / fmt::format("vtk-draw-mesh-{}.bin", number++);
            writeMesh(path, mesh);
            request << fmt::format("{} {} {}\n", kind, path.string(), text(mesh.colour));
        }
    if (!request) throw std::runtime_error("cannot write " + requestPath.string());
    return requestPath;
}

/// The next line of the script's output; VTK's own messages go to its standard error.
std::string line(std::FILE* replies) {
    std::string result;
    for (int c; (c = std::fgetc(replies)) != EOF && c != '\n';) result.push_back(char(c));
    if (result.empty() && std::feof(replies)) throw std::runtime_error(kScript + " ended (run it by hand to see why)");
    return result;
}

}  // namespace

bool vtkMeshDrawAvailable() {
    return runTool({kPython, "-c", "import vtkmodules.vtkRenderingCore, vtkmodules.vtkRenderingOpenGL2"}) == 0;
}

VTKMeshDrawer::VTKMeshDrawer(const VTKDrawScene& scene, bool firstFrames, const std::filesystem::path& scratch) {
    const std::string request = writeRequest(scene, firstFrames, scratch).string();
    int toScript[2], fromScript[2];
    if (::pipe(toScript) != 0) throw std::runtime_error("cannot make a pipe");
    if (::pipe(fromScript) != 0) {
        ::close(toScript[0]);
        ::close(toScript[1]);
        throw std::runtime_error("cannot make a pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toScript[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromScript[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, toScript[1]);
    posix_spawn_file_actions_addclose(&actions, fromScript[0]);
    std::vector<char*> argv{const_cast<char*>(kPython.c_str()), const_cast<char*>(kScript.c_str()),
                            const_cast<char*>(request.c_str()), nullptr};
    const int spawned = posix_spawn(&pid_, kPython.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toScript[0]);
    ::close(fromScript[1]);
    commands_ = ::fdopen(toScript[1], "w");
    replies_ = ::fdopen(fromScript[0], "r");
    if (spawned != 0) {
        pid_ = -1;
        stop();  // closes both ends of the pipes
        throw std::runtime_error("cannot start " + kPython);
    }
    // A script that ended fails its next read, not the whole program by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        while (line(replies_) != "ready") {}
    } catch (...) {
        stop();
        throw;
    }
}

VTKMeshDrawer::~VTKMeshDrawer() { stop(); }

void VTKMeshDrawer::stop() {
    if (commands_) std::fclose(commands_);  // the script ends at the end of its input
    if (replies_) std::fclose(replies_);
    commands_ = replies_ = nullptr;
    if (pid_ > 0) {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
    }
    pid_ = -1;
}

double VTKMeshDrawer::repetition() {
    std::fputs("frame\n", commands_);
    std::fflush(commands_);
    for (;;) {
        const std::string reply = line(replies_);
        double seconds = 0;
        const auto [end, error] = std::from_chars(reply.data(), reply.data() + reply.size(), seconds);
        if (error == std::errc() && end == reply.data() + reply.size()) return seconds;
    }
}

}  // namespace varnholt
