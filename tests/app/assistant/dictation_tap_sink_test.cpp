// The microphone's sink: captured bytes become float buffers of the tap's size, whatever
// the pieces the source writes them in.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "assistant/tap_sink.h"

namespace varnholt {
namespace {

TEST(TapSinkTest, CutsCapturedSamplesIntoFloatBuffersOfTheTapsSize) {
    QAudioFormat format;
    format.setChannelCount(2);
    format.setSampleRate(48000);
    format.setSampleFormat(QAudioFormat::Int16);
    auto slot = std::make_shared<TapSlot>();
    slot->bufferFrames = 4;
    std::vector<AudioBuffer> formats;
    std::vector<std::vector<float>> buffers;
    slot->tap = [&](const AudioBuffer& buffer) {
        formats.push_back({buffer.format, {}});
        buffers.emplace_back(buffer.samples.begin(), buffer.samples.end());
    };
    TapSink sink(format, slot);
    ASSERT_TRUE(sink.open(QIODevice::WriteOnly));

    // Ten frames of (left, right) = (i * 3277, -32768), written in pieces of 7, 1 and 32 bytes.
    std::vector<int16_t> samples;
    for (int i = 0; i < 10; ++i) samples.insert(samples.end(), {int16_t(i * 3277), int16_t(-32768)});
    const char* bytes = reinterpret_cast<const char*>(samples.data());
    EXPECT_EQ(sink.write(bytes, 7), 7);
    EXPECT_EQ(sink.write(bytes + 7, 1), 1);
    EXPECT_TRUE(buffers.empty());
    EXPECT_EQ(sink.write(bytes + 8, 32), 32);

    ASSERT_EQ(buffers.size(), 2u);  // frames 0-3 and 4-7; 8 and 9 wait for more
    for (size_t b = 0; b < buffers.size(); ++b) {
        EXPECT_EQ(formats[b].format.channels, 2);
        EXPECT_EQ(formats[b].format.sampleRate, 48000);
        ASSERT_EQ(buffers[b].size(), 8u);
        for (size_t f = 0; f < 4; ++f) {
            EXPECT_NEAR(buffers[b][2 * f], float((b * 4 + f) * 3277) / 32768.0f, 1e-4f);
            EXPECT_FLOAT_EQ(buffers[b][2 * f + 1], -1.0f);
        }
    }

    slot->tap = nullptr;  // removed: what comes next reaches nobody
    EXPECT_EQ(sink.write(bytes, 40), 40);
    EXPECT_EQ(buffers.size(), 2u);
}

}  // namespace
}  // namespace varnholt
