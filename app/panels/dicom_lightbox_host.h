#pragma once
// The place of the lightbox in the screen's work area: shown while the workspace's
// lightbox side is 1 or more, holding a lightbox made anew each time the side goes from 0
// to a positive value (so it opens on the active frame's page with nothing loaded) and
// dropped, with its tiles, when the side returns to 0.
#include <QWidget>

namespace varnholt {

class DICOMLightbox;
class DICOMWorkspace;

class DICOMLightboxHost final : public QWidget {
    Q_OBJECT

public:
    /// The host over `workspace`, which must outlive it.
    explicit DICOMLightboxHost(DICOMWorkspace* workspace, QWidget* parent = nullptr);

    /// The lightbox while the side is positive, else null.
    DICOMLightbox* lightbox() const { return lightbox_; }

private:
    void refresh();

    DICOMWorkspace* workspace_;
    DICOMLightbox* lightbox_ = nullptr;
};

}  // namespace varnholt
