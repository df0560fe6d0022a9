/*
 * Drives a writer that takes a response body in chunks and stores it as one file or as a folder of
 * numbered part files, and checks both the error text and the bytes left on disk. Most tests build
 * a body with the helpers at the top and pass it to run(), which constructs the writer, writes the
 * chunks, calls finish() and reads the output back into an Outcome. The content type is judged in
 * the constructor, before the output is created, and the body during write() or at finish().
 * Refusals are DICOMErrors compared by their full text, while trouble with the output path shows
 * up as fs::filesystem_error. Output left behind by a refused body is part of what is compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "dicom/dicom_error.h"
#include "net/dicom_response_writer.h"
#include "net/multipart_content_type.h"
#include "net/response_limits.h"
#include "support/dicom_writer.h"
#include "support/test_folder.h"
#include "support/test_paths.h"
#include "support/file_bytes.h"

namespace varnholt {

namespace fs = std::filesystem;

namespace {

// Expected when the response is some other kind of data, such as a web page, JSON or a DICOMDIR.
// The tests compare the whole text, so a change of wording in the writer must be repeated here.
const std::string M1 = "Вместо исследования получены другие данные. Проверьте прямую ссылку на DICOM, ZIP или WADO-RS.";
// Expected when the multipart framing, the part headers or a declared length are wrong, and for an
// empty body.
const std::string M2 = "Неполный или некорректный ответ DICOMweb. Нужна выдача WADO-RS с DICOM-объектами.";
// Expected when a DICOM file passes 1,024,000,000 bytes; ZIP archives are exempt.
const std::string M3 = "Один файл DICOM превышает лимит 1 024 МБ.";
const std::string OK = "";

// Besides letters and digits, this holds every punctuation mark that MIME allows in a boundary
// apart from the space, so a parser that treats one of them as special fails in all multipart
// tests. It is 16 bytes long, which the held-back count in ParsesMultipartStructure depends on.
const std::string kBoundary = "Xy-12'()+_,./:=?";
// The boundary is quoted because MIME reserves characters such as "(", "/" and "=" in bare
// parameter values.
const std::string kMultipart = "multipart/related; type=\"application/dicom\"; boundary=\"" + kBoundary + "\"";
// Includes its own line end, so further header lines can be appended directly. Tests that count
// header bytes use its size.
const std::string kPartHeaders = "Content-Type: application/dicom\r\n";

// The message of the DICOMError thrown by call, or "" when it returns.
std::string failure(const std::function<void()>& call) {
    try {
        // Only DICOMError is turned into a string. A filesystem_error passes through and fails the
        // test, so a wrong output path can't be mistaken for a refused body.
        call();
    } catch (const DICOMError& error) {
        return error.what();
    }
    return OK;
}

// Returns a view without copying, so the text must outlive the call that uses it. A temporary
// string is fine as an argument of write(), since it lives until the end of that full expression.
std::span<const uint8_t> bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

unsigned permissions(const fs::path& path) {
    struct stat info {};
    // lstat describes a link itself and not its target, so a link in place of the file would not
    // pass with the target's mode.
    EXPECT_EQ(::lstat(path.c_str(), &info), 0);
    // The mask drops the file type and keeps the permission bits together with setuid, setgid and
    // sticky, so 0600 means that none of those is set either.
    return info.st_mode & 07777;
}

// Smallest object the writer accepts: a Part 10 file with only a SOP Instance UID.
std::string instanceBytes(int number) {
    DicomTestDataSet d;
    // The number ends the UID, so instances 1 and 2 differ in their bytes and a test notices parts
    // that are swapped or mixed.
    d.set(0x0008, 0x0018, "UI", "1.2.826.0.1.3680043.10.9." + std::to_string(number));
    return dicomFileBytes(d);
}

// The other kind of object the writer accepts, next to the bare instance above.
std::string imageBytes() { return dicomFileBytes(greyImage16(2, 2, {1, 2, 3, 4})); }

struct Part {
    std::string headers = kPartHeaders;  // each line ends with CR LF
    std::string content;
};

// A multipart/related body: each part is introduced by a boundary line, and the closing
// boundary line ends it. Without preamble the body starts with "--" and the boundary.
std::string multipartBody(const std::vector<Part>& parts, const std::string& preamble = "",
                          const std::string& closing = "--\r\n", const std::string& boundary = kBoundary) {
    // The preamble gets its own CR LF because a boundary line has to start at the beginning of a
    // line.
    std::string body = preamble.empty() ? "" : preamble + "\r\n";
    for (size_t i = 0; i < parts.size(); ++i) {
        // This CR LF belongs to the delimiter and not to the content before it; the first part has
        // no content before it and needs none.
        if (i > 0) body += "\r\n";
        // The extra CR LF after the headers is the blank line that ends them. One part gives
        // "--B", CR LF, headers, CR LF, content, CR LF, "--B--", CR LF, where B is the boundary.
        body += "--" + boundary + "\r\n" + parts[i].headers + "\r\n" + parts[i].content;
    }
    // The closing text follows the boundary directly, so a caller can pass "--x" to spoil the
    // closing line or an empty string to stop right after the boundary.
    return body + "\r\n--" + boundary + closing;
}

std::vector<Part> instanceParts(int count) {
    std::vector<Part> parts;
    // Counts from 1, so the number in the UID matches the number in the part's file name.
    for (int i = 1; i <= count; ++i) parts.push_back({kPartHeaders, instanceBytes(i)});
    return parts;
}

// What one run left behind. For a single-file body only the bytes are filled in and the names stay
// empty.
struct Outcome {
    std::string error;               // "" when finish() returned
    std::vector<std::string> names;  // files in the output folder, sorted
    std::vector<std::string> files;  // their bytes, in the same order
};

class ResponseWriterTest : public ::testing::Test {
protected:
    TestFolder folder_{"response-writer"};

    // Returns a new path without creating anything, since the writer has to create its output
    // itself. Every test gets a new fixture, so the first path in a test is "out1".
    fs::path freshOutput() { return folder_ / ("out" + std::to_string(++outputs_)); }

    // Writes the chunks and finishes; the parts written so far are read back either way.
    Outcome run(const std::string& contentType, const std::vector<std::string>& chunks) {
        const fs::path output = freshOutput();
        Outcome outcome;
        outcome.error = failure([&] {
            // The writer lives inside the lambda, so it is destroyed before the output is read
            // back, whether the call returned or threw.
            DICOMResponseWriter writer(contentType, output);
            for (const auto& chunk : chunks) writer.write(bytes(chunk));
            writer.finish();
        });
        if (fs::is_directory(output)) {
            for (const auto& entry : fs::directory_iterator(output)) outcome.names.push_back(entry.path().filename());
            // A directory iterator gives no fixed order. Names are zero-padded to eight digits, so
            // sorting them as text restores the order of the parts.
            std::sort(outcome.names.begin(), outcome.names.end());
            // Reads in the sorted order, which keeps names and files matched by index.
            for (const auto& name : outcome.names) outcome.files.push_back(readBytes(output / name));
        } else if (fs::exists(output)) {
            // Reached for a single-file body. When the constructor refused the content type
            // neither branch runs and the outcome holds only the error.
            outcome.files.push_back(readBytes(output));
        }
        return outcome;
    }

    Outcome runMultipart(const std::string& body) { return run(kMultipart, {body}); }
    int outputs_ = 0;
};

// ---------------------------------------------------------------------------------------
// Content type and boundary

struct ContentTypeCase {
    std::string contentType;
    std::string error;                    // "" accepted
    std::optional<std::string> boundary;  // accepted: multipart with this boundary, or one file
};

TEST(ResponseContentType, DecidesModeAndBoundary) {
    // Seventy characters is the longest boundary MIME allows; the table accepts exactly this one
    // and refuses it with one more "b".
    const std::string seventy(70, 'b');
    // Parameters are checked strictly only for multipart/related: a trailing semicolon is refused
    // there but accepted after application/dicom. A repeated parameter is refused even when both
    // values agree, and a space may stand inside a quoted boundary but not at its end.
    const std::vector<ContentTypeCase> cases = {
        // One file: the bytes decide later.
        {"application/dicom", OK, std::nullopt},
        {"application/zip", OK, std::nullopt},
        {"application/octet-stream", OK, std::nullopt},
        {"text/plain; charset=utf-8", OK, std::nullopt},
        {"", OK, std::nullopt},
        {"application/dicom; boundary=x;", OK, std::nullopt},  // parameters of a single file are not read
        // Plainly not a study.
        {"text/html", M1, std::nullopt},
        {"Text/HTML; charset=UTF-8", M1, std::nullopt},
        {"application/json", M1, std::nullopt},
        {"application/dicom+json", M1, std::nullopt},
        {"application/xml", M1, std::nullopt},
        {"text/xml", M1, std::nullopt},
        {"application/dicom+xml; charset=utf-8", M1, std::nullopt},
        {"multipart/mixed; boundary=x", M1, std::nullopt},
        {"multipart/form-data; boundary=x", M1, std::nullopt},
        {"multipart/relatedx; boundary=x", M1, std::nullopt},
        // multipart/related: names and media type in any case, the boundary keeps its case.
        {"Multipart/Related; Boundary=AbC", OK, "AbC"},
        {"  multipart/related ;boundary=AbC", OK, "AbC"},
        {"multipart/related; type=\"Application/DICOM\"; boundary=\"a b\"", OK, "a b"},
        {"multipart/related; boundary=abc ; type=application/dicom", OK, "abc"},
        {"multipart/related; boundary=abc; start=\"<1@x>\"; start-info=x", OK, "abc"},
        {"multipart/related; boundary=" + seventy, OK, seventy},
        {"multipart/related; boundary=" + kBoundary, OK, kBoundary},
        {"multipart/related; boundary=\"" + kBoundary + "\"", OK, kBoundary},
        // Broken or unsupported multipart/related.
        {"multipart/related", M2, std::nullopt},
        {"multipart/related; type=application/dicom", M2, std::nullopt},
        {"multipart/related; boundary=" + seventy + "b", M2, std::nullopt},
        {"multipart/related; boundary=\"abc \"", M2, std::nullopt},
        {"multipart/related; boundary=\"a;b\"", M2, std::nullopt},
        {"multipart/related; boundary=a@b", M2, std::nullopt},
        {"multipart/related; boundary=a\"b", M2, std::nullopt},
        {"multipart/related; boundary=\"\"", M2, std::nullopt},
        {"multipart/related; boundary=\"", M2, std::nullopt},
        {"multipart/related; boundary=", M2, std::nullopt},
        {"multipart/related; boundary", M2, std::nullopt},
        {"multipart/related; =x; boundary=a", M2, std::nullopt},
        {"multipart/related; boundary=a;", M2, std::nullopt},
        {"multipart/related;; boundary=a", M2, std::nullopt},
        {"multipart/related; boundary=a; boundary=a", M2, std::nullopt},
        {"multipart/related; boundary=a; BOUNDARY=b", M2, std::nullopt},
        {"multipart/related; start=a; start=b; boundary=a", M2, std::nullopt},
        {"multipart/related; type=application/dicom+json; boundary=a", M2, std::nullopt},
        {"multipart/related; type=application/octet-stream; boundary=a", M2, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contentType);
        std::optional<std::string> boundary;
        EXPECT_EQ(failure([&] { boundary = multipartBoundary(c.contentType); }), c.error);
        // A refused type leaves the variable unset, so the boundary is compared only for accepted
        // rows.
        if (c.error.empty()) {
            EXPECT_EQ(boundary, c.boundary);
        }
    }
}

TEST_F(ResponseWriterTest, CreatesPrivateFileOrFolderOnlyWhenAccepted) {
    const fs::path single = freshOutput(), multipart = freshOutput(), refused = freshOutput();
    DICOMResponseWriter singleWriter("application/dicom", single);
    EXPECT_TRUE(fs::is_regular_file(single));
    // Checked before the first write, so the file must be private from its creation and not be
    // tightened later.
    EXPECT_EQ(permissions(single), 0600u);
    DICOMResponseWriter multipartWriter(kMultipart, multipart);
    EXPECT_TRUE(fs::is_directory(multipart));
    EXPECT_EQ(permissions(multipart), 0700u);
    EXPECT_EQ(failure([&] { DICOMResponseWriter("application/json", refused); }), M1);
    EXPECT_EQ(failure([&] { DICOMResponseWriter("multipart/related; boundary=a;", refused); }), M2);
    // symlink_status doesn't follow links, so even a dangling link at this path would count as
    // something left behind.
    EXPECT_FALSE(fs::exists(fs::symlink_status(refused)));
}

TEST_F(ResponseWriterTest, NeverWritesThroughExistingNamesOrLinks) {
    const fs::path existing = freshOutput(), link = freshOutput(), target = folder_ / "target";
    { std::ofstream(existing) << "keep"; }
    // The target doesn't exist, so the link dangles. Opening it in the ordinary way would create
    // the target, which the last check on it would notice.
    fs::create_symlink(target, link);
    EXPECT_THROW(DICOMResponseWriter("application/dicom", existing), fs::filesystem_error);
    EXPECT_THROW(DICOMResponseWriter("application/dicom", link), fs::filesystem_error);
    EXPECT_THROW(DICOMResponseWriter(kMultipart, existing), fs::filesystem_error);
    // Only the last path component may be created; a missing parent is an error.
    EXPECT_THROW(DICOMResponseWriter(kMultipart, folder_ / "missing" / "out"), fs::filesystem_error);
    EXPECT_EQ(readBytes(existing), "keep");
    EXPECT_FALSE(fs::exists(target));

    // A part whose file name is already taken is not written over.
    const fs::path output = freshOutput();
    // The folder must be created by the writer first, because an existing one is refused. The file
    // that blocks part 1 can therefore only be placed between construction and the first write.
    DICOMResponseWriter writer(kMultipart, output);
    { std::ofstream(output / "00000001.dcm") << "keep"; }
    EXPECT_THROW(writer.write(bytes(multipartBody(instanceParts(1)))), fs::filesystem_error);
    EXPECT_EQ(readBytes(output / "00000001.dcm"), "keep");
}

// ---------------------------------------------------------------------------------------
// Single-file bodies

struct SingleCase {
    const char* name;
    std::string body;
    std::string writeError;   // from write(), in 7-byte chunks
    std::string finishError;  // from finish()
};

TEST_F(ResponseWriterTest, SingleFileSniffsAndChecksTheBody) {
    DicomTestDataSet noInstance;
    // Carries neither pixels nor a SOP Instance UID, so it is well-formed DICOM that still doesn't
    // count as a study object.
    noInstance.set(0x0008, 0x0060, "CS", "OT");
    const std::string zip = std::string("PK\x03\x04", 4) + std::string(300, 'z');
    // The start of the body decides what it is, and that needs 132 bytes: 128 of preamble and the
    // four of "DICM". The web page has 213 bytes and fails during a write, while "Not found" has 9
    // and can only be judged by finish(). An empty body counts as incomplete (M2) and not as
    // foreign data (M1).
    const std::vector<SingleCase> cases = {
        {"image", imageBytes(), OK, OK},
        {"non-image with SOP Instance UID", instanceBytes(1), OK, OK},
        {"ZIP archive, contents not looked at", zip, OK, OK},
        {"short ZIP archive", std::string("PK\x03\x04", 4), OK, OK},
        {"web page refused once 132 bytes are on disk", "<html>" + std::string(200, ' ') + "</html>", M1, OK},
        {"short text refused at the end", "Not found", OK, M1},
        {"three bytes of a ZIP signature", "PK\x03", OK, M1},
        {"DICOM object that is neither image nor instance", dicomFileBytes(noInstance), OK, M1},
        {"DICOMDIR", readBytes(pydicomTestFile("dicomdirtests/DICOMDIR")), OK, M1},
        {"DICOM preamble and prefix only", std::string(128, '\0') + "DICM", OK, M1},
        {"empty body", "", OK, M2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path output = freshOutput();
        DICOMResponseWriter writer("application/octet-stream", output);
        std::string writeError;
        // Steps of 7 bytes split the "DICM" prefix, which sits at offsets 128 to 131: the 19th
        // chunk starts at 126. Recognition must therefore work on collected bytes and not on a
        // single chunk.
        for (size_t at = 0; at < c.body.size() && writeError.empty(); at += 7)
            writeError = failure([&] { writer.write(bytes(c.body.substr(at, 7))); });
        EXPECT_EQ(writeError, c.writeError);
        // After a failed write the writer is not used again, so finish() and the file content are
        // checked only for bodies that were taken in full.
        if (!writeError.empty()) continue;
        EXPECT_EQ(failure([&] { writer.finish(); }), c.finishError);
        // Holds for rows that finish() refuses too, as the bytes stay on disk unchanged.
        EXPECT_EQ(readBytes(output), c.body);
    }
}

// ---------------------------------------------------------------------------------------
// Multipart structure

TEST_F(ResponseWriterTest, WritesPartsNumberedInOrder) {
    const std::string image = imageBytes();
    // An image between two bare instances shows that both kinds are stored and numbered alike.
    const std::vector<Part> parts = {
        {kPartHeaders, instanceBytes(1)}, {kPartHeaders, image}, {kPartHeaders, instanceBytes(3)}};
    const Outcome outcome = runMultipart(multipartBody(parts, "This is a preamble."));
    ASSERT_EQ(outcome.error, OK);
    EXPECT_EQ(outcome.names, (std::vector<std::string>{"00000001.dcm", "00000002.dcm", "00000003.dcm"}));
    EXPECT_EQ(outcome.files, (std::vector<std::string>{instanceBytes(1), image, instanceBytes(3)}));
    // The folder is "out1" because runMultipart made the first freshOutput() call of this test; an
    // earlier call would change the name.
    EXPECT_EQ(permissions(folder_ / "out1" / "00000002.dcm"), 0600u);
}

struct BodyCase {
    const char* name;
    std::string body;
    std::string error;
    std::vector<std::string> files;  // expected part contents when accepted
};

TEST_F(ResponseWriterTest, ParsesMultipartStructure) {
    const std::string one = instanceBytes(1), two = instanceBytes(2);
    const std::string closing = "\r\n--" + kBoundary + "--\r\n";
    // Boundary text inside a part's content that is no boundary line: followed by
    // another byte, or by padding before its line end.
    DicomTestDataSet quoting;
    quoting.set(0x0008, 0x0018, "UI", "1.2.826.0.1.3680043.10.9.7");
    // Three near misses in one text value: the boundary followed by "x", by a space and a tab, and
    // by a single "-". All of them must come back unchanged as content.
    quoting.set(0x0020, 0x4000, "LT",
                "a\r\n--" + kBoundary + "x\r\n--" + kBoundary + " \t\r\n--" + kBoundary + "-\r\n");
    const std::string quoted = dicomFileBytes(quoting);
    const std::string dicomdir = readBytes(pydicomTestFile("dicomdirtests/DICOMDIR"));
    // Here 24 - 4 = 20 bytes. The last 20 bytes received could be the start of a delimiter, so the
    // writer keeps them back until more arrives. A body that stops inside the content leaves a
    // file that is 20 bytes short.
    const size_t heldBack = closing.size() - 4;  // CR LF "--" boundary
    // Refused rows list files as well, because content is written while it arrives and judged when
    // the part ends: "Hello, world" is on disk although it is refused, but the part after a broken
    // one is not. Padding is allowed after the closing boundary, up to 1,024 bytes, but not after
    // a part boundary. There the line counts as ordinary text, so the body in that row reaches its
    // closing boundary without any part.
    const std::vector<BodyCase> cases = {
        {"no preamble", multipartBody({{kPartHeaders, one}, {kPartHeaders, two}}), OK, {one, two}},
        {"preamble that mentions the boundary",
         "--" + kBoundary + "x " + multipartBody({{kPartHeaders, one}}, "--" + kBoundary + " and more"),
         OK,
         {one}},
        {"boundary text inside content",
         multipartBody({{kPartHeaders, quoted}, {kPartHeaders, two}}),
         OK,
         {quoted, two}},
        {"padding on the closing line", multipartBody({{kPartHeaders, one}}, "", "-- \t \r\n"), OK, {one}},
        {"epilogue ignored",
         multipartBody({{kPartHeaders, one}}, "", "--\r\n--" + kBoundary + "\r\nrubbish"),
         OK,
         {one}},
        {"closing line ends with the body", multipartBody({{kPartHeaders, one}}, "", "--"), OK, {one}},
        {"closing line of padding ends with the body", multipartBody({{kPartHeaders, one}}, "", "--  \t"), OK, {one}},
        {"text on the closing line", multipartBody({{kPartHeaders, one}}, "", "-- x\r\n"), M2, {one}},
        {"text on an unfinished closing line", multipartBody({{kPartHeaders, one}}, "", "--x"), M2, {one}},
        {"closing line of 1 024 padding bytes",
         multipartBody({{kPartHeaders, one}}, "", "--" + std::string(1024, ' ') + "\r\n"),
         OK,
         {one}},
        {"closing line of 1 025 padding bytes",
         multipartBody({{kPartHeaders, one}}, "", "--" + std::string(1025, ' ') + "\r\n"),
         M2,
         {one}},
        {"padding after a part boundary is content",
         "--" + kBoundary + " \r\n" + kPartHeaders + "\r\n" + one + closing,
         M2,
         {}},
        {"no closing boundary, the possible start of a delimiter held back",
         "--" + kBoundary + "\r\n" + kPartHeaders + "\r\n" + one,
         M2,
         {one.substr(0, one.size() - heldBack)}},
        {"ends after a part's boundary line", "--" + kBoundary + "\r\n", M2, {}},
        {"ends inside the headers", "--" + kBoundary + "\r\nContent-Type: appl", M2, {}},
        {"no boundary at all", one, M2, {}},
        {"closing boundary only", "--" + kBoundary + "--\r\n", M2, {}},
        {"empty body", "", M2, {}},
        {"empty part", multipartBody({{kPartHeaders, ""}}), M2, {""}},
        {"part that is not DICOM", multipartBody({{kPartHeaders, "Hello, world"}}), M1, {"Hello, world"}},
        {"part that is a DICOMDIR",
         multipartBody({{kPartHeaders, one}, {kPartHeaders, dicomdir}}),
         M1,
         {one, dicomdir}},
        {"part after a broken one is not written",
         multipartBody({{kPartHeaders, "<html/>"}, {kPartHeaders, one}}),
         M1,
         {"<html/>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = runMultipart(c.body);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.files, c.files);
    }
}

struct HeaderCase {
    const char* name;
    std::string headers;  // each line ends with CR LF
    std::string error;
};

TEST_F(ResponseWriterTest, ChecksPartHeaders) {
    const std::string one = instanceBytes(1);
    const std::string size = std::to_string(one.size());
    // One byte below and above the true size, to show that a declared length must match exactly in
    // both directions.
    const std::string sizeLess = std::to_string(one.size() - 1), sizeMore = std::to_string(one.size() + 1);
    const std::string paddingName = "X-Padding: ";
    // The header block is the headers without the line end of the last one.
    const std::string largestPadding(65536 + 2 - kPartHeaders.size() - paddingName.size() - 2, 'p');
    // Type and length may appear only once, even if the repeated value is the same. A transfer
    // encoding may be repeated, but each value has to be one that leaves the bytes as they are, so
    // base64 and 7bit are refused.
    const std::vector<HeaderCase> cases = {
        {"type with transfer syntax", "Content-Type: Application/DICOM; transfer-syntax=1.2.840.10008.1.2.1\r\n", OK},
        {"names in any case", "CONTENT-TYPE:application/dicom\r\ncontent-length: " + size + " \r\n", OK},
        {"binary in capitals", kPartHeaders + "Content-Transfer-Encoding: BINARY\r\n", OK},
        {"8bit", kPartHeaders + "Content-Transfer-Encoding: 8bit\r\n", OK},
        {"other headers ignored", "Content-ID: <1@x>\r\nX-Note: a: b\r\n" + kPartHeaders + "MIME-Version: 1.0\r\n", OK},
        {"length with plus sign", kPartHeaders + "Content-Length: +" + size + "\r\n", OK},
        {"header block of 65 536 bytes", kPartHeaders + paddingName + largestPadding + "\r\n", OK},
        {"header block of 65 537 bytes", kPartHeaders + paddingName + largestPadding + "p\r\n", M2},
        {"base64", kPartHeaders + "Content-Transfer-Encoding: base64\r\n", M2},
        {"one bad encoding among good ones",
         kPartHeaders + "Content-Transfer-Encoding: binary\r\nContent-Transfer-Encoding: 7bit\r\n", M2},
        {"length 0", kPartHeaders + "Content-Length: 0\r\n", M2},
        {"length with trailing letter", kPartHeaders + "Content-Length: " + size + "a\r\n", M2},
        {"negative length", kPartHeaders + "Content-Length: -" + size + "\r\n", M2},
        {"length over the limit", kPartHeaders + "Content-Length: 1024000001\r\n", M2},
        {"content longer than declared", kPartHeaders + "Content-Length: " + sizeLess + "\r\n", M2},
        {"content shorter than declared", kPartHeaders + "Content-Length: " + sizeMore + "\r\n", M2},
        {"two lengths", kPartHeaders + "Content-Length: " + size + "\r\nContent-Length: " + size + "\r\n", M2},
        {"two types", kPartHeaders + "content-type: application/dicom\r\n", M2},
        {"no type", "Content-Length: " + size + "\r\n", M2},
        {"other type", "Content-Type: application/octet-stream\r\n", M2},
        {"line without colon", kPartHeaders + "Content-Length " + size + "\r\n", M2},
        {"no header lines", "", M2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = runMultipart(multipartBody({{c.headers, one}}));
        EXPECT_EQ(outcome.error, c.error);
        // The files are compared only for accepted rows, since the table has no expectation of
        // what a refused part leaves on disk.
        if (c.error.empty()) {
            EXPECT_EQ(outcome.files, std::vector<std::string>{one});
        }
    }
}

// Every way of splitting the body into chunks must give the same result.
std::vector<std::string> chunksOf(const std::string& body, size_t size) {
    std::vector<std::string> chunks;
    // The last chunk may be shorter. An empty body gives no chunks and therefore no write at all,
    // and the size must not be 0 or the loop would not end.
    for (size_t at = 0; at < body.size(); at += size) chunks.push_back(body.substr(at, size));
    return chunks;
}

TEST_F(ResponseWriterTest, PreambleAndClosingLimitsDoNotDependOnChunks) {
    const std::string one = instanceBytes(1);
    struct LimitCase {
        const char* name;
        std::string body;
        // Points just behind the preamble text or the padding, before its CR LF, where the limit
        // is reached but the line has not ended yet.
        size_t splitAt;  // where the body is cut into two chunks
        std::string error;
    };
    const std::string largest(65536, 'p');
    const std::string closingLine = "\r\n--" + kBoundary + "--";
    // Stops directly after the closing boundary, so the rows can add "--" and their padding and
    // compute the split position from its size.
    const std::string partsUntilClosing = multipartBody({{kPartHeaders, one}}, "", "");
    const std::vector<LimitCase> cases = {
        {"preamble of 65 536 bytes", multipartBody({{kPartHeaders, one}}, largest), largest.size(), OK},
        {"preamble of 65 537 bytes", multipartBody({{kPartHeaders, one}}, largest + "p"), largest.size() + 1, M2},
        {"closing line of 1 024 padding bytes", partsUntilClosing + "--" + std::string(1024, ' ') + "\r\n",
         partsUntilClosing.size() + 2 + 1024, OK},
        {"closing line of 1 025 padding bytes", partsUntilClosing + "--" + std::string(1025, ' ') + "\r\n",
         partsUntilClosing.size() + 2 + 1025, M2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The body in one piece sets the reference; the calls below must give the same result for
        // other chunks.
        EXPECT_EQ(run(kMultipart, {c.body}).error, c.error);
        EXPECT_EQ(run(kMultipart, {c.body.substr(0, c.splitAt), c.body.substr(c.splitAt)}).error, c.error);
        // One byte further the cut falls between CR and LF, so the writer must not take the lone
        // CR for one more byte of text or padding and refuse a body that is exactly at the limit.
        EXPECT_EQ(run(kMultipart, {c.body.substr(0, c.splitAt + 1), c.body.substr(c.splitAt + 1)}).error, c.error);
        EXPECT_EQ(run(kMultipart, chunksOf(c.body, 4096)).error, c.error);
        EXPECT_EQ(run(kMultipart, chunksOf(c.body, 1000)).error, c.error);
    }
}

// A small two-part body, cut at every byte and split at every byte.
class ResponseWriterCutTest : public ResponseWriterTest {
protected:
    void SetUp() override {
        ResponseWriterTest::SetUp();
        parts_ = {instanceBytes(1), instanceBytes(2)};
        // Contains each structural element once: a preamble, a part with a declared length and one
        // without, padding on the closing line and an epilogue. Cutting or splitting at every byte
        // thus passes through all of them.
        body_ =
            multipartBody({{kPartHeaders + "Content-Length: " + std::to_string(parts_[0].size()) + "\r\n", parts_[0]},
                           {kPartHeaders, parts_[1]}},
                          "preamble", "-- \t\r\nepilogue");
    }
    std::vector<std::string> parts_;
    std::string body_;
};

TEST_F(ResponseWriterCutTest, BodyCutAtAnyByteIsRefused) {
    // Cuts that end on the closing boundary or inside its padding leave a complete body.
    const size_t closingEnd = body_.find(kBoundary + "--") + kBoundary.size() + 2;
    for (size_t cut = 0; cut <= body_.size(); ++cut) {
        SCOPED_TRACE(cut);
        // Behind the closing boundary come a space, a tab, CR and LF. Cuts at +0, +1 and +2 leave
        // nothing or only padding and are complete. At +3 the body ends on a CR without its LF and
        // is refused, and from +4 on the line is finished and only the epilogue is shortened.
        const bool complete = cut >= closingEnd && (cut <= closingEnd + 2 || cut >= closingEnd + 4);
        const Outcome outcome = run(kMultipart, {body_.substr(0, cut)});
        EXPECT_EQ(outcome.error, complete ? OK : M2);
        if (complete) {
            EXPECT_EQ(outcome.files, parts_);
        }
    }
}

TEST_F(ResponseWriterCutTest, BodySplitAtAnyByteGivesTheSameParts) {
    // Both ends are included, so one of the chunks is empty in the first and last round, and an
    // empty write must change nothing.
    for (size_t split = 0; split <= body_.size(); ++split) {
        SCOPED_TRACE(split);
        const Outcome outcome = run(kMultipart, {body_.substr(0, split), body_.substr(split)});
        EXPECT_EQ(outcome.error, OK);
        EXPECT_EQ(outcome.files, parts_);
    }
    // With single bytes no delimiter, header or line end ever arrives whole, so all parser state
    // has to survive between writes.
    const Outcome byteByByte = run(kMultipart, chunksOf(body_, 1));
    EXPECT_EQ(byteByByte.error, OK);
    EXPECT_EQ(byteByByte.files, parts_);
}

TEST_F(ResponseWriterTest, RefusesThe50001stPart) {
    const fs::path output = freshOutput();
    DICOMResponseWriter writer(kMultipart, output);
    const std::string part = instanceBytes(1);
    // Starts with the CR LF and boundary that end the previous part, then opens the next one, so
    // each write finishes one part and begins another.
    const std::string next = "\r\n--" + kBoundary + "\r\n" + kPartHeaders + "\r\n";
    // The first part has nothing to end, so the leading CR LF is cut off and the body starts
    // directly with "--" and the boundary.
    writer.write(bytes(next.substr(2) + part));
    for (int number = 2; number <= ResponseLimits::kMaximumParts; ++number) writer.write(bytes(next + part));
    // Part 50,000 is still open here, as nothing has ended it yet, but its file exists already.
    EXPECT_TRUE(fs::exists(output / "00050000.dcm"));
    EXPECT_EQ(failure([&] { writer.write(bytes(next + part)); }), M2);
    // The limit has to be checked before the file is created, so a refused part leaves no empty
    // file.
    EXPECT_FALSE(fs::exists(output / "00050001.dcm"));
}

TEST(ResponseLimits, FileSizeChecks) {
    using ResponseLimits::checkWrittenLength;
    constexpr int64_t kLimit = 1'024'000'000;
    struct SizeCase {
        int64_t length;
        std::optional<int64_t> expected;
        bool zipped;
        std::string error;
    };
    // A wrong declared length is reported before the size limit: one byte over the limit with the
    // limit declared gives M2 and not M3. Zipped data has no upper limit here, as the 20 GB row
    // shows.
    const std::vector<SizeCase> cases = {
        {kLimit, std::nullopt, false, OK},
        {kLimit + 1, std::nullopt, false, M3},
        {kLimit + 1, std::nullopt, true, OK},
        {20'000'000'000, std::nullopt, true, OK},
        {100, 100, false, OK},
        {101, 100, false, M2},
        {kLimit + 1, kLimit, false, M2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(failure([&] { checkWrittenLength(c.length, c.expected, c.zipped); }), c.error);
    }
}

// The same limits end to end; each writes a little over 1 GB, removed at tear-down.
class ResponseWriterLargeTest : public ResponseWriterTest {
protected:
    // Writes the head, then zeros in 8 MiB chunks up to total bytes; the error of the
    // write that failed, if any.
    std::string writeLarge(DICOMResponseWriter& writer, const std::string& head, int64_t total) {
        // Stands outside failure(), so an error on the head escapes and fails the test instead of
        // being returned as the result for the large body.
        writer.write(bytes(head));
        const std::string zeros(8 << 20, '\0');
        // The head counts towards the total. With a 4-byte head and 1,024,000,001 bytes in all,
        // 122 full chunks are followed by a last one of 589,821 bytes.
        for (int64_t written = static_cast<int64_t>(head.size()); written < total;) {
            const size_t size = static_cast<size_t>(std::min<int64_t>(zeros.size(), total - written));
            const std::string error = failure([&] { writer.write(bytes(zeros).first(size)); });
            if (!error.empty()) return error;
            written += static_cast<int64_t>(size);
        }
        return OK;
    }
};

TEST_F(ResponseWriterLargeTest, SingleZIPOverTheDICOMLimitIsAccepted) {
    const fs::path output = freshOutput();
    DICOMResponseWriter writer("application/zip", output);
    // A signature followed by zeros is no real archive, but it is enough because a ZIP body is
    // recognised by its start and not opened.
    EXPECT_EQ(writeLarge(writer, std::string("PK\x03\x04", 4), 1'024'000'001), OK);
    EXPECT_EQ(failure([&] { writer.finish(); }), OK);
    EXPECT_EQ(fs::file_size(output), 1'024'000'001u);
}

TEST_F(ResponseWriterLargeTest, SingleDICOMOverTheLimitIsRefusedWhileWritten) {
    const fs::path output = freshOutput();
    DICOMResponseWriter writer("application/dicom", output);
    // Exactly at the limit is still accepted. finish() is not called, so the zeros behind the
    // image are never judged as DICOM content.
    EXPECT_EQ(writeLarge(writer, imageBytes(), 1'024'000'000), OK);
    // The very next byte must fail in write() itself, so an endless response is stopped at the
    // limit and does not fill the disk until finish().
    EXPECT_EQ(failure([&] { writer.write(bytes(std::string(1, '\0'))); }), M3);
}

}  // namespace

}  // namespace varnholt
