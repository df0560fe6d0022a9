/*
 * Decodes a DICOM file through the codec bridge and turns single frames of its stored samples into
 * images. DICOMDecodedFile::open decodes the file and checks the sample count against the header;
 * frameImage then cuts out one frame, rescaling grey samples to floats and passing colour through.
 * DICOMDecoded holds either a float buffer or a shared open file and builds the frame anew on each
 * request, while readFrameOf opens the file for one frame and closes it on return. Raw sample
 * pointers come from the codec handle, so the open file must outlive their use.
 */
#include "dicom/dicom_decoded.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "dicom/codec_failure.h"
#include "dicom/dicom_error.h"
#include "dicom/dicom_pixel_loops.h"
#include "dicom/dicom_tag_keys.h"
#include "dicom_codec.h"
#include "support/file_url.h"

namespace varnholt {

namespace {

// The most samples one decoded document may hold.
constexpr uint64_t kMaximumSamples = 128'000'000;

// Words rescaled in one part: words go eight at a time, so a 512 × 512 frame is rescaled in
// about as long as it takes to wake the pool's threads, and shares no part with them.
constexpr std::size_t kWordsPerPart = 1 << 20;

DICOMError mismatchedSize() { return DICOMError("Размер декодированных пикселей не совпал с DICOM"); }

/// One finite number, or nothing (empty, multi-valued or unreadable text).
std::optional<double> singleNumber(std::string_view text) {
    const std::vector<double> numbers = DICOMDocument::numbers(text);
    if (numbers.size() != 1) return std::nullopt;
    return numbers.front();
}

/// A Pixel Padding Value or Range Limit as a stored value, or nothing when unusable.
std::optional<int64_t> paddingBound(const DICOMTags& tags, std::string_view key, bool signedPixels) {
    // The text may give the same 16 bits as signed or unsigned, so the accepted range spans both.
    // With signed pixels 63536 becomes 63536 − 65536 = −2000, the value the samples really hold.
    const auto text = findTag(tags, key);
    if (!text) return std::nullopt;
    auto bound = parseDICOMInteger(*text);
    if (!bound || *bound < -32'768 || *bound > 65'535) return std::nullopt;
    if (signedPixels && *bound > 32'767) *bound -= 65'536;
    return bound;
}

std::optional<PaddingRange> paddingRange(const DICOMTags& tags) {
    // Only the exact value "1" means signed; a missing tag counts as unsigned.
    const bool signedPixels = findTag(tags, tag_key::kPixelRepresentation) == std::string_view("1");
    const auto padding = paddingBound(tags, tag_key::kPixelPaddingValue, signedPixels);
    if (!padding) return std::nullopt;
    // Without a usable limit the range shrinks to the single padding value. The two bounds may
    // come in either order, so they are sorted: padding −1000 with limit −2000 gives −2000 …
    // −1000.
    const int64_t limit = paddingBound(tags, tag_key::kPixelPaddingRangeLimit, signedPixels).value_or(*padding);
    return PaddingRange{static_cast<double>(std::min(*padding, limit)), static_cast<double>(std::max(*padding, limit))};
}

/// Rescales `count` samples of `all` from `first` on into `values`; false as rescaleSamples.
bool rescaleStored(const StoredSamples& all, size_t first, size_t count, double slope, double intercept,
                   const std::optional<PaddingRange>& padding, float* values) {
    // `first` counts samples, not bytes, so the pointer must be cast to the element type before it
    // is advanced. Whatever is not one of the two word encodings is read as float.
    switch (all.encoding) {
        case DCB_SAMPLES_UINT16:
            return rescaleSamples(static_cast<const uint16_t*>(all.data) + first, count, slope, intercept, padding,
                                  values);
        case DCB_SAMPLES_INT16:
            return rescaleSamples(static_cast<const int16_t*>(all.data) + first, count, slope, intercept, padding,
                                  values);
        default:
            return rescaleSamples(static_cast<const float*>(all.data) + first, count, slope, intercept, padding,
                                  values);
    }
}

/// Frame `frame` of the samples `all`, laid out as `document` describes; `whole`, when
/// given, is a buffer holding exactly those samples that the image may share. With
/// `into`, a monochrome frame's values are written there and the image holds none.
DICOMImage frameImage(const DICOMDocument& document, int components, float colorMaximum, const StoredSamples& all,
                      const std::shared_ptr<const std::vector<float>>* whole, int frame, float* into = nullptr) {
    if (!document.isImage() || frame < 0 || frame >= document.frameCount() || (components != 1 && components != 3))
        throw DICOMError("Кадр отсутствует");
    const int rows = document.rows();
    const int columns = document.columns();
    const size_t n = static_cast<size_t>(rows) * static_cast<size_t>(columns) * static_cast<size_t>(components);
    // For 512 × 512 grey pixels n is 262,144; frame 2 then starts at sample 524,288 and needs at
    // least 786,432 samples in all.
    const size_t start = n * static_cast<size_t>(frame);
    if (!all.data || all.size < start + n) throw DICOMError("Недостаточно данных для кадра DICOM");
    // Only grey samples come as words.
    if (components != 1 && all.encoding != DCB_SAMPLES_FLOAT32) throw mismatchedSize();

    // Attributes are looked up for this frame, so slope, intercept, padding and spacing may differ
    // between frames of one file.
    const DICOMTags attributes = document.attributes(frame);
    // An absent tag means slope 1 and intercept 0. A tag that is present but does not give exactly
    // one number is an error rather than a silent default, as is a slope of 0, which would flatten
    // every pixel to the intercept.
    const auto slope = singleNumber(findTag(attributes, tag_key::kRescaleSlope).value_or("1"));
    const auto intercept = singleNumber(findTag(attributes, tag_key::kRescaleIntercept).value_or("0"));
    if (!slope || *slope == 0 || !intercept) throw DICOMError("Некорректное DICOM-масштабирование интенсивности");

    DICOMImage image;
    image.width = columns;
    image.height = rows;
    image.components = components;
    image.colorMaximum = colorMaximum;

    if (components == 1) {
        const auto padding = paddingRange(attributes);
        // Stays null when the caller supplies a buffer, and so does image.values in the end.
        std::shared_ptr<std::vector<float>> values;
        if (!into) {
            values = std::make_shared<std::vector<float>>(n);
            into = values->data();
        }
        // Atomic because several parts may run at once and report overflow; it is read only after
        // inParts returns.
        std::atomic<bool> overflow = false;
        const bool words = all.encoding != DCB_SAMPLES_FLOAT32;
        // Parts write disjoint stretches of `into`, each at the same offset as its source within
        // the frame. A 512 × 512 frame of words, 262,144 samples, fits into one part of 1,048,576.
        inParts(
            n,
            [&](std::size_t first, std::size_t length) {
                if (!rescaleStored(all, start + first, length, *slope, *intercept, padding, into + first))
                    overflow = true;
            },
            words ? kWordsPerPart : kSamplesPerPart);
        // By now the values are written, so a caller's buffer has been overwritten even though no
        // image is returned.
        if (overflow) throw DICOMError("Значение интенсивности DICOM вне числового диапазона");
        image.values = std::move(values);
    } else if (into) {
        // colour samples are not written into a caller's buffer
    } else if (whole && start == 0 && all.size == n) {
        image.values = *whole;  // the only frame: share the buffer instead of copying it
    } else {
        const float* source = static_cast<const float*>(all.data) + start;
        image.values = std::make_shared<const std::vector<float>>(source, source + n);
    }

    // Needs exactly two values, row spacing first, each above 0 and below 1000; otherwise the
    // image stays uncalibrated.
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

void DICOMDecodedFile::HandleCloser::operator()(dcb_document* handle) const { dcb_close(handle); }

DICOMDecodedFile DICOMDecodedFile::open(const std::filesystem::path& file) {
    char error[1024] = {};
    DICOMDecodedFile opened;
    opened.handle_.reset(dcb_open(file.c_str(), 1, error, sizeof error));
    // The message is measured with a bound, so the read stays inside the buffer even if no
    // terminator was written.
    if (!opened.handle_)
        throw DICOMError(codecFailureSentence(std::string_view(error, strnlen(error, sizeof error)), CodecRead::image));
    opened.document_ = DICOMDocument::parse(file, opened.handle_.get());

    const DICOMDocument& document = opened.document_;
    opened.components_ = dcb_components(opened.handle_.get());
    opened.count_ = dcb_sample_count(opened.handle_.get());
    // frameImage computes offsets from the header's dimensions, so the decoded count must match
    // them exactly: 512 × 512 × 10 frames × 1 component requires 2,621,440 samples. The products
    // are formed in 64 bits to keep large dimensions from wrapping.
    const bool consistent =
        document.isImage() && (opened.components_ == 1 || opened.components_ == 3) &&
        opened.count_ <= kMaximumSamples &&
        opened.count_ == static_cast<uint64_t>(document.rows()) * static_cast<uint64_t>(document.columns()) *
                             static_cast<uint64_t>(document.frameCount()) * static_cast<uint64_t>(opened.components_);
    if (!consistent) throw mismatchedSize();
    opened.colorMaximum_ = dcb_color_maximum(opened.handle_.get());
    return opened;
}

DICOMDecodedFile DICOMDecodedFile::open(const DICOMDocument& document) {
    if (document.path.empty()) throw DICOMError("Не удалось декодировать снимок: " + document.url);
    return open(document.path);
}

// The result only borrows the samples: it carries a raw pointer and no ownership of the handle.
StoredSamples DICOMDecodedFile::samples() const {
    const void* samples = dcb_sample_data(handle_.get());
    if (!samples) throw mismatchedSize();
    return {samples, dcb_sample_encoding(handle_.get()), count_};
}

// `values` needs room for rows × columns floats. Colour frames leave it untouched, and a null
// pointer makes the image allocate its own values.
DICOMImage DICOMDecodedFile::imageInto(int frame, float* values) const {
    return frameImage(document_, components_, colorMaximum_, samples(), nullptr, frame, values);
}

DICOMDecoded DICOMDecoded::read(const std::filesystem::path& file) {
    auto opened = std::make_shared<DICOMDecodedFile>(DICOMDecodedFile::open(file));
    opened->samples();  // mapped now, so that a failure is the read's and not a frame's
    DICOMDecoded decoded;
    decoded.document = opened->document_;
    decoded.components = opened->components_;
    decoded.colorMaximum = opened->colorMaximum_;
    // Moved last, because the lines above still read from `opened`. Copies of the result then
    // share one open file.
    decoded.codecSamples = std::move(opened);
    return decoded;
}

size_t DICOMDecoded::sampleCount() const {
    if (samples) return samples->size();
    return codecSamples ? codecSamples->count_ : 0;
}

size_t DICOMDecoded::sampleBytes() const {
    if (samples) return samples->size() * sizeof(float);
    if (!codecSamples) return 0;
    // Words take 2 bytes and floats 4, so the same 262,144 samples count as 524,288 or 1,048,576
    // bytes.
    const bool words = dcb_sample_encoding(codecSamples->handle_.get()) != DCB_SAMPLES_FLOAT32;
    return codecSamples->count_ * (words ? sizeof(std::uint16_t) : sizeof(float));
}

DICOMDecoded DICOMDecoded::readFileOf(const DICOMDocument& document) {
    if (document.path.empty()) throw DICOMError("Не удалось декодировать снимок: " + document.url);
    return read(document.path);
}

DICOMImage DICOMDecoded::image(int frame) const {
    if (!samples && codecSamples)
        return frameImage(document, components, colorMaximum, codecSamples->samples(), nullptr, frame);
    // Passing `samples` along lets a colour document with a single frame share the buffer. With
    // neither store present the data pointer is null, and frameImage throws before it could share
    // an empty one.
    const StoredSamples all{samples ? samples->data() : nullptr, DCB_SAMPLES_FLOAT32, samples ? samples->size() : 0};
    return frameImage(document, components, colorMaximum, all, &samples, frame);
}

DICOMImage DICOMDecoded::readFrameOf(const DICOMDocument& document, int frame,
                                     const std::function<void(const DICOMDocument& read)>& accept) {
    const DICOMDecodedFile opened = DICOMDecodedFile::open(document);
    // Runs on the header just read, before any frame is built, so `accept` can reject the file by
    // throwing.
    if (accept) accept(opened.document_);
    // No shareable buffer is passed, so the image gets its own copy of the values and stays valid
    // once `opened` closes the file.
    return frameImage(opened.document_, opened.components_, opened.colorMaximum_, opened.samples(), nullptr, frame);
}

}  // namespace varnholt
