#include "support/source_literals.h"

#include <fstream>
#include <iterator>

namespace varnholt::test {

namespace {

bool identifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

/// The identifier or number that ends right before `end` (a digit separator counts as
/// part of a number).
std::string tokenBefore(const std::string& text, std::size_t end) {
    std::size_t start = end;
    while (start > 0 && (identifierChar(text[start - 1]) || text[start - 1] == '\'')) --start;
    return text.substr(start, end - start);
}

void blank(std::string& code, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to && i < code.size(); ++i)
        if (code[i] != '\n') code[i] = ' ';
}

/// The offset of the quote that closes the literal opened at `opening`, backslash escapes
/// skipped; text.size() when it is not closed.
std::size_t closingQuote(const std::string& text, std::size_t opening) {
    const char quote = text[opening];
    for (std::size_t i = opening + 1; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == quote || text[i] == '\n')
            return i;
    }
    return text.size();
}

}  // namespace

SourceText lexSource(const std::string& source) {
    SourceText result{source, {}};
    std::string& code = result.code;
    std::size_t i = 0;
    while (i < source.size()) {
        const char c = source[i];
        if (source.compare(i, 2, "//") == 0) {
            const std::size_t end = source.find('\n', i);
            blank(code, i, end);
            i = end == std::string::npos ? source.size() : end;
        } else if (source.compare(i, 2, "/*") == 0) {
            const std::size_t end = source.find("*/", i + 2);
            const std::size_t after = end == std::string::npos ? source.size() : end + 2;
            blank(code, i, after);
            i = after;
        } else if (c == '"') {
            const std::string prefix = tokenBefore(source, i);
            if (prefix == "R" || prefix == "u8R" || prefix == "uR" || prefix == "UR" || prefix == "LR") {
                const std::size_t open = source.find('(', i);
                const std::string delimiter = source.substr(i + 1, open - i - 1);
                const std::size_t end = source.find(")" + delimiter + "\"", open);
                const std::size_t close = end == std::string::npos ? source.size() : end + delimiter.size() + 1;
                blank(code, i + 1, close);
                i = close + 1;
            } else {
                const std::size_t close = closingQuote(source, i);
                result.literals.push_back({source.substr(i + 1, close - i - 1), i});
                blank(code, i + 1, close);
                i = close + 1;
            }
        } else if (c == '\'') {
            const std::string before = tokenBefore(source, i);
            if (!before.empty() && before[0] >= '0' && before[0] <= '9') {
                ++i;  // a digit separator: 75'497'472
            } else {
                const std::size_t close = closingQuote(source, i);
                blank(code, i + 1, close);
                i = close + 1;
            }
        } else {
            ++i;
        }
    }
    return result;
}

SourceText readSource(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return lexSource(std::string(std::istreambuf_iterator<char>(stream), {}));
}

std::size_t matchingBracket(const std::string& code, std::size_t opening) {
    const char open = code[opening];
    const char close = open == '(' ? ')' : open == '[' ? ']' : '}';
    int depth = 0;
    for (std::size_t i = opening; i < code.size(); ++i) {
        if (code[i] == open) ++depth;
        if (code[i] == close && --depth == 0) return i + 1;
    }
    return code.size();
}

}  // namespace varnholt::test
