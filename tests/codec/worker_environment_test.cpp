// A worker starts with the program's environment and its own malloc setting, ahead of any
// glibc setting the program was given, which must still reach the worker and win there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/worker_environment.h"

namespace varnholt {

namespace {

using dicom_codec::client::workerEnvironment;

TEST(WorkerEnvironment, KeepsEveryVariableAndPutsTheUsersTunablesAfterTheWorkers) {
    const std::string ours = "GLIBC_TUNABLES=glibc.malloc.tcache_count=1000";
    const struct {
        const char* what;
        std::vector<std::string> given;
        std::vector<std::string> expected;
    } cases[] = {
        {"no tunables", {"PATH=/usr/bin", "HOME=/root"}, {"PATH=/usr/bin", "HOME=/root", ours}},
        {"nothing at all", {}, {ours}},
        {"the user's tunables",
         {"A=1", "GLIBC_TUNABLES=glibc.malloc.tcache_count=5:glibc.malloc.trim_threshold=9", "B=2"},
         {"A=1", "B=2", ours + ":glibc.malloc.tcache_count=5:glibc.malloc.trim_threshold=9"}},
        {"empty tunables", {"GLIBC_TUNABLES=", "C=3"}, {"C=3", ours}},
        {"a name that only starts alike", {"GLIBC_TUNABLESX=1"}, {"GLIBC_TUNABLESX=1", ours}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> given = c.given;
        std::vector<char*> environment;
        for (std::string& variable : given) environment.push_back(variable.data());
        environment.push_back(nullptr);
        EXPECT_EQ(workerEnvironment(environment.data()), c.expected);
    }
    EXPECT_EQ(workerEnvironment(nullptr), std::vector<std::string>{ours});
}

}  // namespace

}  // namespace varnholt
