#pragma once
// The string literals of a C++ source file, for tests that check what the program's own
// sources name (symbol names, for one). Comments, character literals, digit separators
// and raw strings are told apart from ordinary string literals.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace varnholt::test {

struct SourceLiteral {
    std::string text;     ///< between the quotes, escapes as written
    std::size_t opening;  ///< offset of the opening quote in the file
};

struct SourceText {
    /// The file with comments and the insides of all literals blanked out (same length, so
    /// offsets agree): what is left is code, and brackets in it can be matched.
    std::string code;
    std::vector<SourceLiteral> literals;  ///< the ordinary (not raw) string literals, in order
};

SourceText lexSource(const std::string& source);
SourceText readSource(const std::filesystem::path& file);

/// The offset just past the bracket that closes the one at `opening` in `code`, or
/// code.size() when it is never closed.
std::size_t matchingBracket(const std::string& code, std::size_t opening);

}  // namespace varnholt::test
