// cabinet-standin --port PORT --trust-file PATH: serves the stand-in's demo accounts on
// https://localhost:PORT until interrupted. PATH receives the certificate authority the
// server's certificate is signed by (its key lies beside it, in PATH.key); both are kept
// and reused by later runs, so a build configured to trust PATH keeps working.
#include <signal.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "cabinet_standin.h"
#include "support/private_files.h"
#include "test_certificates.h"

namespace {

struct Arguments {
    uint16_t port = 8443;
    std::filesystem::path trustFile;
};

std::optional<Arguments> parseArguments(int argc, char** argv) {
    Arguments arguments;
    for (int index = 1; index + 1 < argc; index += 2) {
        const std::string_view name = argv[index];
        const std::string_view value = argv[index + 1];
        if (name == "--port") {
            unsigned port = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
            if (error != std::errc{} || end != value.data() + value.size() || port == 0 || port > 65535) {
                return std::nullopt;
            }
            arguments.port = static_cast<uint16_t>(port);
        } else if (name == "--trust-file") {
            arguments.trustFile = std::filesystem::absolute(value);
        } else {
            return std::nullopt;
        }
    }
    if (argc % 2 == 0 || arguments.trustFile.empty()) return std::nullopt;
    return arguments;
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The authority kept at `trustFile` (and its key beside it), made and written when either is missing.
varnholt::TestAuthority keptAuthority(const std::filesystem::path& trustFile) {
    std::filesystem::path keyFile = trustFile;
    keyFile += ".key";
    if (std::filesystem::exists(trustFile) && std::filesystem::exists(keyFile)) {
        return varnholt::TestAuthority{fileText(trustFile), fileText(keyFile)};
    }
    std::filesystem::create_directories(trustFile.parent_path());
    const varnholt::TestAuthority authority = varnholt::makeTestAuthority();
    varnholt::replaceWithPrivateFile(keyFile, authority.keyPEM, "cabinet stand-in authority key");
    varnholt::replaceWithPrivateFile(trustFile, authority.certificatePEM, "cabinet stand-in authority");
    return authority;
}

}  // namespace

int main(int argc, char** argv) {
    const auto arguments = parseArguments(argc, argv);
    if (!arguments) {
        std::fprintf(stderr, "usage: cabinet-standin [--port PORT] --trust-file PATH\n");
        return 2;
    }
    // The signals are waited for below, so every thread must leave them blocked.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    try {
        varnholt::CabinetStandIn::Options options;
        options.port = arguments->port;
        options.authority = keptAuthority(arguments->trustFile);
        options.trustFile = arguments->trustFile;
        const varnholt::CabinetStandIn standIn(options);
        std::printf("cabinet-standin: %s (authority: %s)\n", standIn.origin().c_str(), arguments->trustFile.c_str());
        for (const auto& account : varnholt::CabinetStandIn::accounts()) {
            std::printf("  account %-18s subject %s\n", account.name.c_str(), account.subject.c_str());
        }
        std::fflush(stdout);
        int received = 0;
        sigwait(&stop, &received);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cabinet-standin: %s\n", error.what());
        return 1;
    }
    return 0;
}
