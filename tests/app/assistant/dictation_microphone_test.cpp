// The program's microphone: its format, a start without a device, and the tap's buffers
// of floats when the machine has an input.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "assistant/production_dictation.h"
#include "spin_until.h"

namespace varnholt {
namespace {

TEST(DefaultMicrophoneTest, FeedsTheTapFloatBuffersOrRefusesToStart) {
    const std::unique_ptr<AudioInput> microphone = defaultMicrophone();
    microphone->stop();  // nothing runs yet
    const AudioFormat format = microphone->inputFormat();
    std::mutex mutex;
    std::vector<std::vector<float>> buffers;
    microphone->installTap(1024, format, [&](const AudioBuffer& buffer) {
        const std::lock_guard lock(mutex);
        buffers.emplace_back(buffer.samples.begin(), buffer.samples.end());
    });
    if (format.channels == 0) {
        EXPECT_EQ(format.sampleRate, 0);
        EXPECT_FALSE(microphone->start());
    } else {
        ASSERT_TRUE(microphone->start());
        EXPECT_TRUE(test::spinUntil(
            [&] {
                const std::lock_guard lock(mutex);
                return !buffers.empty();
            },
            5000));
        microphone->stop();
        const std::lock_guard lock(mutex);
        for (const auto& samples : buffers) {
            EXPECT_EQ(samples.size(), 1024u * size_t(format.channels));
            for (float sample : samples) EXPECT_LE(std::abs(sample), 1.0f);
        }
    }
    microphone->stop();
    microphone->removeTap();
    microphone->removeTap();
}

}  // namespace
}  // namespace varnholt
