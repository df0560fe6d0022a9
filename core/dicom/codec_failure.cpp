/*
 * Builds the Russian sentence for a failed codec read: the opening words depend on which read
 * failed, the ending on a table lookup of the bridge's English message. The bridge's own text
 * serves only as a key and never enters the result.
 */
#include "dicom/codec_failure.h"

namespace varnholt {

namespace {

struct Reason {
    std::string_view bridge;
    std::string_view russian;
};

constexpr std::string_view kTruncated = "пиксельные данные короче, чем указано в заголовке";

// The left column must equal the bridge's messages character for character; a message reworded
// there without a change here falls back to the general reason.
constexpr Reason kReasons[] = {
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
};

constexpr std::string_view kGeneralReason = "файл повреждён или его формат не поддерживается";

// Compares whole strings, not prefixes: "Too many frames" finds its entry, while "Too many frames:
// 200000" or an empty message gets kGeneralReason.
std::string_view reasonOf(std::string_view bridgeMessage) {
    for (const Reason& reason : kReasons)
        if (reason.bridge == bridgeMessage) return reason.russian;
    return kGeneralReason;
}

}  // namespace

std::string codecFailureSentence(std::string_view bridgeMessage, CodecRead read) {
    std::string sentence(read == CodecRead::header ? "Не удалось прочитать заголовок DICOM: "
                                                   : "Не удалось декодировать снимок: ");
    sentence += reasonOf(bridgeMessage);
    return sentence;
}

}  // namespace varnholt
