#include "support/reference_tools.h"

#include <algorithm>

#include <fmt/core.h>

namespace {

std::vector<Comparison>& comparisons() {
    static std::vector<Comparison> all;
    return all;
}

}  // namespace

std::vector<std::string> gdcmscannerCommand(const std::filesystem::path& folder) {
    std::vector<std::string> command{"gdcmscanner", "-d", folder.string()};
    for (const char* tag : {"0008,0008", "0018,0086", "0020,000d", "0020,000e", "0020,0011",
                            "0020,0100", "0028,0008", "0028,0010", "0028,0011", "7fe0,0000"}) {
        command.push_back("-t");
        command.push_back(tag);
    }
    return command;
}

std::vector<std::string> gdcmconvRawCommand(const std::filesystem::path& input,
                                            const std::filesystem::path& output) {
    return {"gdcmconv", "--raw", input.string(), output.string()};
}

void recordComparison(const Comparison& comparison) {
    auto& all = comparisons();
    auto found = std::find_if(all.begin(), all.end(),
                              [&](const Comparison& c) { return c.label == comparison.label; });
    if (found != all.end()) *found = comparison;
    else all.push_back(comparison);
}

const std::vector<Comparison>& recordedComparisons() { return comparisons(); }

void printComparisons() {
    if (comparisons().empty()) return;
    fmt::print("\nIn-process comparison (tool start-up left out; whole tool process in brackets):\n");
    for (const auto& c : comparisons()) {
        if (c.toolSeconds <= 0) {
            fmt::print("{:<28} worker {:>9.3f} ms  {} in-process time lost in start-up noise"
                       "  [process {:.3f} ms, ratio {:.2f}]\n",
                       c.label, c.oursSeconds * 1e3, c.tool, c.toolProcessSeconds * 1e3,
                       c.oursSeconds / c.toolProcessSeconds);
            continue;
        }
        fmt::print("{:<28} worker {:>9.3f} ms  {} {:>9.3f} ms  ratio worker/{} = {:.2f}"
                   "  [process {:.3f} ms, ratio {:.2f}]\n",
                   c.label, c.oursSeconds * 1e3, c.tool, c.toolSeconds * 1e3, c.tool,
                   c.oursSeconds / c.toolSeconds, c.toolProcessSeconds * 1e3,
                   c.oursSeconds / c.toolProcessSeconds);
    }
}
