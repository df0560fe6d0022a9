// Handles of decoded samples read a worker's reused buffers through mappings kept from one
// handle to the next: whatever the order of decodes, a buffer grown, a worker restarted,
// the client closed or handles on many threads, every handle reads exactly the words of
// its own file.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/codec_worker.h"
#include "client/document.h"
#include "client/sample_buffer.h"
#include "client/worker_path.h"
#include "codec_document.h"
#include "dicom_codec.h"
#include "protocol/messages.h"
#include "protocol/unique_fd.h"
#include "support/dicom_writer.h"
#include "support/test_folder.h"

namespace varnholt {

namespace {

namespace fs = std::filesystem;
using dicom_codec::client::BufferReturn;
using dicom_codec::client::CodecWorker;
using dicom_codec::client::KeptMappings;
using dicom_codec::client::SampleBuffer;

// A grey 16-bit image and the words it holds, each file's words unlike every other's.
struct ImageFile {
    fs::path path;
    std::vector<uint16_t> words;
};

ImageFile writeImage(const fs::path& path, int side, uint16_t seed) {
    ImageFile file{path, std::vector<uint16_t>(size_t(side) * size_t(side))};
    for (size_t i = 0; i < file.words.size(); ++i) file.words[i] = static_cast<uint16_t>(seed * 7919u + i * 31u);
    writeDicomFile(path, greyImage16(side, side, file.words));
    return file;
}

// One decode on a worker, held as dcb_open holds it: the samples, and the way their buffer
// goes back, dropped after them.
struct Handle {
    std::unique_ptr<BufferReturn> back;
    std::unique_ptr<SampleBuffer> samples;
};

Handle decodeOn(CodecWorker& worker, const ImageFile& file) {
    dicom_codec::protocol::Reply reply;
    EXPECT_TRUE(worker.exchange({true, file.path.string()}, reply));
    dicom_codec::protocol::UniqueFd fd(reply.samplesFd);
    const auto released = worker.releasedBuffers();
    Handle handle;
    handle.back = std::make_unique<BufferReturn>(released, reply.buffer);
    handle.samples = SampleBuffer::open(std::move(fd), reply.sampleCount, reply.encoding,
                                        std::shared_ptr<KeptMappings>(released, &released->mappings()));
    return handle;
}

// The handle reads exactly the file's words, as stored and as floats.
void expectWordsOf(const Handle& handle, const ImageFile& file) {
    ASSERT_TRUE(handle.samples);
    ASSERT_EQ(handle.samples->count(), file.words.size());
    const void* stored = handle.samples->stored();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(std::memcmp(stored, file.words.data(), file.words.size() * sizeof(uint16_t)), 0);
    std::vector<float> floats(file.words.size());
    ASSERT_EQ(handle.samples->copy(floats.data(), floats.size()), floats.size());
    for (size_t i = 0; i < floats.size(); ++i)
        if (floats[i] != static_cast<float>(file.words[i])) FAIL() << "float " << i;
}

class SampleBufferLifetime : public ::testing::Test {
protected:
    // Small and large share a size class of the worker's buffers with none: the large
    // one grows a buffer that held a small one. Twin is small's size with other words.
    TestFolder folder{"sample-buffer-lifetime"};
    ImageFile small = writeImage(folder / "small.dcm", 100, 1);    // 20,000 bytes
    ImageFile twin = writeImage(folder / "twin.dcm", 100, 2);      // the same size
    ImageFile large = writeImage(folder / "large.dcm", 300, 3);    // 180,000 bytes
};

TEST_F(SampleBufferLifetime, EveryOrderOfDecodesReadsEachFilesOwnWords) {
    struct Step {
        char file;  // 's'mall, 't'win, 'l'arge; 'x' closes every held handle, the newest first
        bool held;  // stays open until an 'x' or the end of the case instead of closing at once
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"one file again and again", {{'s', false}, {'s', false}, {'s', false}}},
        {"other words in the same buffer", {{'s', false}, {'t', false}, {'s', false}, {'t', false}}},
        {"a buffer grown and used again smaller",
         {{'s', false}, {'l', false}, {'s', false}, {'l', false}, {'t', false}}},
        {"handles held while others decode",
         {{'s', true}, {'t', false}, {'l', true}, {'s', false}, {'t', true}, {'l', false}, {'s', false}}},
        {"two buffers kept, each taken by a handle of its own size",
         {{'s', true}, {'l', true}, {'x', false}, {'t', false}, {'l', false}, {'s', true}, {'l', true}, {'x', false},
          {'l', false}, {'s', false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CodecWorker worker(dicom_codec::client::workerExecutablePath(), dicom_codec::client::kReplyDeadlines);
        const auto fileOf = [&](char name) -> const ImageFile& {
            return name == 's' ? small : name == 't' ? twin : large;
        };
        std::vector<std::pair<Handle, const ImageFile*>> held;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            if (c.steps[i].file == 'x') {
                while (!held.empty()) held.pop_back();
                continue;
            }
            const ImageFile& file = fileOf(c.steps[i].file);
            Handle handle = decodeOn(worker, file);
            expectWordsOf(handle, file);
            if (c.steps[i].held) held.emplace_back(std::move(handle), &file);
        }
        // The held handles' buffers were not written by the decodes after them.
        for (const auto& [handle, file] : held) expectWordsOf(handle, *file);
    }
}

TEST_F(SampleBufferLifetime, ARestartedWorkersHandlesReadTheirOwnWords) {
    CodecWorker worker(dicom_codec::client::workerExecutablePath(), dicom_codec::client::kReplyDeadlines);
    Handle heldAcross = decodeOn(worker, large);
    expectWordsOf(heldAcross, large);
    expectWordsOf(decodeOn(worker, small), small);  // read and closed: its mapping is kept
    const auto before = worker.releasedBuffers();
    ASSERT_EQ(before->mappings().count(), 1u);

    const pid_t first = worker.pid();
    ASSERT_EQ(kill(first, SIGKILL), 0);
    // The dead worker is found at the next call and replaced; its buffers, the same size
    // and perhaps the same numbers as the new worker's, hold small's and large's words.
    Handle afterRestart = decodeOn(worker, twin);
    EXPECT_NE(worker.pid(), first);
    expectWordsOf(afterRestart, twin);
    EXPECT_EQ(before->mappings().count(), 0u);
    expectWordsOf(heldAcross, large);
    heldAcross = {};
    EXPECT_EQ(before->mappings().count(), 0u);  // a buffer of the dead worker is not kept
    afterRestart = {};
    expectWordsOf(decodeOn(worker, small), small);
}

TEST_F(SampleBufferLifetime, AClosedClientsHandlesStayReadableAndKeepNothing) {
    Handle open;
    std::shared_ptr<dicom_codec::client::ReleasedBuffers> released;
    {
        CodecWorker worker(dicom_codec::client::workerExecutablePath(), dicom_codec::client::kReplyDeadlines);
        open = decodeOn(worker, small);
        expectWordsOf(decodeOn(worker, twin), twin);  // read and closed: its mapping is kept
        released = worker.releasedBuffers();
        ASSERT_EQ(released->mappings().count(), 1u);
    }
    EXPECT_EQ(released->mappings().count(), 0u);
    expectWordsOf(open, small);
    open = {};
    EXPECT_EQ(released->mappings().count(), 0u);
}

TEST_F(SampleBufferLifetime, HandlesOnManyThreadsReadTheirOwnWords) {
    const ImageFile* const files[] = {&small, &twin, &large};
    constexpr int kThreads = 6;
    constexpr int kRounds = 20;
    std::vector<std::thread> threads;
    std::vector<int> wrong(kThreads, 0), failed(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            test::CodecDocument held;  // one handle per thread stays open a round at a time
            const ImageFile* heldFile = nullptr;
            for (int round = 0; round < kRounds; ++round) {
                const ImageFile& file = *files[size_t(t + round) % std::size(files)];
                char error[1024] = {};
                test::CodecDocument document(dcb_open(file.path.c_str(), 1, error, sizeof error));
                if (!document || dcb_sample_count(document.get()) != file.words.size()) {
                    ++failed[size_t(t)];
                    continue;
                }
                const void* stored = dcb_sample_data(document.get());
                if (!stored || std::memcmp(stored, file.words.data(), file.words.size() * 2) != 0) ++wrong[size_t(t)];
                if (held && std::memcmp(dcb_sample_data(held.get()), heldFile->words.data(),
                                        heldFile->words.size() * 2) != 0)
                    ++wrong[size_t(t)];
                if (round % 3 == 0) {
                    held = std::move(document);
                    heldFile = &file;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(failed[size_t(t)], 0) << t;
        EXPECT_EQ(wrong[size_t(t)], 0) << t;
    }
}

}  // namespace

}  // namespace varnholt
