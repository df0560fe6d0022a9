// The client maps the worker's sample memfd only when reading it cannot fault.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "client/sample_mapping.h"

namespace varnholt {

namespace {

using dicom_codec::client::SampleMapping;

// A memfd holding floats 0, 1, 2, … of the given byte size, with the given seals.
int sampleFd(size_t bytes, int seals) {
    // Without MFD_ALLOW_SEALING the memfd starts out sealed against further seals, and F_ADD_SEALS
    // below would fail.
    int fd = memfd_create("test-samples", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    EXPECT_GE(fd, 0);
    for (size_t i = 0; i < bytes / sizeof(float); ++i) {
        float value = static_cast<float>(i);
        EXPECT_EQ(write(fd, &value, sizeof(value)), static_cast<ssize_t>(sizeof(value)));
    }
    EXPECT_EQ(ftruncate(fd, static_cast<off_t>(bytes)), 0);
    // Seals come last: F_SEAL_WRITE would make the writes above fail, and F_SEAL_GROW any growth
    // of the file.
    if (seals != 0) {
        EXPECT_EQ(fcntl(fd, F_ADD_SEALS, seals), 0);
    }
    // The caller owns the descriptor and has to close it.
    return fd;
}

TEST(SampleMapping, MapsOnlySealedBuffersLargeEnough) {
    // The shrink seal matters most to a reader: if the file were cut short under a mapping,
    // touching a page past the new end would raise SIGBUS.
    constexpr int kSealed = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;
    struct Case {
        const char* name;
        size_t bytes;
        int seals;
        size_t asked;  // bytes
        bool mapped;
    };
    // 400 bytes hold the floats 0 to 99; 396 is one float short of that, 404 one float more.
    const Case cases[] = {
        {"sealed, exact size", 400, kSealed, 400, true},
        {"sealed, larger than needed", 404, kSealed, 400, true},
        {"not sealed", 400, 0, 400, false},
        {"may still shrink", 400, F_SEAL_WRITE | F_SEAL_GROW, 400, false},
        {"smaller than asked", 396, kSealed, 400, false},
        {"nothing asked", 400, kSealed, 0, false},
        {"far more than the size", 400, kSealed, SIZE_MAX / 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int fd = sampleFd(c.bytes, c.seals);
        auto mapping = SampleMapping::map(fd, c.asked);
        close(fd);  // the mapping outlives the descriptor
        ASSERT_EQ(mapping.has_value(), c.mapped);
        if (!mapping) continue;
        // The mapping reports the bytes asked for, not the file's size: 400 for the 404-byte file
        // too.
        EXPECT_EQ(mapping->bytes(), c.asked);
        const size_t count = c.asked / sizeof(float);
        const auto* floats = static_cast<const float*>(mapping->data());
        EXPECT_EQ(floats[0], 0.0f);
        // With 400 bytes asked, count is 100 and the last float is 99.
        EXPECT_EQ(floats[count - 1], static_cast<float>(count - 1));
        SampleMapping moved = std::move(*mapping);
        // The moved-from mapping must let go of its pointer, so that two objects never hold the
        // same pages.
        EXPECT_EQ(mapping->data(), nullptr);
        EXPECT_EQ(static_cast<const float*>(moved.data())[1], 1.0f);
    }
}

}  // namespace

}  // namespace varnholt
