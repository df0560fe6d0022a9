/*
 * Swaps descriptor 2 itself, so output that bypasses the C++ streams is caught as well, and offers
 * line filters for the text. The constructor keeps a duplicate of the old descriptor, and end()
 * puts it back before reading the memory file. The destructor falls back on end() while saved_ is
 * not yet -1.
 */
#include "support/captured_standard_error.h"

#include <cstdio>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

namespace varnholt {

CapturedStandardError::CapturedStandardError() {
    std::fflush(stderr);
    capture_ = memfd_create("captured-stderr", MFD_CLOEXEC);
    saved_ = dup(STDERR_FILENO);
    if (capture_ < 0 || saved_ < 0 || dup2(capture_, STDERR_FILENO) < 0) {
        if (capture_ >= 0) close(capture_);
        if (saved_ >= 0) close(saved_);
        throw std::runtime_error("standard error cannot be captured");
    }
}

CapturedStandardError::~CapturedStandardError() {
    if (saved_ >= 0) end();
}

std::string CapturedStandardError::end() {
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
    std::string text;
    char buffer[4096];
    ssize_t read = 0;
    // Writers left the shared file offset at the end of the text, so pread names its own position
    // from 0.
    for (off_t at = 0; (read = pread(capture_, buffer, sizeof buffer, at)) > 0; at += read) text.append(buffer, read);
    close(capture_);
    capture_ = -1;
    return text;
}

namespace {

template <class Line>
void forEachLine(const std::string& text, Line line) {
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        // Each piece keeps its newline, so joined pieces restore the text: "a\nb" gives "a\n" and
        // "b".
        const size_t next = end == std::string::npos ? text.size() : end + 1;
        line(std::string_view(text).substr(start, next - start));
        start = next;
    }
}

}  // namespace

int linesContaining(const std::string& text, const std::string& needle) {
    int count = 0;
    forEachLine(text, [&](std::string_view line) { count += line.find(needle) != std::string_view::npos; });
    return count;
}

std::string withoutLinesContaining(const std::string& text, const std::string& needle) {
    std::string kept;
    forEachLine(text, [&](std::string_view line) {
        if (line.find(needle) == std::string_view::npos) kept += line;
    });
    return kept;
}

}  // namespace varnholt
