#include "support/syntax_variants.h"

#include <stdexcept>

#include "support/tool_timer.h"

namespace varnholt {

const std::vector<SyntaxVariant>& syntaxVariants() {
    static const std::vector<SyntaxVariant> variants{
        {"explicit-le", {}},
        {"implicit-le", {"gdcmconv", "--implicit", "{in}", "{out}"}},
        {"explicit-be", {"dcmconv", "+tb", "{in}", "{out}"}},
        {"deflated", {"gdcmconv", "--deflated", "{in}", "{out}"}},
        {"rle", {"gdcmconv", "--rle", "{in}", "{out}"}},
        {"jpeg-lossless", {"gdcmconv", "--jpeg", "{in}", "{out}"}},
        {"jpeg-extended", {"dcmcjpeg", "+ee", "{in}", "{out}"}},
        {"jpeg-ls", {"gdcmconv", "--jpegls", "{in}", "{out}"}},
        {"jpeg-ls-near", {"dcmcjpls", "--encode-nearlossless", "{in}", "{out}"}},
        {"j2k-lossless", {"gdcmconv", "--j2k", "{in}", "{out}"}},
        {"j2k-lossy", {"gdcmconv", "--j2k", "--lossy", "-r", "10", "{in}", "{out}"}},
    };
    return variants;
}

void convertToSyntax(const SyntaxVariant& variant, const std::filesystem::path& source,
                     const std::filesystem::path& output) {
    if (variant.command.empty()) {
        std::filesystem::copy_file(source, output, std::filesystem::copy_options::overwrite_existing);
        return;
    }
    std::vector<std::string> command;
    for (const auto& argument : variant.command)
        command.push_back(argument == "{in}" ? source.string() : argument == "{out}" ? output.string() : argument);
    if (runTool(command) != 0 || !std::filesystem::exists(output))
        throw std::runtime_error("conversion to " + variant.name + " failed: " + variant.command.front());
}

}  // namespace varnholt
