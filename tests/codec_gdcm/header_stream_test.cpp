// The header file's stream against a file stream over the same bytes: the same reads,
// seeks and put-backs give the same bytes and positions, at and across the ends of the
// pieces it reads, and at the end of the file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/test_folder.h"
#include "worker/header_stream.h"

namespace varnholt {

namespace {

namespace fs = std::filesystem;

struct Step {
    enum Kind { read, seekBegin, seekCurrent, seekEnd, unget } kind;
    long long amount;  // bytes to read, or the seek's offset
};

// What a stream shows after each step: the bytes read, how many, its position and state.
std::vector<std::string> walk(std::istream& stream, const std::vector<Step>& steps) {
    std::vector<std::string> seen;
    for (const Step& step : steps) {
        std::string bytes;
        switch (step.kind) {
            case Step::read:
                bytes.resize(static_cast<size_t>(step.amount));
                stream.read(bytes.data(), step.amount);
                bytes.resize(static_cast<size_t>(stream.gcount()));
                break;
            case Step::seekBegin:
                stream.seekg(step.amount, std::ios_base::beg);
                break;
            case Step::seekCurrent:
                stream.seekg(step.amount, std::ios_base::cur);
                break;
            case Step::seekEnd:
                stream.seekg(step.amount, std::ios_base::end);
                break;
            case Step::unget:
                stream.unget();
                break;
        }
        const bool good = stream.good();
        const bool eof = stream.eof();
        stream.clear();
        seen.push_back(bytes + "|" + std::to_string(static_cast<long long>(stream.tellg())) + "|" +
                       std::to_string(good) + std::to_string(eof));
    }
    return seen;
}

TEST(HeaderStream, ReadsSeeksAndPutBacksAsAFileStreamDoes) {
    const TestFolder folder("header-stream");
    const fs::path path = folder / "bytes.bin";
    std::string content(70000, '\0');
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 + i / 251);
    std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));

    const long long size = static_cast<long long>(content.size());
    const std::vector<std::vector<Step>> walks = {
        // Through the whole file in reads that do and do not divide the piece size.
        {{Step::read, 128}, {Step::read, 4}, {Step::read, 65536}, {Step::read, 100000}, {Step::read, 1}},
        // Reads ending exactly at and one byte either side of a piece's end.
        {{Step::read, 15}, {Step::read, 1}, {Step::read, 1}, {Step::seekBegin, 0}, {Step::read, 17}, {Step::read, 15}},
        // Seeks back into the piece held, back before it, forward past it, from the end.
        {{Step::read, 40},
         {Step::seekCurrent, -30},
         {Step::read, 5},
         {Step::seekBegin, 20000},
         {Step::read, 3},
         {Step::seekBegin, 3},
         {Step::read, 3},
         {Step::seekCurrent, 50000},
         {Step::read, 9},
         {Step::seekEnd, -5},
         {Step::read, 10},
         {Step::seekEnd, 0},
         {Step::read, 1}},
        // Put-backs inside a piece, at its start and at the file's start.
        {{Step::read, 16},
         {Step::unget, 0},
         {Step::read, 2},
         {Step::seekBegin, 16},
         {Step::read, 1},
         {Step::seekBegin, 16},
         {Step::unget, 0},
         {Step::read, 3},
         {Step::seekBegin, 0},
         {Step::unget, 0}},
        // Put-backs to the file's first byte, and right after seeks into no piece yet.
        {{Step::seekBegin, 1},
         {Step::unget, 0},
         {Step::read, 2},
         {Step::seekBegin, 40000},
         {Step::unget, 0},
         {Step::read, 2}},
        // A seek before the file's start fails and leaves the position.
        {{Step::read, 10}, {Step::seekCurrent, -11}, {Step::read, 2}},
        // Past the end: nothing to read there.
        {{Step::seekBegin, size + 10}, {Step::read, 4}, {Step::seekBegin, size - 2}, {Step::read, 4}},
    };
    // Small pieces put piece ends all through the walks; a large one holds the file whole.
    for (const size_t pieceBytes : {size_t{16}, size_t{4096}, size_t{65536}, size_t{1} << 17}) {
        for (size_t w = 0; w < walks.size(); ++w) {
            SCOPED_TRACE("piece " + std::to_string(pieceBytes) + ", walk " + std::to_string(w));
            std::ifstream reference(path, std::ios::binary);
            std::vector<char> piece(pieceBytes);
            dicom_codec::HeaderFile file(path.c_str(), piece);
            ASSERT_TRUE(file.opened());
            EXPECT_EQ(walk(file.stream(), walks[w]), walk(reference, walks[w]));
        }
    }
}

TEST(HeaderStream, PutsBackTheByteBeforeAndRefusesAnotherWhereItIs) {
    const TestFolder folder("header-stream-putback");
    const fs::path path = folder / "bytes.bin";
    const std::string content = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::ofstream(path, std::ios::binary) << content;
    // Read to a piece's end and to the middle of one.
    for (const size_t pieceBytes : {size_t{16}, size_t{4096}}) {
        for (const long long at : {16LL, 20LL}) {
            SCOPED_TRACE("piece " + std::to_string(pieceBytes) + ", at " + std::to_string(at));
            std::vector<char> piece(pieceBytes);
            dicom_codec::HeaderFile file(path.c_str(), piece);
            std::istream& stream = file.stream();
            std::string bytes(static_cast<size_t>(at), '\0');
            stream.read(bytes.data(), at);
            EXPECT_TRUE(stream.putback(content[at - 1]).good());
            EXPECT_EQ(stream.tellg(), at - 1);
            EXPECT_EQ(stream.get(), content[at - 1]);
            EXPECT_FALSE(stream.putback('!').good());
            stream.clear();
            EXPECT_EQ(stream.tellg(), at);
            EXPECT_EQ(stream.get(), content[at]);
        }
    }
}

TEST(HeaderStream, OpensRegularFilesOnly) {
    const TestFolder folder("header-stream-kinds");
    const fs::path file = folder / "file.bin";
    std::ofstream(file) << "x";
    std::vector<char> piece(16);
    EXPECT_TRUE(dicom_codec::HeaderFile(file.c_str(), piece).opened());
    EXPECT_FALSE(dicom_codec::HeaderFile(folder.path().c_str(), piece).opened());
    EXPECT_FALSE(dicom_codec::HeaderFile((folder / "missing").c_str(), piece).opened());
}

}  // namespace

}  // namespace varnholt
