#pragma once
// The reference tools the benchmarks compare against, and the summary of the
// comparisons printed after a run ("ratio worker/gdcmscanner = X").
#include <filesystem>
#include <string>
#include <vector>

namespace varnholt {

struct DICOMDocument;

/// The public attributes a metadata read returned, as gdcmscanner tags ("0020,000d"), with
/// (7FE0,0000) added, so that gdcmscanner converts the same attributes to text and
/// parses the same part of each file (everything before the Pixel Data).
std::vector<std::string> scannerTags(const DICOMDocument& document);

/// gdcmscanner over one folder (with recursive, its subfolders too), asked for the
/// given tags.
std::vector<std::string> gdcmscannerCommand(const std::filesystem::path& folder, const std::vector<std::string>& tags,
                                            bool recursive = false);

/// gdcmconv --raw: a full decode of one file, written uncompressed to output.
std::vector<std::string> gdcmconvRawCommand(const std::filesystem::path& input, const std::filesystem::path& output);

/// unzip -q: every entry of archive into destination (which unzip creates).
std::vector<std::string> unzipCommand(const std::filesystem::path& archive, const std::filesystem::path& destination);

/// Process start-up of the tool is left out of `toolSeconds` (see the benchmarks);
/// `toolProcessSeconds` is the whole process for the same work (0 when the tool was
/// timed inside its own process and there is none to report).
struct Comparison {
    std::string label;       // "header explicit-le"
    std::string tool;        // "gdcmscanner"
    double oursSeconds = 0;  // our time for the unit of work (per file, per scan)
    double toolSeconds = 0;  // the tool's in-process time for the same unit
    double toolProcessSeconds = 0;
    std::string ours = "worker";  // what did our side of the work, in the summary
    double goal = 0;              // the largest ratio that meets the goal; 0: none
};

/// Keeps the latest comparison of each label (the final benchmark run wins).
void recordComparison(const Comparison& comparison);
/// Every comparison recorded so far, in the order they were first recorded.
const std::vector<Comparison>& recordedComparisons();
/// One line per comparison, in the order they were first recorded.
void printComparisons();

}  // namespace varnholt
