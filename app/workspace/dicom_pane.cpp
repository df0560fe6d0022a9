/*
 * Holds one pane's state and announces changes through Qt signals. Most setters go through one
 * compare-and-store helper, while preparing a pane for a series calls them in turn. Signals go out
 * after each single write, so a directly connected slot can run while the rest of the preparation
 * is still to come.
 */
#include "workspace/dicom_pane.h"

#include <algorithm>
#include <utility>

namespace varnholt {

DICOMPane::DICOMPane() : identity_(QUuid::createUuid()) {}

DICOMPane::~DICOMPane() { request_.cancel(); }

std::optional<DICOMFrame> DICOMPane::frame() const {
    // Covers a pane without frames too, where index 0 is already out of range.
    if (index_ < 0 || index_ >= static_cast<int>(frames_.size())) return std::nullopt;
    return frames_[static_cast<size_t>(index_)];
}

void DICOMPane::prepare(const DICOMSeries& series, std::optional<int> index, const DICOMPane* copy) {
    // The cancelled load will never clear the flag itself; without this a pane whose new
    // series has no frame to load would stay "loading" and hold cine back for ever.
    request_.cancel();
    setLoading(false);

    // Showing the same series again skips this block, so the image, zoom, rotation and flips
    // survive and only the index and link flags are set.
    if (seriesID_ != series.id) {
        setSeriesID(series.id);
        // The copy must be another pane: this pane's series is already the new one, so it would
        // pass the test with its old frames.
        if (copy && copy->seriesID() == series.id) {
            setFrames(copy->frames());
            alignment_ = copy->alignment();
        } else {
            std::vector<DICOMFrame> frames = series.frames();
            // Must come before the frames are moved into the pane.
            alignment_ = DICOMSliceIndex::fromFrames(frames);
            setFrames(std::move(frames));
        }
        setImage(std::nullopt);
        setZoom(1.0);
        setRotation(0);
        setFlipHorizontal(false);
        setFlipVertical(false);
        setInverted(false);
        setResetRevision(resetRevision_ + 1);
    }

    const int count = static_cast<int>(frames_.size());
    const int wanted = index.value_or(count / 2);
    // With 20 frames, no index gives 10 and 25 gives 19. With none, the inner minimum is -1 and
    // the outer maximum lifts it to 0, so the order of the two matters.
    setIndex(std::max(0, std::min(wanted, count - 1)));
    setSynchronized(false);
    setLinked(true);
    setParked(false);
}

namespace {
template <class T, class U>
bool differs(T& field, U&& value) {
    if (field == value) return false;
    field = std::forward<U>(value);
    return true;
}
}  // namespace

void DICOMPane::setSeriesID(std::optional<std::string> id) {
    if (differs(seriesID_, std::move(id))) emit seriesIDChanged();
}
void DICOMPane::setFrames(std::vector<DICOMFrame> frames) {
    // Written without a comparison, so setting equal frames still notifies the views.
    frames_ = std::move(frames);
    emit framesChanged();
}
void DICOMPane::setIndex(int index) {
    if (differs(index_, index)) emit indexChanged();
}
void DICOMPane::setImage(std::optional<DICOMImage> image) {
    image_ = std::move(image);
    emit imageChanged();
}
void DICOMPane::setWindow(const DICOMWindow& window) {
    if (differs(window_, window)) emit windowChanged();
}
void DICOMPane::setLoading(bool loading) {
    if (differs(loading_, loading)) emit loadingChanged();
}
void DICOMPane::setLinked(bool linked) {
    if (differs(linked_, linked)) emit linkedChanged();
}
void DICOMPane::setParked(bool parked) {
    if (differs(parked_, parked)) emit parkedChanged();
}
void DICOMPane::setSynchronized(bool synchronized) {
    if (differs(synchronized_, synchronized)) emit synchronizedChanged();
}
void DICOMPane::setInverted(bool inverted) {
    if (differs(inverted_, inverted)) emit invertedChanged();
}
void DICOMPane::setFlipHorizontal(bool flip) {
    if (differs(flipHorizontal_, flip)) emit flipHorizontalChanged();
}
void DICOMPane::setFlipVertical(bool flip) {
    if (differs(flipVertical_, flip)) emit flipVerticalChanged();
}
void DICOMPane::setZoom(double zoom) {
    if (differs(zoom_, zoom)) emit zoomChanged();
}
void DICOMPane::setRotation(int degrees) {
    if (differs(rotation_, degrees)) emit rotationChanged();
}
void DICOMPane::setResetRevision(int revision) {
    if (differs(resetRevision_, revision)) emit resetRevisionChanged();
}
void DICOMPane::setMeasurements(DICOMMeasurements measurements) {
    if (differs(measurements_, std::move(measurements))) emit measurementsChanged();
}

}  // namespace varnholt
