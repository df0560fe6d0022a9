/*
 * Loads the strip's small pictures and keeps them in one hash. A request takes a ticket, gets the
 * decoded image from the pixel cache, then a reduced tile from the raster cache, and finish turns
 * both into the entry's look. An entry's stop source is present only while its load runs, so it is
 * the busy flag as well as the means to cancel.
 */
#include "panels/dicom_thumbnails.h"

#include <cmath>
#include <exception>
#include <utility>

#include "workspace/dicom_pixel_cache.h"
#include "workspace/dicom_raster_cache.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

// The series must have at least one document. Four documents give index 2, and so do five.
DICOMFrame seriesThumbnailFrame(const DICOMSeries& series) {
    return DICOMFrame{series.documents[series.documents.size() / 2], 0};
}

// 512 columns at 0.5 over 256 rows at 1.0 give 1.0. A zero height or row spacing makes the
// quotient infinite or NaN, hence none.
std::optional<double> physicalRatio(const DICOMImage& image) {
    const double ratio = (image.width * image.columnSpacing) / (image.height * image.rowSpacing);
    if (!std::isfinite(ratio) || ratio <= 0) return std::nullopt;
    return ratio;
}

DICOMThumbnailLook seriesThumbnailLook(const DICOMImage& image, const std::optional<LightboxTile>& tile) {
    const std::optional<double> ratio = physicalRatio(image);
    DICOMThumbnailLook look;
    look.ratio = ratio.value_or(1.0);
    look.mirrored = image.superiorAtBottom();
    if (tile && ratio) look.bitmap = tile->image;
    return look;
}

DICOMThumbnailLook sliceThumbnailLook(DICOMThumbnailLook previous, const DICOMImage& image,
                                      const std::optional<LightboxTile>& tile) {
    const std::optional<double> ratio = physicalRatio(image);
    if (!tile || !ratio) return previous;
    return DICOMThumbnailLook{tile->image, *ratio, image.superiorAtBottom()};
}

// Full width is tried first: in 100 × 80, ratio 2 gives 100 × 50, while ratio 0.5 would need a
// height of 200 and becomes 40 × 80. The negated test also rejects NaN.
QRectF thumbnailRect(const QRectF& area, double ratio) {
    if (!(ratio > 0) || !std::isfinite(ratio) || area.isEmpty()) return {};
    double width = area.width();
    double height = width / ratio;
    if (height > area.height()) {
        height = area.height();
        width = height * ratio;
    }
    return QRectF(area.center().x() - width / 2, area.center().y() - height / 2, width, height);
}

DICOMThumbnails::DICOMThumbnails(DICOMWorkspace* workspace, QObject* parent) : QObject(parent), workspace_(workspace) {}

DICOMThumbnails::~DICOMThumbnails() { clear(); }

// The prefix keeps a series id and a slice key of the same text apart in the shared hash.
QString DICOMThumbnails::slot(Kind kind, const QString& key) {
    return (kind == Kind::series ? QStringLiteral("series|") : QStringLiteral("slice|")) + key;
}

// If ticket 5 is released and its key requested again as 6, the late result of 5 finds a running
// load but fails on the ticket.
bool DICOMThumbnails::current(const QString& slotKey, std::uint64_t ticket) const {
    const auto found = entries_.constFind(slotKey);
    return found != entries_.cend() && found->load && found->ticket == ticket && !found->load->stop_requested();
}

void DICOMThumbnails::request(Kind kind, const QString& key, const DICOMFrame& frame) {
    const QString slotKey = slot(kind, key);
    Entry& entry = entries_[slotKey];
    if (entry.load) return;
    // A series whose load failed or brought no picture passes this test, so a later request tries
    // again.
    if (kind == Kind::series && entry.look.bitmap) return;
    // Ticket and stop source are stored before the cache is called, so that its callbacks find
    // them.
    const std::uint64_t ticket = nextTicket_++;
    entry.ticket = ticket;
    entry.load.emplace();
    const std::stop_token stop = entry.load->get_token();
    workspace_->cache().image(
        frame.document, frame.index, stop, this,
        [this, kind, slotKey, ticket, stop](DICOMImage image) {
            if (!current(slotKey, ticket)) return;
            workspace_->rasters().preview(image, std::nullopt, false, kThumbnailLimit, stop, this,
                                          [this, kind, slotKey, ticket, image](std::optional<LightboxTile> tile) {
                                              if (current(slotKey, ticket)) finish(kind, slotKey, image, tile);
                                          });
        },
        [this, slotKey, ticket](std::exception_ptr) {
            // A frame that cannot be decoded keeps its placeholder; nothing is reported.
            if (current(slotKey, ticket)) entries_[slotKey].load.reset();
        });
}

void DICOMThumbnails::finish(Kind kind, const QString& slotKey, const DICOMImage& image,
                             const std::optional<LightboxTile>& tile) {
    Entry& entry = entries_[slotKey];
    // Cleared before changed goes out, so a handler that asks loading gets false.
    entry.load.reset();
    entry.look = kind == Kind::series ? seriesThumbnailLook(image, tile) : sliceThumbnailLook(entry.look, image, tile);
    emit changed();
}

void DICOMThumbnails::release(Kind kind, const QString& key) {
    const auto found = entries_.find(slot(kind, key));
    if (found == entries_.end()) return;
    if (found->load) {
        // Stopped explicitly, since dropping the source alone would leave the tokens already
        // handed out unstopped.
        found->load->request_stop();
        found->load.reset();
    }
    if (kind == Kind::slice && found->look.bitmap) {
        found->look.bitmap.reset();
        emit changed();
    }
}

// Emits no changed. nextTicket_ runs on, so a result from before the clear cannot match a new
// entry under the same key.
void DICOMThumbnails::clear() {
    for (Entry& entry : entries_)
        if (entry.load) entry.load->request_stop();
    entries_.clear();
}

DICOMThumbnailLook DICOMThumbnails::look(Kind kind, const QString& key) const {
    const auto found = entries_.constFind(slot(kind, key));
    return found == entries_.cend() ? DICOMThumbnailLook{} : found->look;
}

bool DICOMThumbnails::loading(Kind kind, const QString& key) const {
    const auto found = entries_.constFind(slot(kind, key));
    return found != entries_.cend() && found->load.has_value();
}

int DICOMThumbnails::running() const {
    int count = 0;
    for (const Entry& entry : entries_)
        if (entry.load) ++count;
    return count;
}

}  // namespace varnholt
