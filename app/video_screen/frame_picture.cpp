/*
 * Turns a video frame into an RGB32 picture of the requested size, scaling by nearest sample and
 * converting colours in the same pass. pictureOfFrame maps a 4:2:0 frame and describes its memory
 * as Planes, tablesFor picks the colour tables, and convert prepares column lookups and splits the
 * rows into bands for convertRows. Other frames, and those that cannot be mapped as needed, go
 * through QImage instead. The caller's picture is kept as the target when its size and format
 * already fit.
 */
#include "video_screen/frame_picture.h"

#include <QVideoFrameFormat>

#include <algorithm>
#include <array>
#include <cstdint>
#include <future>
#include <system_error>
#include <thread>
#include <vector>

#include "support/usable_cores.h"

namespace varnholt {

namespace {

constexpr int kShift = 16;
// Half a unit in fixed point, 32768, which makes the later right shift round to nearest instead of
// down.
constexpr int kHalf = 1 << (kShift - 1);

/// The lookup tables of one colour matrix and range, in fixed point.
struct YUVTables {
    std::array<int, 256> y{}, rV{}, gU{}, gV{}, bU{};

    // kr and kb are the weights of red and blue in luma; green gets the rest. Limited range is
    // stretched to the full one: luma 16 maps to 0 and 235 to 219 * 255 / 219 = 255. Chroma is
    // centred on 128.
    YUVTables(double kr, double kb, bool fullRange) {
        const double kg = 1 - kr - kb;
        const double yScale = fullRange ? 1.0 : 255.0 / 219.0;
        const double cScale = fullRange ? 1.0 : 255.0 / 224.0;
        const int yOffset = fullRange ? 0 : 16;
        auto fixed = [](double value) { return int(value * (1 << kShift) + (value < 0 ? -0.5 : 0.5)); };
        for (int i = 0; i < 256; ++i) {
            const double c = (i - 128) * cScale;
            // Each colour channel adds exactly one y entry, so the rounding half is put here and
            // nowhere else.
            y[i] = fixed((i - yOffset) * yScale) + kHalf;
            // With kr 0.299 and full range the factor is 2 * 0.701 = 1.402 per step of V away from
            // 128.
            rV[i] = fixed(2 * (1 - kr) * c);
            bU[i] = fixed(2 * (1 - kb) * c);
            gU[i] = fixed(-2 * kb * (1 - kb) / kg * c);
            gV[i] = fixed(-2 * kr * (1 - kr) / kg * c);
        }
    }
};

const YUVTables& tablesFor(const QVideoFrameFormat& format) {
    // Built once, on the first call, and only read afterwards.
    static const YUVTables bt601Limited(0.299, 0.114, false), bt601Full(0.299, 0.114, true),
        bt709Limited(0.2126, 0.0722, false), bt709Full(0.2126, 0.0722, true);
    const bool full = format.colorRange() == QVideoFrameFormat::ColorRange_Full;
    bool bt601 = format.colorSpace() == QVideoFrameFormat::ColorSpace_BT601;
    // A frame that names no colour space is judged by its height: 576 rows are read as BT.601, 720
    // as BT.709. Any other named space is treated as BT.709.
    if (format.colorSpace() == QVideoFrameFormat::ColorSpace_Undefined) bt601 = format.frameHeight() < 720;
    if (bt601) return full ? bt601Full : bt601Limited;
    return full ? bt709Full : bt709Limited;
}

// Sums can leave the byte range: limited-range luma 0 comes to about -18.6 and is clamped to 0.
inline uint32_t clamp8(int value) { return uint32_t(std::clamp(value >> kShift, 0, 255)); }

/// The planes of one 4:2:0 frame: luma, and chroma either as two planes or interleaved.
struct Planes {
    const uchar* y;
    const uchar* u;
    const uchar* v;
    int yStride;
    int cStride;
    int cStep;  // 1 for planar chroma, 2 for interleaved
};

/// The rows a single pass converts at the least; a larger picture is split into bands
/// converted side by side.
constexpr int kRowsPerBand = 120;
constexpr unsigned kMostBands = 4;

// Converts the rows from firstRow up to but not including endRow. Everything else is only read, so
// bands with separate rows can run at once without a lock.
void convertRows(const Planes& planes, QSize source, const YUVTables& tables, const std::vector<int>& columns,
                 const std::vector<int>& chromaColumns, uchar* pixels, qsizetype bytesPerLine, QSize size, int firstRow,
                 int endRow) {
    const int width = size.width();
    const int height = size.height();
    for (int row = firstRow; row < endRow; ++row) {
        // Takes the source row at the centre of the target row: from 1080 rows to 540, row 0 reads
        // 1 and row 1 reads 3. The 64-bit product keeps large sizes from overflowing.
        const int sy =
            std::min(int((int64_t(row) * source.height() + source.height() / 2) / height), source.height() - 1);
        const uchar* yRow = planes.y + qsizetype(sy) * planes.yStride;
        // Chroma has half the rows of luma, so source rows 6 and 7 both use chroma row 3.
        const uchar* uRow = planes.u + qsizetype(sy / 2) * planes.cStride;
        const uchar* vRow = planes.v + qsizetype(sy / 2) * planes.cStride;
        auto* out = reinterpret_cast<uint32_t*>(pixels + qsizetype(row) * bytesPerLine);
        for (int x = 0; x < width; ++x) {
            const int luma = tables.y[yRow[columns[std::size_t(x)]]];
            const int c = chromaColumns[std::size_t(x)];
            const uchar u = uRow[c];
            const uchar v = vRow[c];
            // An RGB32 pixel is 0xffRRGGBB, with the top byte opaque.
            out[x] = 0xff000000u | clamp8(luma + tables.rV[v]) << 16 | clamp8(luma + tables.gU[u] + tables.gV[v]) << 8 |
                     clamp8(luma + tables.bU[u]);
        }
    }
}

void convert(const Planes& planes, QSize source, const YUVTables& tables, QImage& picture) {
    const int width = picture.width();
    const int height = picture.height();
    std::vector<int> columns(static_cast<std::size_t>(width));
    std::vector<int> chromaColumns(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        const int sx = int((int64_t(x) * source.width() + source.width() / 2) / width);
        columns[std::size_t(x)] = std::min(sx, source.width() - 1);
        // The step is applied after halving: source column 7 gives chroma sample 3, at byte 3 for
        // planar and byte 6 for interleaved chroma.
        chromaColumns[std::size_t(x)] = (columns[std::size_t(x)] / 2) * planes.cStep;
    }
    // Detached once here: the bands write into this one buffer.
    uchar* pixels = picture.bits();
    const qsizetype bytesPerLine = picture.bytesPerLine();
    // A height of 100 gives one band, 360 up to three and 1080 up to four, as far as the usable
    // cores allow.
    const unsigned bands = std::clamp(unsigned(height / kRowsPerBand), 1u,
                                      std::min(kMostBands, usableCores()));
    std::vector<std::future<void>> others;
    // Neighbouring bands share their boundary, so no row is missed or done twice: 1000 rows in
    // three bands start at 0, 333 and 666.
    const auto bandStart = [&](unsigned band) { return int(int64_t(height) * band / bands); };
    // Bands that get no thread of their own (the system has none to give) are done here.
    unsigned ownFrom = 1;
    // If a thread cannot be started, ownFrom stays at that band, and the loop below converts it
    // and those after it.
    try {
        for (; ownFrom < bands; ++ownFrom)
            others.push_back(std::async(std::launch::async, convertRows, std::cref(planes), source, std::cref(tables),
                                        std::cref(columns), std::cref(chromaColumns), pixels, bytesPerLine,
                                        picture.size(), bandStart(ownFrom), bandStart(ownFrom + 1)));
    } catch (const std::system_error&) {}
    convertRows(planes, source, tables, columns, chromaColumns, pixels, bytesPerLine, picture.size(), 0, bandStart(1));
    for (unsigned band = ownFrom; band < bands; ++band)
        convertRows(planes, source, tables, columns, chromaColumns, pixels, bytesPerLine, picture.size(),
                    bandStart(band), bandStart(band + 1));
    // The threads hold references to the planes and the column tables, so they must finish before
    // this function returns.
    for (std::future<void>& other : others) other.get();
}

bool isFourTwoZero(QVideoFrameFormat::PixelFormat format) {
    switch (format) {
        case QVideoFrameFormat::Format_YUV420P:
        case QVideoFrameFormat::Format_YV12:
        case QVideoFrameFormat::Format_NV12:
        case QVideoFrameFormat::Format_NV21:
            return true;
        default:
            return false;
    }
}

}  // namespace

void pictureOfFrame(const QVideoFrame& frame, QSize size, QImage& picture) {
    if (!frame.isValid() || size.isEmpty()) {
        picture = QImage();
        return;
    }
    const QVideoFrameFormat::PixelFormat format = frame.pixelFormat();
    // Mapping needs a frame that is not const; the copy refers to the same frame data.
    QVideoFrame mapped = frame;
    // A planar frame needs its three planes, a semi-planar one its two; a frame mapped
    // otherwise goes the general way.
    const int planesNeeded =
        format == QVideoFrameFormat::Format_NV12 || format == QVideoFrameFormat::Format_NV21 ? 2 : 3;
    const bool mappedHere = isFourTwoZero(format) && mapped.map(QVideoFrame::ReadOnly);
    if (mappedHere && mapped.planeCount() < planesNeeded) mapped.unmap();
    if (!mappedHere || !mapped.isMapped()) {
        const QImage whole = frame.toImage();
        // A null image is passed on as it is, without scaling.
        picture = whole.isNull() || whole.size() == size
                      ? whole
                      : whole.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        return;
    }
    if (picture.size() != size || picture.format() != QImage::Format_RGB32)
        picture = QImage(size, QImage::Format_RGB32);
    Planes planes{};
    switch (format) {
        case QVideoFrameFormat::Format_YUV420P:
            planes = {mapped.bits(0),         mapped.bits(1),         mapped.bits(2),
                      mapped.bytesPerLine(0), mapped.bytesPerLine(1), 1};
            break;
        case QVideoFrameFormat::Format_YV12:
            // YV12 stores V before U, so planes 1 and 2 change places.
            planes = {mapped.bits(0),         mapped.bits(2),         mapped.bits(1),
                      mapped.bytesPerLine(0), mapped.bytesPerLine(1), 1};
            break;
        case QVideoFrameFormat::Format_NV12:
            // Chroma bytes alternate U, V here, so V starts one byte after U in the same plane;
            // NV21 has them the other way round.
            planes = {mapped.bits(0),         mapped.bits(1),         mapped.bits(1) + 1,
                      mapped.bytesPerLine(0), mapped.bytesPerLine(1), 2};
            break;
        default:  // NV21
            planes = {mapped.bits(0),         mapped.bits(1) + 1,     mapped.bits(1),
                      mapped.bytesPerLine(0), mapped.bytesPerLine(1), 2};
            break;
    }
    convert(planes, frame.size(), tablesFor(frame.surfaceFormat()), picture);
    // The plane pointers are valid only while the frame is mapped, and convert returns after its
    // last band is done.
    mapped.unmap();
}

}  // namespace varnholt
