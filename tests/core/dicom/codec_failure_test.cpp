// What a failed open of the codec bridge shows: a Russian sentence for each of the
// bridge's messages, and a general one for texts the bridge passes on from GDCM.
#include <gtest/gtest.h>

#include <string>

#include "dicom/codec_failure.h"

namespace varnholt {
namespace {

const std::string kImage = "Не удалось декодировать снимок: ";
const std::string kHeader = "Не удалось прочитать заголовок DICOM: ";
const std::string kTruncated = "пиксельные данные короче, чем указано в заголовке";
const std::string kGeneral = "файл повреждён или его формат не поддерживается";

struct FailureCase {
    const char* bridge;
    std::string reason;
};

const FailureCase kFailures[] = {
    {"Not a readable DICOM file", "файл повреждён или не является файлом DICOM"},
    {"Not a supported DICOM image", "в файле нет изображения, которое программа может показать"},
    {"Too many frames", "в файле больше 100 000 кадров"},
    {"Palette LUT conversion failed", "не удалось применить цветовую палитру"},
    {"Unsupported color space", "цветовое пространство не поддерживается"},
    {"Planar conversion failed", "не удалось переставить цветовые плоскости"},
    {"Unsupported samples per pixel", "неподдерживаемое число цветовых компонентов"},
    {"Pixel data exceeds 128 million samples", "изображение больше 128 млн значений"},
    {"Decoded pixel buffer exceeds limit", "раскодированные пиксели больше допустимого объёма"},
    {"Transfer syntax could not be decoded", "сжатые пиксельные данные не удалось раскодировать"},
    {"Truncated bit pixels", kTruncated},
    {"Truncated pixel buffer", kTruncated},
    {"Unsupported pixel scalar type", "тип значений пикселей не поддерживается"},
    // Passed on by the bridge from GDCM and the standard library, or its catch-all.
    {"DICOM decoder error", kGeneral},
    {"std::bad_alloc", kGeneral},
    {"Bits Stored is larger than Bits Allocated", kGeneral},
    {"truncated pixel buffer", kGeneral},  // the bridge's texts are matched exactly
    {"", kGeneral},
};

TEST(CodecFailure, EveryBridgeMessageBecomesARussianSentence) {
    for (const FailureCase& row : kFailures) {
        EXPECT_EQ(codecFailureSentence(row.bridge, CodecRead::image), kImage + row.reason) << row.bridge;
        EXPECT_EQ(codecFailureSentence(row.bridge, CodecRead::header), kHeader + row.reason) << row.bridge;
    }
}

}  // namespace
}  // namespace varnholt
