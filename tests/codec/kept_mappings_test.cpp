// The mappings of a worker's sample buffers kept between handles: a kept mapping is given
// back only for the same file and only when it covers what the handle reads, shows what
// was written into the file after it was kept, and goes at the bounds and when the worker
// ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "client/kept_mappings.h"
#include "client/sample_mapping.h"
#include "protocol/unique_fd.h"

namespace varnholt {

namespace {

using dicom_codec::client::FileIdentity;
using dicom_codec::client::KeptMappings;
using dicom_codec::client::SampleMapping;
using dicom_codec::protocol::UniqueFd;

constexpr size_t kPage = 4096;

// A memfd of `bytes` zero bytes, sealed against shrinking as the worker makes its buffers.
UniqueFd sealedBuffer(size_t bytes) {
    UniqueFd fd(memfd_create("kept-mapping-test", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    EXPECT_TRUE(fd.valid());
    EXPECT_EQ(ftruncate(fd.get(), static_cast<off_t>(bytes)), 0);
    EXPECT_EQ(fcntl(fd.get(), F_ADD_SEALS, F_SEAL_SHRINK), 0);
    return fd;
}

// Writes words first, first + 1, … over the first `bytes` bytes of fd, as the worker
// writes a buffer it was given back.
void writeWords(int fd, size_t bytes, uint16_t first) {
    std::vector<uint16_t> words(bytes / sizeof(uint16_t));
    for (size_t i = 0; i < words.size(); ++i) words[i] = static_cast<uint16_t>(first + i);
    ASSERT_EQ(pwrite(fd, words.data(), bytes, 0), static_cast<ssize_t>(bytes));
}

FileIdentity identityOf(int fd, size_t bytes) {
    const std::optional<FileIdentity> identity = dicom_codec::client::sealedBufferIdentity(fd, bytes);
    EXPECT_TRUE(identity.has_value());
    return identity.value_or(FileIdentity{});
}

SampleMapping mapped(int fd, size_t bytes) {
    std::optional<SampleMapping> mapping = SampleMapping::map(fd, bytes);
    EXPECT_TRUE(mapping.has_value());
    return mapping ? std::move(*mapping) : SampleMapping{};
}

// The first `bytes` bytes of a fresh mapping of fd.
std::vector<char> freshBytes(int fd, size_t bytes) {
    const SampleMapping fresh = mapped(fd, bytes);
    const char* data = static_cast<const char*>(fresh.data());
    return {data, data + bytes};
}

TEST(KeptMappings, GivesBackOnlyTheSameFilesMappingCoveringWhatIsRead) {
    struct Case {
        const char* name;
        size_t kept;       // bytes of the mapping kept
        size_t fileBytes;  // the file's size when it is read again (grown by the worker)
        size_t asked;      // bytes the next handle reads
        bool otherFile;    // the next handle's buffer is another file
        bool given;
    };
    const Case cases[] = {
        {"the same file, the same samples", 4 * kPage, 4 * kPage, 4 * kPage, false, true},
        {"the same file, fewer samples", 4 * kPage, 4 * kPage, kPage + 2, false, true},
        {"the same file grown, more samples", 4 * kPage, 16 * kPage, 16 * kPage, false, false},
        {"the same file, one byte more than kept", 4 * kPage, 8 * kPage, 4 * kPage + 1, false, false},
        {"another file of the same size", 4 * kPage, 4 * kPage, 4 * kPage, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeptMappings kept;
        UniqueFd buffer = sealedBuffer(c.kept);
        writeWords(buffer.get(), c.kept, 100);
        const FileIdentity file = identityOf(buffer.get(), c.kept);
        kept.keep(file, mapped(buffer.get(), c.kept));
        ASSERT_EQ(kept.count(), 1u);

        // The worker writes the buffer again, grown or not, for the next handle.
        UniqueFd other = sealedBuffer(c.fileBytes);
        const int next = c.otherFile ? other.get() : buffer.get();
        if (c.fileBytes > c.kept) {
            ASSERT_EQ(ftruncate(next, static_cast<off_t>(c.fileBytes)), 0);
        }
        writeWords(next, c.fileBytes, 7000);

        std::optional<SampleMapping> taken = kept.take(identityOf(next, c.asked), c.asked);
        ASSERT_EQ(taken.has_value(), c.given);
        // Whether given back or dropped as too short, none is kept for that file now.
        EXPECT_EQ(kept.count(), c.otherFile ? 1u : 0u);
        if (!taken) continue;
        ASSERT_GE(taken->bytes(), c.asked);
        const std::vector<char> expected = freshBytes(next, c.asked);
        EXPECT_EQ(std::memcmp(taken->data(), expected.data(), c.asked), 0);
        EXPECT_FALSE(kept.take(file, c.asked).has_value());  // taken out, not copied
    }
}

TEST(KeptMappings, DropsTheOldestBeyondItsBoundsAndAllOnceTheWorkerHasEnded) {
    constexpr size_t kLarge = KeptMappings::kKeptBytes / 3 + kPage;  // two fit, three do not
    struct Case {
        const char* name;
        std::vector<size_t> keptBytes;  // in the order kept
        bool closedFirst;
        std::vector<bool> stillKept;    // per mapping, after all are kept
    };
    const Case cases[] = {
        {"a few small ones", {kPage, kPage, 2 * kPage}, false, {true, true, true}},
        {"one more than the most kept",
         std::vector<size_t>(KeptMappings::kMaximumKept + 1, kPage),
         false,
         [] {
             std::vector<bool> kept(KeptMappings::kMaximumKept + 1, true);
             kept[0] = false;
             return kept;
         }()},
        {"more bytes than kept", {kLarge, kLarge, kLarge}, false, {false, true, true}},
        {"one alone larger than the bytes kept", {kPage, KeptMappings::kKeptBytes + kPage}, false, {true, false}},
        {"kept after the worker ended", {kPage, kPage}, true, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeptMappings kept;
        if (c.closedFirst) kept.close();
        std::vector<UniqueFd> buffers;
        std::vector<FileIdentity> files;
        size_t expectedBytes = 0;
        for (size_t i = 0; i < c.keptBytes.size(); ++i) {
            buffers.push_back(sealedBuffer(c.keptBytes[i]));
            files.push_back(identityOf(buffers.back().get(), c.keptBytes[i]));
            kept.keep(files.back(), mapped(buffers.back().get(), c.keptBytes[i]));
            if (c.stillKept[i]) expectedBytes += c.keptBytes[i];
        }
        EXPECT_EQ(kept.bytes(), expectedBytes);
        EXPECT_EQ(kept.count(), static_cast<size_t>(std::count(c.stillKept.begin(), c.stillKept.end(), true)));
        for (size_t i = 0; i < files.size(); ++i)
            EXPECT_EQ(kept.take(files[i], c.keptBytes[i]).has_value(), c.stillKept[i]) << i;

        // Once the worker has ended nothing is kept, and nothing kept later stays.
        kept.keep(files.front(), mapped(buffers.front().get(), c.keptBytes.front()));
        kept.close();
        EXPECT_EQ(kept.count(), 0u);
        EXPECT_EQ(kept.bytes(), 0u);
        kept.keep(files.front(), mapped(buffers.front().get(), c.keptBytes.front()));
        EXPECT_EQ(kept.count(), 0u);
        EXPECT_FALSE(kept.take(files.front(), c.keptBytes.front()).has_value());
    }
}

}  // namespace

}  // namespace varnholt
