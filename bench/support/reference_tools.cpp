#include "support/reference_tools.h"

#include <algorithm>

#include <fmt/core.h>

#include "dicom/dicom_document.h"

namespace varnholt {

namespace {

std::vector<Comparison>& comparisons() {
    static std::vector<Comparison> all;
    return all;
}

}  // namespace

std::vector<std::string> scannerTags(const DICOMDocument& document) {
    std::vector<std::string> tags;
    for (const auto& [key, value] : document.tags) {
        // The transfer syntax comes from the file meta information, which gdcmscanner
        // reads anyway; it refuses private tags (odd groups).
        const bool isPrivate = key.size() == 8 && std::string_view("13579bdf").find(key[3]) != std::string_view::npos;
        if (key.size() == 8 && !key.starts_with("0002") && !isPrivate)
            tags.push_back(fmt::format("{},{}", key.substr(0, 4), key.substr(4)));
    }
    tags.push_back("7fe0,0000");
    return tags;
}

std::vector<std::string> gdcmscannerCommand(const std::filesystem::path& folder, const std::vector<std::string>& tags,
                                            bool recursive) {
    std::vector<std::string> command{"gdcmscanner", "-d", folder.string()};
    if (recursive) command.push_back("-r");
    for (const auto& tag : tags) {
        command.push_back("-t");
        command.push_back(tag);
    }
    return command;
}

std::vector<std::string> gdcmconvRawCommand(const std::filesystem::path& input, const std::filesystem::path& output) {
    return {"gdcmconv", "--raw", input.string(), output.string()};
}

std::vector<std::string> unzipCommand(const std::filesystem::path& archive, const std::filesystem::path& destination) {
    return {"unzip", "-q", archive.string(), "-d", destination.string()};
}

void recordComparison(const Comparison& comparison) {
    auto& all = comparisons();
    auto found = std::find_if(all.begin(), all.end(), [&](const Comparison& c) { return c.label == comparison.label; });
    if (found != all.end())
        *found = comparison;
    else
        all.push_back(comparison);
}

const std::vector<Comparison>& recordedComparisons() { return comparisons(); }

void printComparisons() {
    if (comparisons().empty()) return;
    fmt::print("\nIn-process comparison (tool start-up left out; whole tool process in brackets):\n");
    for (const auto& c : comparisons()) {
        if (c.toolSeconds <= 0) {
            fmt::print(
                "{:<28} {} {:>9.3f} ms  {} in-process time lost in start-up noise"
                "  [process {:.3f} ms, ratio {:.2f}]\n",
                c.label, c.ours, c.oursSeconds * 1e3, c.tool, c.toolProcessSeconds * 1e3,
                c.oursSeconds / c.toolProcessSeconds);
            continue;
        }
        if (c.toolProcessSeconds <= 0) {  // timed inside the tool's own process
            fmt::print("{:<28} {} {:>9.3f} ms  {} {:>9.3f} ms  ratio {}/{} = {:.2f}\n", c.label, c.ours,
                       c.oursSeconds * 1e3, c.tool, c.toolSeconds * 1e3, c.ours, c.tool, c.oursSeconds / c.toolSeconds);
            continue;
        }
        fmt::print(
            "{:<28} {} {:>9.3f} ms  {} {:>9.3f} ms  ratio {}/{} = {:.2f}"
            "  [process {:.3f} ms, ratio {:.2f}]\n",
            c.label, c.ours, c.oursSeconds * 1e3, c.tool, c.toolSeconds * 1e3, c.ours, c.tool,
            c.oursSeconds / c.toolSeconds, c.toolProcessSeconds * 1e3, c.oursSeconds / c.toolProcessSeconds);
    }
}

}  // namespace varnholt
