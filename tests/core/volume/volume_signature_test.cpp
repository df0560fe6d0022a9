// The volume signature hashes exactly the documented little-endian byte layout, checked
// against an independent SHA-256 of bytes laid out by hand.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/cancelled.h"
#include "support/sha256.h"
#include "volume/volume_signature.h"

namespace varnholt {

namespace {

template <class T>
void append(std::string& bytes, T value) {
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));  // this machine is little-endian, as the layout is
    bytes.append(raw, sizeof(T));
}

DICOMVolume smallVolume() {
    DICOMVolume volume;
    volume.dimensions = {2, 1, 1};
    volume.values = std::make_shared<const std::vector<float>>(std::vector<float>{1.5f, -2.0f});
    volume.origin = {-10, 20.25, 3};
    volume.xStep = {0.875, 0, 0};
    volume.yStep = {0, 0.875, 0};
    volume.zStep = {0, 0, 3.5};
    return volume;
}

TEST(VolumeSignature, HashesShapeGeometryAndValuesInTheirLayout) {
    const DICOMVolume volume = smallVolume();
    std::string bytes;
    for (std::uint32_t dimension : {2u, 1u, 1u}) append(bytes, dimension);
    for (double component : {-10.0, 20.25, 3.0, 0.875, 0.0, 0.0, 0.0, 0.875, 0.0, 0.0, 0.0, 3.5})
        append(bytes, component);
    for (float value : {1.5f, -2.0f}) append(bytes, value);
    ASSERT_EQ(bytes.size(), 12u + 96u + 8u);
    EXPECT_EQ(volumeSignature(volume), sha256Hex(bytes.data(), bytes.size()));

    // Each part of the volume the signature covers changes it.
    DICOMVolume otherValue = volume, otherStep = volume, otherShape = volume;
    otherValue.values = std::make_shared<const std::vector<float>>(std::vector<float>{1.5f, -2.5f});
    otherStep.zStep.z = 3.25;
    otherShape.dimensions = {1, 2, 1};
    for (const DICOMVolume* other : {&otherValue, &otherStep, &otherShape})
        EXPECT_NE(volumeSignature(*other), volumeSignature(volume));
}

TEST(VolumeSignature, StopsWhenCancelled) {
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(volumeSignature(smallVolume(), stop.get_token()), Cancelled);
}

}  // namespace

}  // namespace varnholt
