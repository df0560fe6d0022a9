#pragma once
// One source image converted into every transfer syntax the benchmarks compare, with
// the Debian tools (GDCM's gdcmconv, DCMTK's dcmconv/dcmcjpeg/dcmcjpls).
#include <filesystem>
#include <string>
#include <vector>

namespace varnholt {

struct SyntaxVariant {
    std::string name;                  // short label used in benchmark names
    std::vector<std::string> command;  // "{in}" and "{out}" stand for the two paths
};

/// Explicit VR little endian (the source itself) first, then the converted ones.
const std::vector<SyntaxVariant>& syntaxVariants();

/// Writes `output` from `source` with the variant's command (a copy for the source
/// syntax). Throws std::runtime_error when the tool fails.
void convertToSyntax(const SyntaxVariant& variant, const std::filesystem::path& source,
                     const std::filesystem::path& output);

}  // namespace varnholt
