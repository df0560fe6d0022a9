#pragma once
// What this process writes to its standard error while a capture lives: the descriptor is
// pointed at an anonymous file and restored at the end. For libraries that print to it
// directly (GDCM's JPEG decoders write libjpeg's messages there, past gdcm::Trace).
#include <string>

namespace varnholt {

class CapturedStandardError {
public:
    /// Starts capturing; throws std::runtime_error when standard error cannot be redirected.
    CapturedStandardError();
    /// Restores standard error if end() was not called.
    ~CapturedStandardError();
    CapturedStandardError(const CapturedStandardError&) = delete;
    CapturedStandardError& operator=(const CapturedStandardError&) = delete;

    /// Restores standard error and returns everything written to it since the start.
    std::string end();

private:
    int saved_ = -1;
    int capture_ = -1;
};

/// How many lines of text contain needle.
int linesContaining(const std::string& text, const std::string& needle);

/// text without the lines that contain needle.
std::string withoutLinesContaining(const std::string& text, const std::string& needle);

}  // namespace varnholt
