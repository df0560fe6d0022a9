#include "dicom/dicom_decoded.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "dicom/dicom_error.h"
#include "dicom/dicom_pixel_loops.h"
#include "dicom/dicom_tag_keys.h"
#include "dicom_codec.h"
#include "support/file_url.h"

namespace varnholt {

namespace {

// The most samples one decoded document may hold.
constexpr uint64_t kMaximumSamples = 128'000'000;

/// Closes a codec handle on every path out of read().
struct HandleCloser {
    void operator()(dcb_document* handle) const { dcb_close(handle); }
};
using Handle = std::unique_ptr<dcb_document, HandleCloser>;

/// One finite number, or nothing (empty, multi-valued or unreadable text).
std::optional<double> singleNumber(std::string_view text) {
    const std::vector<double> numbers = DICOMDocument::numbers(text);
    if (numbers.size() != 1) return std::nullopt;
    return numbers.front();
}

/// A Pixel Padding Value or Range Limit as a stored value, or nothing when unusable.
std::optional<int64_t> paddingBound(const DICOMTags& tags, std::string_view key, bool signedPixels) {
    const auto text = findTag(tags, key);
    if (!text) return std::nullopt;
    auto bound = parseDICOMInteger(*text);
    if (!bound || *bound < -32'768 || *bound > 65'535) return std::nullopt;
    if (signedPixels && *bound > 32'767) *bound -= 65'536;
    return bound;
}

std::optional<PaddingRange> paddingRange(const DICOMTags& tags) {
    const bool signedPixels = findTag(tags, tag_key::kPixelRepresentation) == std::string_view("1");
    const auto padding = paddingBound(tags, tag_key::kPixelPaddingValue, signedPixels);
    if (!padding) return std::nullopt;
    const int64_t limit = paddingBound(tags, tag_key::kPixelPaddingRangeLimit, signedPixels).value_or(*padding);
    return PaddingRange{static_cast<double>(std::min(*padding, limit)), static_cast<double>(std::max(*padding, limit))};
}

/// A decoded file while its codec handle is open: the document read from it and every
/// sample, checked against each other, still in the codec's buffer.
struct OpenedFile {
    Handle handle;
    DICOMDocument document;
    int components = 1;
    const float* samples = nullptr;
    size_t count = 0;
    float colorMaximum = 255;
};

OpenedFile openFile(const std::filesystem::path& file) {
    char error[1024] = {};
    OpenedFile opened;
    opened.handle.reset(dcb_open(file.c_str(), 1, error, sizeof error));
    if (!opened.handle) throw DICOMError(std::string("Не удалось декодировать снимок: ") + error);
    opened.document = DICOMDocument::parse(file, opened.handle.get());

    const DICOMDocument& document = opened.document;
    opened.components = dcb_components(opened.handle.get());
    opened.count = dcb_sample_count(opened.handle.get());
    opened.samples = dcb_samples(opened.handle.get());
    const bool consistent =
        document.isImage() && (opened.components == 1 || opened.components == 3) && opened.count <= kMaximumSamples &&
        opened.count == static_cast<uint64_t>(document.rows()) * static_cast<uint64_t>(document.columns()) *
                            static_cast<uint64_t>(document.frameCount()) * static_cast<uint64_t>(opened.components) &&
        opened.samples != nullptr;
    if (!consistent) throw DICOMError("Размер декодированных пикселей не совпал с DICOM");
    opened.colorMaximum = dcb_color_maximum(opened.handle.get());
    return opened;
}

/// Frame `frame` of the `size` samples at `all`, laid out as `document` describes; `whole`,
/// when given, is a buffer holding exactly those samples that the image may share.
DICOMImage frameImage(const DICOMDocument& document, int components, float colorMaximum, const float* all, size_t size,
                      const std::shared_ptr<const std::vector<float>>* whole, int frame) {
    if (!document.isImage() || frame < 0 || frame >= document.frameCount() || (components != 1 && components != 3))
        throw DICOMError("Кадр отсутствует");
    const int rows = document.rows();
    const int columns = document.columns();
    const size_t n = static_cast<size_t>(rows) * static_cast<size_t>(columns) * static_cast<size_t>(components);
    const size_t start = n * static_cast<size_t>(frame);
    if (!all || size < start + n) throw DICOMError("Недостаточно данных для кадра DICOM");

    const DICOMTags attributes = document.attributes(frame);
    const auto slope = singleNumber(findTag(attributes, tag_key::kRescaleSlope).value_or("1"));
    const auto intercept = singleNumber(findTag(attributes, tag_key::kRescaleIntercept).value_or("0"));
    if (!slope || *slope == 0 || !intercept) throw DICOMError("Некорректное DICOM-масштабирование интенсивности");

    DICOMImage image;
    image.width = columns;
    image.height = rows;
    image.components = components;
    image.colorMaximum = colorMaximum;

    const float* source = all + start;
    if (components == 1) {
        const auto padding = paddingRange(attributes);
        auto values = std::make_shared<std::vector<float>>(n);
        std::atomic<bool> overflow = false;
        inParts(n, [&](std::size_t first, std::size_t length) {
            if (!rescaleSamples(source + first, length, *slope, *intercept, padding, values->data() + first))
                overflow = true;
        });
        if (overflow) throw DICOMError("Значение интенсивности DICOM вне числового диапазона");
        image.values = std::move(values);
    } else if (whole && start == 0 && size == n) {
        image.values = *whole;  // the only frame: share the buffer instead of copying it
    } else {
        image.values = std::make_shared<const std::vector<float>>(source, source + n);
    }

    const std::vector<double> spacing = DICOMDocument::numbers(findTag(attributes, tag_key::kPixelSpacing));
    if (spacing.size() == 2 &&
        std::all_of(spacing.begin(), spacing.end(), [](double s) { return s > 0 && s < 1000; })) {
        image.calibrated = true;
        image.rowSpacing = spacing[0];
        image.columnSpacing = spacing[1];
    }
    image.geometry = document.geometry(frame);
    image.defaultWindow = DICOMWindow::from(attributes);
    image.monochrome1 = findTag(attributes, tag_key::kPhotometricInterpretation) == std::string_view("MONOCHROME1");
    image.units = findTag(attributes, tag_key::kRescaleType) == std::string_view("HU") ? "HU" : "усл. ед.";
    return image;
}

}  // namespace

DICOMDecoded DICOMDecoded::read(const std::filesystem::path& file) {
    OpenedFile opened = openFile(file);
    DICOMDecoded decoded;
    decoded.document = std::move(opened.document);
    decoded.components = opened.components;
    decoded.samples = std::make_shared<const std::vector<float>>(opened.samples, opened.samples + opened.count);
    decoded.colorMaximum = opened.colorMaximum;
    return decoded;
}

DICOMDecoded DICOMDecoded::readFileOf(const DICOMDocument& document) {
    if (document.path.empty()) throw DICOMError("Не удалось декодировать снимок: " + document.url);
    return read(document.path);
}

DICOMImage DICOMDecoded::image(int frame) const {
    return frameImage(document, components, colorMaximum, samples ? samples->data() : nullptr,
                      samples ? samples->size() : 0, &samples, frame);
}

DICOMImage DICOMDecoded::readFrameOf(const DICOMDocument& document, int frame,
                                     const std::function<void(const DICOMDocument& read)>& accept) {
    if (document.path.empty()) throw DICOMError("Не удалось декодировать снимок: " + document.url);
    const OpenedFile opened = openFile(document.path);
    if (accept) accept(opened.document);
    return frameImage(opened.document, opened.components, opened.colorMaximum, opened.samples, opened.count, nullptr,
                      frame);
}

}  // namespace varnholt
