// The worker's sample buffers: reused only once released, grown when too small, sealed
// against shrinking, and closed when more than the kept bytes lie free.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include "worker/sample_buffers.h"

namespace varnholt {

namespace {

using dicom_codec::SampleBuffers;

struct Given {
    uint32_t number = 0;
    int fd = -1;
};

Given give(SampleBuffers& buffers, size_t count, float value) {
    auto* samples = static_cast<float*>(buffers.allocate(count * sizeof(float)));
    EXPECT_NE(samples, nullptr);
    if (samples == nullptr) return {};
    for (size_t i = 0; i < count; ++i) samples[i] = value;
    Given given;
    given.fd = buffers.handOut(given.number);
    EXPECT_GE(given.fd, 0);
    return given;
}

// What the client would read: the first count floats through a read-only mapping.
std::vector<float> read(int fd, size_t count) {
    void* address = mmap(nullptr, count * sizeof(float), PROT_READ, MAP_SHARED, fd, 0);
    EXPECT_NE(address, MAP_FAILED);
    if (address == MAP_FAILED) return {};
    const auto* samples = static_cast<const float*>(address);
    std::vector<float> copy(samples, samples + count);
    munmap(address, count * sizeof(float));
    return copy;
}

TEST(SampleBuffers, ReusesOnlyReleasedBuffers) {
    SampleBuffers buffers;
    const Given first = give(buffers, 1000, 1);
    const Given second = give(buffers, 1000, 2);
    EXPECT_NE(first.number, second.number);  // the first is still held
    EXPECT_EQ(read(first.fd, 1000), std::vector<float>(1000, 1));
    EXPECT_GE(fcntl(first.fd, F_GET_SEALS) & F_SEAL_SHRINK, F_SEAL_SHRINK);

    buffers.release({first.number, 999});  // an unknown number is ignored
    const Given third = give(buffers, 1000, 3);
    EXPECT_EQ(third.number, first.number);
    EXPECT_EQ(read(second.fd, 1000), std::vector<float>(1000, 2));
    EXPECT_EQ(buffers.count(), 2u);

    // A large one after small ones grows a free buffer instead of making another.
    buffers.release({second.number, third.number});
    const Given large = give(buffers, 300000, 4);
    EXPECT_EQ(buffers.count(), 2u);
    struct stat status;
    ASSERT_EQ(fstat(large.fd, &status), 0);
    EXPECT_GE(static_cast<size_t>(status.st_size), 300000 * sizeof(float));
    EXPECT_EQ(read(large.fd, 300000), std::vector<float>(300000, 4));
    // A small one after the large one takes the smallest free buffer that fits.
    const Given small = give(buffers, 10, 5);
    EXPECT_NE(small.number, large.number);
    EXPECT_EQ(read(small.fd, 10), std::vector<float>(10, 5));
}

TEST(SampleBuffers, AnAbandonedBufferIsFreeAgain) {
    SampleBuffers buffers;
    ASSERT_NE(buffers.allocate(100 * sizeof(float)), nullptr);
    buffers.abandon();
    uint32_t none = 0;
    EXPECT_EQ(buffers.handOut(none), -1);
    const Given given = give(buffers, 100, 1);
    EXPECT_EQ(buffers.count(), 1u);
    EXPECT_EQ(read(given.fd, 100), std::vector<float>(100, 1));
}

TEST(SampleBuffers, KeepsNoMoreThanTheKeptBytesFree) {
    SampleBuffers buffers;
    const size_t beyond = SampleBuffers::kKeptBytes / sizeof(float) + 1;
    const Given big = give(buffers, beyond, 1);
    const Given small = give(buffers, 1000, 2);
    buffers.release({big.number, small.number});
    EXPECT_EQ(buffers.count(), 1u);  // the big one is closed, the small one kept
    EXPECT_LE(buffers.freeBytes(), SampleBuffers::kKeptBytes);
}

}  // namespace

}  // namespace varnholt
