/*
 * Copies the environment into owned strings and folds every GLIBC_TUNABLES entry into a single
 * one, added at the end.
 */
#include "client/worker_environment.h"

#include <string_view>

namespace dicom_codec::client {

namespace {

constexpr std::string_view kTunables = "GLIBC_TUNABLES=";
constexpr std::string_view kWorkerTunables = "glibc.malloc.tcache_count=1000";

}  // namespace

std::vector<std::string> workerEnvironment(char* const* environment) {
    std::vector<std::string> variables;
    std::string tunables = std::string(kTunables) + std::string(kWorkerTunables);
    for (char* const* variable = environment; variable != nullptr && *variable != nullptr; ++variable) {
        const std::string_view text(*variable);
        if (!text.starts_with(kTunables)) {
            variables.emplace_back(text);
            continue;
        }
        // A held value "a=1" gives "GLIBC_TUNABLES=glibc.malloc.tcache_count=1000:a=1"; an empty
        // one is skipped, so no colon is left dangling.
        if (text.size() > kTunables.size()) tunables += ":" + std::string(text.substr(kTunables.size()));
    }
    variables.push_back(std::move(tunables));
    return variables;
}

}  // namespace dicom_codec::client
