#pragma once
// The small pictures of the series strip: a series thumbnail per series card and a slice
// thumbnail per slice of the active pane's series. Each is one decoded frame from the
// workspace's pixel cache, reduced to at most 192 pixels on its longer side on the raster
// cache's queue, through the image's own window (from the file, else the automatic one)
// and never inverted, whatever the panes show. A picture whose image runs towards the
// patient's head downwards is drawn mirrored top to bottom, so the head is up.
//
// Loads are keyed by what they show (a series id, a slice's frame key): a load runs while
// its row is near the visible part of the strip and is cancelled when the row goes away;
// after each hop it checks that it was not cancelled and that it is still the current load
// of its key, and drops its result otherwise. A slice's picture is freed when its row goes
// away and loaded again when it comes back; a series keeps its picture.
#include <QHash>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>
#include <stop_token>

#include "dicom/dicom_frame.h"
#include "dicom/dicom_image.h"
#include "dicom/dicom_series.h"
#include "workspace/lightbox_tile.h"

namespace varnholt {

class DICOMWorkspace;

/// What a thumbnail draws: the picture (none: the placeholder), the physical aspect
/// ratio (width / height) and whether it is drawn mirrored top to bottom.
struct DICOMThumbnailLook {
    std::optional<QImage> bitmap;
    double ratio = 1.0;
    bool mirrored = false;
};

/// The longer side of a thumbnail's picture, in pixels.
inline constexpr int kThumbnailLimit = 192;

/// The frame a series thumbnail shows: frame 0 of the document in the middle of the
/// series' document order (index count / 2).
DICOMFrame seriesThumbnailFrame(const DICOMSeries& series);

/// The physical aspect ratio of an image: (width × column spacing) / (height × row
/// spacing); none when that is not a finite number above 0.
std::optional<double> physicalRatio(const DICOMImage& image);

/// A series thumbnail after its load: aspect and mirroring from the image, the picture
/// from the tile (none without a tile, or when the image has no usable aspect).
DICOMThumbnailLook seriesThumbnailLook(const DICOMImage& image, const std::optional<LightboxTile>& tile);
/// A slice thumbnail after its load: with a tile, its picture with the image's mirroring
/// and aspect; without one (or without a usable aspect), `previous` unchanged.
DICOMThumbnailLook sliceThumbnailLook(DICOMThumbnailLook previous, const DICOMImage& image,
                                      const std::optional<LightboxTile>& tile);

/// Where a picture of aspect `ratio` is drawn in `area`: the largest rectangle of that
/// aspect inside it, centred (empty for a ratio that is not above 0).
QRectF thumbnailRect(const QRectF& area, double ratio);

class DICOMThumbnails final : public QObject {
    Q_OBJECT

public:
    enum class Kind { series, slice };

    explicit DICOMThumbnails(DICOMWorkspace* workspace, QObject* parent = nullptr);
    ~DICOMThumbnails() override;

    /// Starts loading the thumbnail under `key` unless its load runs or (series) it has a
    /// picture already.
    void request(Kind kind, const QString& key, const DICOMFrame& frame);
    /// The row under `key` went away: its load is cancelled and a slice's picture freed
    /// (its aspect and mirroring stay).
    void release(Kind kind, const QString& key);
    /// Cancels every load and forgets every thumbnail (a new study).
    void clear();

    /// The look under `key` (start values when nothing was loaded).
    DICOMThumbnailLook look(Kind kind, const QString& key) const;
    bool loading(Kind kind, const QString& key) const;
    /// Keys whose load runs, for tests.
    int running() const;

signals:
    /// A thumbnail's look changed.
    void changed();

private:
    struct Entry {
        DICOMThumbnailLook look;
        std::optional<std::stop_source> load;  // the running load
        std::uint64_t ticket = 0;              // identifies the current load
    };
    static QString slot(Kind kind, const QString& key);
    void finish(Kind kind, const QString& slotKey, const DICOMImage& image, const std::optional<LightboxTile>& tile);
    bool current(const QString& slotKey, std::uint64_t ticket) const;

    DICOMWorkspace* workspace_;
    QHash<QString, Entry> entries_;
    std::uint64_t nextTicket_ = 1;
};

}  // namespace varnholt
