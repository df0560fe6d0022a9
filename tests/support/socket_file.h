#pragma once
// A UNIX socket's file in the file system, as a server leaves it: open() on it fails with
// ENXIO, where a FIFO or a folder would open.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace varnholt {

/// Binds a stream socket to `path` and closes it; the socket's file stays. Throws
/// std::runtime_error when the path is too long or the bind fails.
inline void makeSocketFile(const std::filesystem::path& path) {
    const std::string name = path.string();
    sockaddr_un address{};
    if (name.size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long: " + name);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) throw std::runtime_error("no socket");
    const bool bound = ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    if (!bound) throw std::runtime_error("cannot bind " + name);
}

}  // namespace varnholt
