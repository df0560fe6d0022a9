/*
 * Turns a response body that arrives in chunks into files on disk. The constructor picks the path
 * from the Content-Type: without a multipart boundary each chunk goes straight to append(); with
 * one, chunks collect in State::buffer and parse() repeats step() until it needs more data,
 * opening one numbered file per part. Both paths share append() and close(), which count the bytes
 * and check the content. finish() must follow the last chunk, since it tells a complete body from
 * one cut short. After a throw the writer must not be fed again.
 */
#include "net/dicom_response_writer.h"

#include <algorithm>
#include <fmt/format.h>

#include "dicom/dicom_document.h"
#include "dicom/dicom_error.h"
#include "dicom/dicom_import.h"
#include "dicom/dicom_tag_keys.h"
#include "zip/dicom_zip.h"
#include "net/multipart_content_type.h"
#include "net/multipart_part_headers.h"
#include "net/response_file.h"
#include "net/response_limits.h"
#include "net/response_writer_messages.h"
#include "support/private_files.h"

namespace varnholt {

namespace {

// Where the body stands. Single-file bodies stay in `file`; multipart bodies move
// preamble → (headers → body)… → closing → complete.
enum class Phase { file, preamble, headers, body, closing, complete };

constexpr std::string_view kCrlf = "\r\n";
constexpr std::string_view kHeaderEnd = "\r\n\r\n";

[[noreturn]] void refuseMultipart() { throw DICOMError(ResponseWriterMessage::kBrokenMultipart); }
[[noreturn]] void refuseBody() { throw DICOMError(ResponseWriterMessage::kNotAStudy); }

std::span<const uint8_t> bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

bool isPadding(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

// Bytes at the end of `text` that may still turn out to be the start of `pattern`.
size_t undecidedTail(std::string_view text, std::string_view pattern) {
    // One byte less than the pattern, because a whole match would already have been found. For CR
    // LF CR LF that is the last 3 bytes, or all of a shorter text.
    return std::min(text.size(), pattern.size() - 1);
}

}  // namespace

struct DICOMResponseWriter::State {
    std::filesystem::path output;
    Phase phase = Phase::file;
    std::string delimiter;       // CR LF "--" boundary
    std::string buffer;          // received, not yet consumed
    size_t preambleDropped = 0;  // buffer bytes dropped before the first boundary
    std::optional<ResponseFile> handle;
    std::optional<std::filesystem::path> file;
    int partNumber = 0;
    int64_t length = 0;
    std::optional<int64_t> expected;
    // Set only for a single-file body, so every multipart part has to pass the DICOM checks in
    // close().
    bool zipped = false;

    void open(const std::filesystem::path& path);
    void append(std::string_view data);
    void close();
    void openPart(std::string_view block);
    void parse();
    // One step of the parser on the unconsumed bytes; returns how many it consumed,
    // or nothing when it has to wait for more data.
    std::optional<size_t> step(std::string_view rest);
    std::optional<size_t> stepBoundarySearch(std::string_view rest);
    std::optional<size_t> stepHeaders(std::string_view rest);
    std::optional<size_t> stepClosing(std::string_view rest);
};

void DICOMResponseWriter::State::open(const std::filesystem::path& path) {
    handle.emplace(path);
    file = path;
    length = 0;
}

void DICOMResponseWriter::State::append(std::string_view data) {
    if (!handle) refuseMultipart();
    handle->write(bytes(data));
    const int64_t before = length;
    const int64_t after = before + static_cast<int64_t>(data.size());
    if (phase == Phase::file) {
        // Sniffed once when the file passes 4 bytes and once when it passes 132.
        if (before <= 3 && after >= 4) zipped = DICOMZIP::isZIP(*file);
        // The before/after pairs catch the call that crosses a threshold, however the chunks fall:
        // with 3 bytes written and a chunk of 200, before is 3 and after 203, so both tests run in
        // this call. ZIP comes first because an archive skips the DICOM test. A shorter body is
        // left to close().
        if (!zipped && before <= 131 && after >= 132 && !DICOMImport::looksLikeDICOM(*file)) refuseBody();
    }
    length = after;
    ResponseLimits::checkWrittenLength(length, expected, zipped);
}

void DICOMResponseWriter::State::close() {
    if (handle) {
        // Moved out first, so that handle is already empty if closing fails and a later append()
        // is refused.
        auto closing = std::move(*handle);
        handle.reset();
        closing.close();
    }
    if (!file) refuseMultipart();
    if (length == 0 || (expected && *expected != length)) refuseMultipart();
    if (zipped) return;
    if (!DICOMImport::looksLikeDICOM(*file)) refuseBody();
    bool isStudyObject = false;
    try {
        const DICOMDocument document = DICOMDocument::read(*file);
        const auto instance = document.tag(tag_key::kSOPInstanceUID);
        // Either sign is enough, so an object that is not an image passes if it names its
        // instance. A read error leaves the flag false and ends in the same refusal.
        isStudyObject = document.isImage() || (instance && !instance->empty());
    } catch (const DICOMError&) {
        // Unreadable: not a study object either.
    }
    if (!isStudyObject) refuseBody();
}

void DICOMResponseWriter::State::openPart(std::string_view block) {
    expected = parseMultipartPartHeaders(block).contentLength;
    // Tested before counting: with a limit of 3, the third part opens while partNumber is still 2,
    // and a fourth is refused.
    if (partNumber >= ResponseLimits::kMaximumParts) refuseMultipart();
    ++partNumber;
    open(output / fmt::format("{:08d}.dcm", partNumber));
}

// The phase decides whether the bytes before a delimiter are dropped or written. A match is a
// boundary only with "--" or CR LF right behind it, so the boundary ab does not end a part at
// --abc.
std::optional<size_t> DICOMResponseWriter::State::stepBoundarySearch(std::string_view rest) {
    const auto at = rest.find(delimiter);
    if (phase == Phase::preamble) {
        // Bytes before the first delimiter, or before the tail that may still begin it;
        // the two bytes the buffer started with are not the body's.
        const size_t end = at != std::string_view::npos ? at : rest.size() - undecidedTail(rest, delimiter);
        // A preamble without a delimiter stays in the buffer, so this limit also keeps the buffer
        // from growing without end.
        if (preambleDropped + end > ResponseLimits::kMaximumPreambleBytes + kCrlf.size()) refuseMultipart();
    }
    if (at == std::string_view::npos) {
        if (phase == Phase::preamble || rest.size() <= delimiter.size()) return std::nullopt;
        // Holds back a delimiter's length, as the last bytes may be its start. With the 6-byte
        // delimiter CR LF --ab and 10 bytes waiting, 4 are written and 6 kept; the next round then
        // waits for more.
        const size_t content = rest.size() - delimiter.size();
        append(rest.substr(0, content));
        return content;
    }
    const size_t after = at + delimiter.size();
    if (rest.size() - after < 2) return std::nullopt;
    const std::string_view next = rest.substr(after, 2);
    if (next == "--" || next == kCrlf) {
        if (phase == Phase::body) {
            // The CR LF before the boundary belongs to the delimiter, so it does not end up in the
            // part's file.
            append(rest.substr(0, at));
            close();
        }
        phase = next == "--" ? Phase::closing : Phase::headers;
        return after + 2;
    }
    // The boundary text without "--" or a line end after it is content.
    if (phase == Phase::body)
        append(rest.substr(0, after));
    else
        preambleDropped += after;
    return after;
}

std::optional<size_t> DICOMResponseWriter::State::stepHeaders(std::string_view rest) {
    const auto at = rest.find(kHeaderEnd);
    if (at == std::string_view::npos) {
        // The last 3 bytes may begin the blank line and are not counted, so a block of exactly the
        // permitted size is not refused because its end arrives split.
        if (rest.size() - undecidedTail(rest, kHeaderEnd) > ResponseLimits::kMaximumHeaderBytes) refuseMultipart();
        return std::nullopt;
    }
    if (at > ResponseLimits::kMaximumHeaderBytes) refuseMultipart();
    openPart(rest.substr(0, at));
    phase = Phase::body;
    return at + kHeaderEnd.size();
}

std::optional<size_t> DICOMResponseWriter::State::stepClosing(std::string_view rest) {
    const auto at = rest.find(kCrlf);
    const size_t lineBytes = at != std::string_view::npos ? at : rest.size() - undecidedTail(rest, kCrlf);
    if (lineBytes > ResponseLimits::kMaximumClosingLineBytes) refuseMultipart();
    if (at == std::string_view::npos) return std::nullopt;
    if (!isPadding(rest.substr(0, at))) refuseMultipart();
    phase = Phase::complete;
    return rest.size();  // the epilogue is never looked at
}

std::optional<size_t> DICOMResponseWriter::State::step(std::string_view rest) {
    switch (phase) {
        case Phase::preamble:
        case Phase::body:
            return stepBoundarySearch(rest);
        case Phase::headers:
            return stepHeaders(rest);
        case Phase::closing:
            return stepClosing(rest);
        case Phase::file:
        case Phase::complete:
            break;
    }
    return std::nullopt;
}

void DICOMResponseWriter::State::parse() {
    size_t consumed = 0;
    while (const auto used = step(std::string_view(buffer).substr(consumed))) consumed += *used;
    if (phase == Phase::complete)
        buffer.clear();
    else
        buffer.erase(0, consumed);
}

DICOMResponseWriter::DICOMResponseWriter(std::string_view contentType, std::filesystem::path output)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.output = std::move(output);
    const auto boundary = multipartBoundary(contentType);
    if (!boundary) {
        s.open(s.output);
        return;
    }
    s.phase = Phase::preamble;
    s.delimiter = "\r\n--" + *boundary;
    s.buffer = kCrlf;  // a boundary line at the very start is found like any later one
    createPrivateFolder(s.output, "cannot create folder");
}

DICOMResponseWriter::~DICOMResponseWriter() = default;

void DICOMResponseWriter::write(std::span<const uint8_t> data) {
    State& s = *state_;
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    switch (s.phase) {
        case Phase::complete:
            return;
        case Phase::file:
            s.append(text);
            return;
        default:
            s.buffer.append(text);
            s.parse();
    }
}

void DICOMResponseWriter::finish() {
    State& s = *state_;
    switch (s.phase) {
        case Phase::file:
            s.close();
            return;
        case Phase::complete:
            if (s.partNumber == 0) refuseMultipart();
            return;
        case Phase::closing:
            // A body may stop right after the closing delimiter, with no line end, so blanks alone
            // in the buffer count as complete. The part count matters because a closing delimiter
            // can follow the preamble directly.
            if (!isPadding(s.buffer) || s.partNumber == 0) refuseMultipart();
            return;
        case Phase::preamble:
        case Phase::headers:
        case Phase::body:
            refuseMultipart();
    }
}

}  // namespace varnholt
